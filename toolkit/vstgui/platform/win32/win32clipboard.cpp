/*
 * Exchanges text with the Windows clipboard, converting between UTF-8 and the UTF-16 that Windows
 * keeps there. Both directions hold the clipboard open through a scope object, so an early return
 * closes it too.
 */
#include "vstgui/platform/win32/win32clipboard.h"

#include "vstgui/platform/win32/win32strings.h"

#include <cstring>

namespace VSTGUI
{

namespace
{
// Open for the length of one scope; closed however that ends.
class OpenClipboardScope
{
  public:
    explicit OpenClipboardScope(HWND owner) : open(OpenClipboard(owner) != 0) {}
    ~OpenClipboardScope()
    {
        if (open)
            CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    bool isOpen() const { return open; }

  private:
    bool open;
};
} // namespace

bool setClipboardText(HWND owner, const std::string& utf8)
{
    const std::wstring wide = toWide(utf8);
    // Room for the terminator, which CF_UNICODETEXT calls for: "ab" takes (2 + 1) * 2 = 6 bytes.
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    // SetClipboardData requires movable memory, which has to be locked to get an address.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        return false;
    if (void* data = GlobalLock(memory))
    {
        std::memcpy(data, wide.c_str(), bytes);
        GlobalUnlock(memory);
    }
    OpenClipboardScope clipboard(owner);
    // Once SetClipboardData takes the memory, it is the system's.
    if (!clipboard.isOpen() || !EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, memory))
    {
        // Reached only while the block is still ours; freeing it after a successful
        // SetClipboardData would pull it from under the clipboard.
        GlobalFree(memory);
        return false;
    }
    return true;
}

std::optional<std::string> clipboardText(HWND owner)
{
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT))
        return std::nullopt;
    OpenClipboardScope clipboard(owner);
    if (!clipboard.isOpen())
        return std::nullopt;
    HANDLE memory = GetClipboardData(CF_UNICODETEXT);
    if (!memory)
        return std::nullopt;
    const auto* wide = static_cast<const wchar_t*>(GlobalLock(memory));
    if (!wide)
        return std::nullopt;
    // The terminator need not be there: read no further than the block holds.
    const size_t units = GlobalSize(memory) / sizeof(wchar_t);
    // Stops at the terminator or the block's end: 8 bytes without a terminator give 4 units.
    size_t length = 0;
    while (length < units && wide[length] != 0)
        ++length;
    std::string text = toUTF8(wide, static_cast<int>(length));
    GlobalUnlock(memory);
    return text;
}

} // namespace VSTGUI
