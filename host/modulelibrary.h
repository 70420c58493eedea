#pragma once

// The platform's part of loading a VST 3 module: opening the library, finding its symbols, its
// place inside a bundle and its entry and exit functions. dlopen with ModuleEntry/ModuleExit on
// Linux (modulelibrary_posix.cpp), LoadLibraryW with InitDll/ExitDll on Windows
// (modulelibrary_win32.cpp).

#include <string>

namespace kvhost
{
namespace modulelibrary
{

// The names of the module's entry and exit functions on this platform.
extern const char* const kEntryName;
extern const char* const kExitName;

// A handle of the opened library, or null with `error` set. `path` is UTF-8.
void* open(const std::string& path, std::string& error);
void* symbol(void* library, const char* name);
void close(void* library);

bool isDirectory(const std::string& path);
// The library inside a bundle folder: <bundle>/Contents/<arch>-linux/<name>.so or
// <bundle>\Contents\x86_64-win\<name>.vst3.
std::string binaryInBundle(const std::string& bundle, const std::string& name);

// Calls the entry function as a host does (ModuleEntry with the library handle, or InitDll);
// false when the module refuses. The exit function takes no argument on either platform.
bool enter(void* library, void* entryFunction);

} // namespace modulelibrary
} // namespace kvhost
