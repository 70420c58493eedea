#pragma once

#include <windows.h>

namespace VSTGUI
{

// The module (the plug-in's DLL, or a test's executable) the toolkit is linked into: found from
// an address of its own code, without taking a reference.
inline HMODULE thisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&thisModule), &module);
    return module;
}

} // namespace VSTGUI
