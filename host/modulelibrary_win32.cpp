/*
 * Does the module loading through the Windows API. Paths arrive as UTF-8 and pass through toWide
 * before a file call, since the wide functions take UTF-16; a failed load is turned into text by
 * describe. The handle from open is an HMODULE carried as void*, which symbol and close cast back.
 */
#include "modulelibrary.h"

#include <windows.h>

namespace kvhost
{
namespace modulelibrary
{

const char* const kEntryName = "InitDll";
const char* const kExitName = "ExitDll";

namespace
{

std::wstring toWide(const std::string& utf8)
{
    // The first call only measures. The length is given explicitly, so no terminator is counted;
    // empty input or a failed conversion ends as an empty string.
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                            length);
    return wide;
}

std::string describe(DWORD code)
{
    char* text = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string message = text ? text : "error " + std::to_string(code);
    // FormatMessageA allocated the text itself, so it goes back through LocalFree once copied.
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return message;
}

} // namespace

void* open(const std::string& path, std::string& error)
{
    // The module's own folder is searched for the DLLs it imports, as hosts load plug-ins; that
    // search wants backslashes.
    std::wstring wide = toWide(path);
    for (auto& c : wide)
    {
        if (c == L'/')
            c = L'\\';
    }
    HMODULE library = LoadLibraryExW(wide.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library)
        error = describe(GetLastError());
    return library;
}

void* symbol(void* library, const char* name)
{
    return library ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name))
                   : nullptr;
}

void close(void* library)
{
    if (library)
        FreeLibrary(static_cast<HMODULE>(library));
}

bool isDirectory(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(toWide(path).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it must be ruled
    // out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string binaryInBundle(const std::string& bundle, const std::string& name)
{
    return bundle + "\\Contents\\x86_64-win\\" + name + ".vst3";
}

bool enter(void*, void* entryFunction)
{
    return reinterpret_cast<bool (*)()>(entryFunction)();
}

} // namespace modulelibrary
} // namespace kvhost
