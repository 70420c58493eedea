/*
 * Takes a module from a path to a live factory and back. load resolves the library path, opens it,
 * looks up the needed symbols, runs the entry function and then asks for the factory, in that
 * order. Fields are filled in as the steps succeed, so the destructor can undo a half-finished
 * load as well as a complete one.
 */
#include "pluginmodule.h"

#include "modulelibrary.h"

namespace kvhost
{

std::string PluginModule::libraryInBundle(const std::string& path)
{
    if (!modulelibrary::isDirectory(path))
        return path;
    // "/p/Gain.vst3/" loses its last slash and yields the name "Gain".
    std::string bundle = path;
    while (bundle.size() > 1 && (bundle.back() == '/' || bundle.back() == '\\'))
        bundle.pop_back();
    const auto slash = bundle.find_last_of("/\\");
    std::string name = slash == std::string::npos ? bundle : bundle.substr(slash + 1);
    const auto dot = name.rfind(".vst3");
    if (dot != std::string::npos)
        name.erase(dot);
    return modulelibrary::binaryInBundle(bundle, name);
}

std::unique_ptr<PluginModule> PluginModule::load(const std::string& path, std::string& error)
{
    using FactoryFunc = Steinberg::IPluginFactory* (*)();

    std::unique_ptr<PluginModule> module(new PluginModule);
    module->library = libraryInBundle(path);
    std::string why;
    module->dl = modulelibrary::open(module->library, why);
    if (!module->dl)
    {
        error = "cannot load " + module->library + ": " + why;
        return nullptr;
    }

    void* entry = module->symbol(modulelibrary::kEntryName);
    auto getFactory = reinterpret_cast<FactoryFunc>(module->symbol("GetPluginFactory"));
    if (!entry || !getFactory)
    {
        error = module->library + " is not a VST 3 module (" + modulelibrary::kEntryName +
                " or GetPluginFactory missing)";
        return nullptr;
    }
    if (!modulelibrary::enter(module->dl, entry))
    {
        error = module->library + ": " + modulelibrary::kEntryName + " failed";
        return nullptr;
    }
    // Set only after the entry succeeded, so that a module that refused is closed without its exit
    // function being called.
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

void* PluginModule::symbol(const char* name) const
{
    return modulelibrary::symbol(dl, name);
}

Steinberg::IPluginFactory* PluginModule::refreshFactory()
{
    // Our reference goes first, or the module could not drop the old factory before making a new
    // one. Pointers taken earlier from factory() may dangle afterwards.
    if (pluginFactory)
        pluginFactory->release();
    pluginFactory = getFactory();
    return pluginFactory;
}

PluginModule::~PluginModule()
{
    // The code of the factory and of the exit function lives in the library, so closing it comes
    // last.
    if (pluginFactory)
        pluginFactory->release();
    if (entered)
    {
        if (void* exitFunc = symbol(modulelibrary::kExitName))
            reinterpret_cast<bool (*)()>(exitFunc)();
    }
    modulelibrary::close(dl);
}

} // namespace kvhost
