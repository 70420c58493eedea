/*
 * Opens, queries and closes a plug-in's shared library through the POSIX dynamic loader. The
 * handle that open returns is what symbol, enter and close take; symbol and close also accept a
 * null one.
 */
#include "modulelibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/utsname.h>

namespace kvhost
{
namespace modulelibrary
{

const char* const kEntryName = "ModuleEntry";
const char* const kExitName = "ModuleExit";

namespace
{

std::string machineArchitecture()
{
    utsname name{};
    if (uname(&name) != 0)
        return "x86_64";
    return name.machine;
}

} // namespace

void* open(const std::string& path, std::string& error)
{
    void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!library)
    {
        // dlerror clears the message as it returns it, so it is called once and kept. A null
        // result must not reach std::string.
        const char* why = dlerror();
        error = why ? why : "unknown error";
    }
    return library;
}

void* symbol(void* library, const char* name)
{
    return library ? dlsym(library, name) : nullptr;
}

void close(void* library)
{
    if (library)
        dlclose(library);
}

bool isDirectory(const std::string& path)
{
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string binaryInBundle(const std::string& bundle, const std::string& name)
{
    // On an x86_64 machine "/p/Gain.vst3" and "Gain" give
    // "/p/Gain.vst3/Contents/x86_64-linux/Gain.so".
    return bundle + "/Contents/" + machineArchitecture() + "-linux/" + name + ".so";
}

bool enter(void* library, void* entryFunction)
{
    return reinterpret_cast<bool (*)(void*)>(entryFunction)(library);
}

} // namespace modulelibrary
} // namespace kvhost
