/*
 * Path and file helpers for POSIX paths, where a leading slash makes a path absolute.
 */
#include "vstgui/platform/platformfile.h"

#include <fstream>
#include <sstream>

namespace VSTGUI
{
namespace platform
{

bool isAbsolutePath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

bool readFile(const std::string& path, std::string& contents)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    contents = text.str();
    return true;
}

std::string parentFolder(const std::string& path)
{
    // "a/b.xml" gives "a", "b.xml" gives "." and "/b.xml" gives "/", whose slash is the root
    // itself.
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

} // namespace platform
} // namespace VSTGUI
