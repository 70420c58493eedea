#include "utf16.h"

#include "base/source/fstring.h"

namespace kvrender
{

std::string toUtf8(const Steinberg::Vst::TChar* text)
{
    if (!text)
        return {};
    Steinberg::String converted(text);
    converted.toMultiByte(Steinberg::kCP_Utf8);
    return converted.text8();
}

std::u16string toUtf16(const std::string& text)
{
    Steinberg::String converted;
    converted.fromUTF8(text.c_str());
    converted.toWideString(Steinberg::kCP_Utf8);
    // The SDK's 16-bit characters are wchar_t on Windows, char16_t elsewhere: the same units.
    return reinterpret_cast<const char16_t*>(converted.text16());
}

} // namespace kvrender
