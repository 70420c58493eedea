/*
 * Both conversions ask Windows for the needed size first, then fill a string of exactly that size;
 * empty or failed input gives an empty string.
 */
#pragma once

// UTF-8 (the toolkit's strings) to and from UTF-16 (what Windows takes).

#include <windows.h>

#include <string>

namespace VSTGUI
{

inline std::wstring toWide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                            length);
    return wide;
}

inline std::string toUTF8(const wchar_t* wide, int length = -1)
{
    if (!wide || length == 0)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8.data(), size, nullptr, nullptr);
    // With length -1 the size includes the terminator: "é" gives 3 bytes, and dropping the last
    // leaves 2. An explicit length adds no terminator, so nothing is dropped.
    if (length < 0)
        utf8.pop_back(); // the terminator counted with a terminated input
    return utf8;
}

} // namespace VSTGUI
