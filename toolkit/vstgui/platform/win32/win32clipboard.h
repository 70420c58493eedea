#pragma once

// The Windows clipboard as UTF-8 text (CF_UNICODETEXT underneath).

#include <windows.h>

#include <optional>
#include <string>

namespace VSTGUI
{

bool setClipboardText(HWND owner, const std::string& utf8);
// Nothing when the clipboard holds no text or another program has it open.
std::optional<std::string> clipboardText(HWND owner);

} // namespace VSTGUI
