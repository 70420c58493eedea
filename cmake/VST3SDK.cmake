# Finds the VST 3 SDK and builds its base, interfaces and public classes into the
# static library `vst3sdk`.
#
# By default the SDK subset that Debian ships inside juce-modules-source-data is
# used. Point VST3_SDK_ROOT at a complete SDK to build against that instead; the
# complete SDK brings its own AudioEffect, CPluginFactory and module entry, so
# our stand-ins in sdk/ are left out (KV_USE_SDK_STANDINS is OFF then).

set(VST3_SDK_ROOT "" CACHE PATH "Root of a complete VST 3 SDK (empty: Debian's subset)")

if(VST3_SDK_ROOT)
    set(_vst3_root "${VST3_SDK_ROOT}")
    set(KV_USE_SDK_STANDINS OFF)
else()
    find_path(_vst3_root
        NAMES pluginterfaces/base/funknown.h
        PATHS /usr/share/juce/modules/juce_audio_processors/format_types/VST3_SDK
        NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    set(KV_USE_SDK_STANDINS ON)
endif()

if(NOT _vst3_root OR NOT EXISTS "${_vst3_root}/pluginterfaces/base/funknown.h")
    message(FATAL_ERROR "VST 3 SDK not found: install juce-modules-source-data "
                        "(scripts/install-deps.sh) or set VST3_SDK_ROOT")
endif()
message(STATUS "VST 3 SDK: ${_vst3_root} (stand-ins: ${KV_USE_SDK_STANDINS})")

set(_vst3_sources
    base/source/baseiids.cpp
    base/source/fbuffer.cpp
    base/source/fdebug.cpp
    base/source/fobject.cpp
    base/source/fstreamer.cpp
    base/source/fstring.cpp
    base/source/updatehandler.cpp
    base/thread/source/flock.cpp
    pluginterfaces/base/conststringtable.cpp
    pluginterfaces/base/coreiids.cpp
    pluginterfaces/base/funknown.cpp
    pluginterfaces/base/ustring.cpp
    public.sdk/source/common/memorystream.cpp
    public.sdk/source/common/pluginview.cpp
    public.sdk/source/vst/hosting/hostclasses.cpp
    public.sdk/source/vst/hosting/pluginterfacesupport.cpp
    public.sdk/source/vst/vstbus.cpp
    public.sdk/source/vst/vstcomponent.cpp
    public.sdk/source/vst/vstcomponentbase.cpp
    public.sdk/source/vst/vsteditcontroller.cpp
    public.sdk/source/vst/vstinitiids.cpp
    public.sdk/source/vst/vstparameters.cpp
    public.sdk/source/vst/vstpresetfile.cpp)
if(NOT KV_USE_SDK_STANDINS)
    list(APPEND _vst3_sources
        public.sdk/source/vst/vstaudioeffect.cpp
        public.sdk/source/main/pluginfactory.cpp)
endif()
list(TRANSFORM _vst3_sources PREPEND "${_vst3_root}/")
if(KV_USE_SDK_STANDINS)
    # The subset declares the editor interfaces' ids without defining them.
    list(APPEND _vst3_sources "${CMAKE_CURRENT_LIST_DIR}/../sdk/guiiids.cpp")
endif()

add_library(vst3sdk STATIC ${_vst3_sources})
# The SDK is not ours to keep warning-free: its headers come in as system headers.
target_include_directories(vst3sdk SYSTEM PUBLIC "${_vst3_root}")
target_compile_options(vst3sdk PRIVATE -w)
target_compile_definitions(vst3sdk PUBLIC $<IF:$<CONFIG:Debug>,DEVELOPMENT=1,RELEASE=1>)
set_target_properties(vst3sdk PROPERTIES POSITION_INDEPENDENT_CODE ON)
find_package(Threads REQUIRED)
target_link_libraries(vst3sdk PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
set(VST3_SDK_DIR "${_vst3_root}")
