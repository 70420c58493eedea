#include "vstgui/vstguiinit.h"

#include <dlfcn.h>
#include <link.h>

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

std::string parentFolder(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string modulePathOf(void* moduleHandle)
{
    if (moduleHandle)
    {
        link_map* map = nullptr;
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

} // namespace

std::string resourcePathForModule(const std::string& modulePath)
{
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
