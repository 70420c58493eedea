/*
 * Judges paths by their characters alone, without asking the disk, and reads whole files in
 * binary, so line ends arrive unchanged.
 */
#include "vstgui/platform/platformfile.h"

#include "vstgui/platform/win32/win32strings.h"

#include <cstdio>

namespace VSTGUI
{
namespace platform
{

namespace
{
bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}
} // namespace

bool isAbsolutePath(const std::string& path)
{
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]))
        return true; // a UNC path
    // The separator is required: C:a.txt is relative to the current folder of drive C.
    return path.size() >= 3 && path[1] == ':' && isSeparator(path[2]);
}

bool readFile(const std::string& path, std::string& contents)
{
    // Through the wide name: a user's folder need not fit the ANSI code page.
    FILE* file = _wfopen(toWide(path).c_str(), L"rb");
    if (!file)
        return false;
    contents.clear();
    char buffer[16384];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        contents.append(buffer, got);
    // fread gives 0 at the end and on an error alike; only ferror tells them apart.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

std::string parentFolder(const std::string& path)
{
    const auto slash = path.find_last_of("\\/");
    if (slash == std::string::npos)
        return ".";
    // A root keeps its separator: C:\a.txt gives C:\, as C: alone would mean the drive's current
    // folder.
    if (slash == 0 || (slash == 2 && path[1] == ':'))
        return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

} // namespace platform
} // namespace VSTGUI
