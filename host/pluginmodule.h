#pragma once

// Loads a VST 3 module the way a host does: open the library inside the bundle,
// call its entry function (ModuleEntry with the dlopen handle on Linux, InitDll on
// Windows), take the factory from GetPluginFactory; on unload release the
// factory, call the exit function (ModuleExit, ExitDll) and close the library.

#include "pluginterfaces/base/ipluginbase.h"

#include <memory>
#include <string>

namespace kvhost
{

class PluginModule
{
  public:
    // `path` is a .vst3 bundle folder or the shared library itself. Answers null
    // and sets `error` when it cannot be loaded.
    static std::unique_ptr<PluginModule> load(const std::string& path, std::string& error);
    ~PluginModule();

    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    Steinberg::IPluginFactory* factory() const { return pluginFactory; }
    // Releases the factory held and asks the module for it again (a fresh one
    // when ours was the last reference).
    Steinberg::IPluginFactory* refreshFactory();
    const std::string& libraryPath() const { return library; }
    // The library's handle (dlopen's, or the HMODULE) and an exported symbol of it.
    void* handle() const { return dl; }
    void* symbol(const char* name) const;

    // Creates an instance of the class `cid` through the factory and queries
    // interface T; null when the factory refuses.
    template <typename T> T* create(const Steinberg::TUID cid) const
    {
        void* obj = nullptr;
        if (pluginFactory->createInstance(cid, T::iid, &obj) != Steinberg::kResultOk)
            return nullptr;
        return static_cast<T*>(obj);
    }

    // Path of the shared library inside a bundle (or `path` itself for a file).
    static std::string libraryInBundle(const std::string& path);

  private:
    PluginModule() = default;

    std::string library;
    void* dl = nullptr;
    bool entered = false;
    Steinberg::IPluginFactory* (*getFactory)() = nullptr;
    Steinberg::IPluginFactory* pluginFactory = nullptr;
};

} // namespace kvhost
