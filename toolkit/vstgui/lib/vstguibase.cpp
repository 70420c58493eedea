/*
 * Converts points and colours to text and back. The two public parsers take the whole string or
 * return false, and they write their output argument only once everything has been read.
 */
#include "vstgui/lib/vstguibase.h"

#include <cstdio>
#include <cstdlib>

namespace VSTGUI
{

namespace
{

std::string formatNumber(CCoord v)
{
    // %g keeps six significant digits and drops trailing zeros, so 12.50 becomes "12.5".
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// Moves the cursor past the number and the blanks around it, so that the caller can test the next
// character directly. It fails when strtod consumed nothing.
bool parseNumber(const char*& cursor, CCoord& out)
{
    while (*cursor == ' ' || *cursor == '\t')
        ++cursor;
    char* end = nullptr;
    out = std::strtod(cursor, &end);
    if (end == cursor)
        return false;
    cursor = end;
    while (*cursor == ' ' || *cursor == '\t')
        ++cursor;
    return true;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string pointToString(const CPoint& p)
{
    return formatNumber(p.x) + ", " + formatNumber(p.y);
}

bool parsePoint(const std::string& text, CPoint& p)
{
    const char* cursor = text.c_str();
    CPoint result;
    if (!parseNumber(cursor, result.x) || *cursor != ',')
        return false;
    ++cursor;
    if (!parseNumber(cursor, result.y) || *cursor != '\0')
        return false;
    p = result;
    return true;
}

bool parseColor(const std::string& text, CColor& c)
{
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    uint8_t parts[4] = {0, 0, 0, 255};
    // For "#ff8000" i runs through 0, 2 and 4 and fills the first three parts, which leaves alpha
    // at 255; with nine characters i also reaches 6 and sets parts[3].
    for (size_t i = 0; i + 1 < text.size(); i += 2)
    {
        const int hi = hexDigit(text[i + 1]);
        const int lo = hexDigit(text[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        parts[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    c = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

std::string colorToString(const CColor& c)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x%02x", c.red, c.green, c.blue, c.alpha);
    return buffer;
}

} // namespace VSTGUI
