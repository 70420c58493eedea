// Module entry and exit of a Windows VST 3 module. InitDll and ExitDll take no argument; the
// module handle is this DLL's own HMODULE, which stays valid while the host keeps the DLL
// loaded, so retaining and releasing it is empty.

#if defined(_WIN32)

#include "moduleentry.h"

#include "pluginterfaces/base/fplatform.h"

#include <windows.h>

namespace kv
{
namespace
{

HMODULE thisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&thisModule), &module);
    return module;
}

} // namespace

ModuleEntryState& moduleEntryState()
{
    static UnheldHandles handles;
    static ModuleEntryState state(handles, runModuleInitializers, runModuleTerminators);
    return state;
}

} // namespace kv

extern "C"
{
    SMTG_EXPORT_SYMBOL bool InitDll()
    {
        return kv::moduleEntryState().enter(kv::thisModule());
    }

    SMTG_EXPORT_SYMBOL bool ExitDll()
    {
        return kv::moduleEntryState().exit();
    }
}

#endif
