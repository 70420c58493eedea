/*
 * Works out which folder the toolkit loads its resources from and keeps the answer for the whole
 * module. init() turns the module handle into a file path, drops two folder levels from it and
 * stores the resulting bundle folder. getResourcePath() answers from that stored state, with a
 * non-empty override winning over the bundle's folder. exit() forgets the handle and the bundle
 * folder but keeps the override, so an override set before init() or between two runs still holds.
 */
#include "vstgui/vstguiinit.h"

#include "vstgui/platform/platformfile.h"

#if defined(_WIN32)
#include "vstgui/platform/win32/thismodule.h"
#include "vstgui/platform/win32/win32strings.h"
#else
#include <dlfcn.h>
#include <link.h>
#endif

namespace VSTGUI
{

namespace
{

struct ToolkitState
{
    void* moduleHandle = nullptr;
    std::string bundleResources;
    std::string overridePath;
};

ToolkitState& state()
{
    static ToolkitState instance;
    return instance;
}

using platform::parentFolder;

#if defined(_WIN32)
// The module handle is the DLL's HMODULE.
std::string modulePathOf(void* moduleHandle)
{
    const HMODULE module = moduleHandle ? static_cast<HMODULE>(moduleHandle) : thisModule();
    std::wstring path(MAX_PATH, L'\0');
    for (;;)
    {
        const DWORD length =
            GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        // A length equal to the buffer size means the path was cut off; a complete one is shorter,
        // as the terminator needs room too.
        if (length < path.size())
            return toUTF8(path.c_str(), static_cast<int>(length));
        path.resize(path.size() * 2); // a long path (\\?\…) did not fit
    }
}
#else
std::string modulePathOf(void* moduleHandle)
{
    if (moduleHandle)
    {
        link_map* map = nullptr;
        // The main program's link map has an empty name, so that case falls through to the lookup
        // by code address.
        if (dlinfo(moduleHandle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name &&
            map->l_name[0] != '\0')
            return map->l_name;
    }
    // The toolkit is linked into the module, so its own code tells where the module lies.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&modulePathOf), &info) && info.dli_fname)
        return info.dli_fname;
    return {};
}
#endif

} // namespace

std::string resourcePathForModule(const std::string& modulePath)
{
    // An unknown module path stays an empty folder instead of turning into "/Resources" at the
    // file system's root.
    if (modulePath.empty())
        return {};
    const std::string archFolder = parentFolder(modulePath);
    const std::string contents = parentFolder(archFolder);
    return contents + "/Resources";
}

void init(void* moduleHandle)
{
    state().moduleHandle = moduleHandle;
    state().bundleResources = resourcePathForModule(modulePathOf(moduleHandle));
}

void exit()
{
    state().moduleHandle = nullptr;
    state().bundleResources.clear();
}

std::string getResourcePath()
{
    return state().overridePath.empty() ? state().bundleResources : state().overridePath;
}

void setResourcePathOverride(const std::string& path)
{
    state().overridePath = path;
}

} // namespace VSTGUI
