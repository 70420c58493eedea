// Module entry and exit of a Linux VST 3 module. The host passes the handle it
// got from dlopen; it stays the host's, so retaining and releasing it is empty.

#include "moduleentry.h"

#include "pluginterfaces/base/fplatform.h"

namespace kv
{

ModuleEntryState& moduleEntryState()
{
    static UnheldHandles handles;
    static ModuleEntryState state(handles, runModuleInitializers, runModuleTerminators);
    return state;
}

} // namespace kv

extern "C"
{
    SMTG_EXPORT_SYMBOL bool ModuleEntry(void* sharedLibraryHandle)
    {
        return kv::moduleEntryState().enter(sharedLibraryHandle);
    }

    SMTG_EXPORT_SYMBOL bool ModuleExit()
    {
        return kv::moduleEntryState().exit();
    }
}
