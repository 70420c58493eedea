#pragma once

// Our stand-in for the SDK's ready-made class factory, for SDK installations
// that lack it. It keeps the registered class records and creates instances on
// request; the module-wide pointer `gPluginFactory` is forgotten when the
// factory destroys itself, so a later request builds a fresh one.

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/funknown.h"

#include <vector>

namespace Steinberg
{

class CPluginFactory : public IPluginFactory3
{
  public:
    using CreateFunction = FUnknown* (*)(void* context);

    explicit CPluginFactory(const PFactoryInfo& info);
    virtual ~CPluginFactory();

    bool registerClass(const PClassInfo* info, CreateFunction createFunc, void* context = nullptr);
    bool registerClass(const PClassInfo2* info, CreateFunction createFunc, void* context = nullptr);
    bool isClassRegistered(const FUID& cid) const;
    void removeAllClasses() { classes.clear(); }

    // FUnknown
    tresult PLUGIN_API queryInterface(const TUID _iid, void** obj) SMTG_OVERRIDE;
    uint32 PLUGIN_API addRef() SMTG_OVERRIDE;
    uint32 PLUGIN_API release() SMTG_OVERRIDE;

    // IPluginFactory
    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) SMTG_OVERRIDE;
    int32 PLUGIN_API countClasses() SMTG_OVERRIDE;
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) SMTG_OVERRIDE;
    tresult PLUGIN_API createInstance(FIDString cid, FIDString _iid, void** obj) SMTG_OVERRIDE;

    // IPluginFactory2
    tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) SMTG_OVERRIDE;

    // IPluginFactory3
    tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) SMTG_OVERRIDE;
    tresult PLUGIN_API setHostContext(FUnknown* context) SMTG_OVERRIDE;

  protected:
    struct ClassEntry
    {
        PClassInfo2 info;
        CreateFunction createFunc;
        void* context;
    };

    const ClassEntry* entryAt(int32 index) const;

    int32 refCount = 1;
    PFactoryInfo factoryInfo;
    std::vector<ClassEntry> classes;
};

// The module's one factory while it exists, else null.
extern IPluginFactory* gPluginFactory;

} // namespace Steinberg
