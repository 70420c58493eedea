// Module entry and exit of a macOS VST 3 bundle: the host's CFBundleRef is
// retained for as long as entries are open.

#if defined(__APPLE__)

#include "moduleentry.h"

#include "pluginterfaces/base/fplatform.h"

#include <CoreFoundation/CoreFoundation.h>

namespace kv
{
namespace
{

struct CFBundleReferences : BundleReferences
{
    void retain(void* bundle) override { CFRetain(static_cast<CFBundleRef>(bundle)); }
    void release(void* bundle) override { CFRelease(static_cast<CFBundleRef>(bundle)); }
};

} // namespace

ModuleEntryState& moduleEntryState()
{
    static CFBundleReferences refs;
    static ModuleEntryState state(refs, runModuleInitializers, runModuleTerminators);
    return state;
}

} // namespace kv

extern "C"
{
    SMTG_EXPORT_SYMBOL bool bundleEntry(CFBundleRef bundle)
    {
        return kv::moduleEntryState().enter(bundle);
    }

    SMTG_EXPORT_SYMBOL bool bundleExit()
    {
        return kv::moduleEntryState().exit();
    }
}

#endif
