# kv_warnings(target): the project's own code builds clean with these.
function(kv_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
