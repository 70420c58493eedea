#include "pluginmodule.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/utsname.h>

namespace kvhost
{

namespace
{

bool isDirectory(const std::string& path)
{
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string machineArchitecture()
{
    utsname name{};
    if (uname(&name) != 0)
        return "x86_64";
    return name.machine;
}

} // namespace

std::string PluginModule::libraryInBundle(const std::string& path)
{
    if (!isDirectory(path))
        return path;
    std::string bundle = path;
    while (bundle.size() > 1 && bundle.back() == '/')
        bundle.pop_back();
    const auto slash = bundle.find_last_of('/');
    std::string name = slash == std::string::npos ? bundle : bundle.substr(slash + 1);
    const auto dot = name.rfind(".vst3");
    if (dot != std::string::npos)
        name.erase(dot);
    return bundle + "/Contents/" + machineArchitecture() + "-linux/" + name + ".so";
}

std::unique_ptr<PluginModule> PluginModule::load(const std::string& path, std::string& error)
{
    using EntryFunc = bool (*)(void*);
    using FactoryFunc = Steinberg::IPluginFactory* (*)();

    std::unique_ptr<PluginModule> module(new PluginModule);
    module->library = libraryInBundle(path);
    module->dl = dlopen(module->library.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!module->dl)
    {
        const char* why = dlerror();
        error = "cannot load " + module->library + ": " + (why ? why : "unknown error");
        return nullptr;
    }

    auto entry = reinterpret_cast<EntryFunc>(dlsym(module->dl, "ModuleEntry"));
    auto getFactory = reinterpret_cast<FactoryFunc>(dlsym(module->dl, "GetPluginFactory"));
    if (!entry || !getFactory)
    {
        error =
            module->library + " is not a VST 3 module (ModuleEntry or GetPluginFactory missing)";
        return nullptr;
    }
    if (!entry(module->dl))
    {
        error = module->library + ": ModuleEntry failed";
        return nullptr;
    }
    module->entered = true;
    module->getFactory = getFactory;
    module->pluginFactory = getFactory();
    if (!module->pluginFactory)
    {
        error = module->library + ": GetPluginFactory returned no factory";
        return nullptr;
    }
    return module;
}

Steinberg::IPluginFactory* PluginModule::refreshFactory()
{
    if (pluginFactory)
        pluginFactory->release();
    pluginFactory = getFactory();
    return pluginFactory;
}

PluginModule::~PluginModule()
{
    if (pluginFactory)
        pluginFactory->release();
    if (entered)
    {
        if (auto exitFunc = reinterpret_cast<bool (*)()>(dlsym(dl, "ModuleExit")))
            exitFunc();
    }
    if (dl)
        dlclose(dl);
}

} // namespace kvhost
