#pragma once

// Files by UTF-8 path, the way each platform spells and opens them.

#include <string>

namespace VSTGUI
{
namespace platform
{

// "/…" on Linux; "C:\…", "C:/…" or "\\server\…" on Windows.
bool isAbsolutePath(const std::string& path);
// The whole file; false when it cannot be read.
bool readFile(const std::string& path, std::string& contents);
// The folder a file lies in (no trailing separator; "." for a bare name).
std::string parentFolder(const std::string& path);

} // namespace platform
} // namespace VSTGUI
