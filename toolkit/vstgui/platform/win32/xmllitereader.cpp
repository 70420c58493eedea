// The XML reader on XmlLite, which is part of Windows.

#include "vstgui/platform/win32/comptr.h"
#include "vstgui/platform/win32/win32strings.h"
#include "vstgui/uidescription/xmlreader.h"

#include <windows.h>

#include <shlwapi.h>
// XmlLite has no import library to take IID_IXmlReader from: this file defines it.
#include <initguid.h>
#include <xmllite.h>

#include <cstdio>

namespace VSTGUI
{
namespace
{

std::string describe(HRESULT hr)
{
    char text[32];
    std::snprintf(text, sizeof text, "XmlLite error 0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

std::string qualifiedName(IXmlReader* reader)
{
    const WCHAR* name = nullptr;
    UINT length = 0;
    if (FAILED(reader->GetQualifiedName(&name, &length)))
        return {};
    return toUTF8(name, static_cast<int>(length));
}

} // namespace

bool readXml(const std::string& xml, IXmlElementHandler& handler, XmlError& error)
{
    ComPtr<IStream> stream;
    *stream.put() =
        SHCreateMemStream(reinterpret_cast<const BYTE*>(xml.data()), static_cast<UINT>(xml.size()));
    ComPtr<IXmlReader> reader;
    if (!stream ||
        FAILED(CreateXmlReader(IID_IXmlReader, reinterpret_cast<void**>(reader.put()), nullptr)))
    {
        error.message = "cannot start XmlLite";
        return false;
    }
    // The same encoding as on every platform, whatever the declaration says; no DTDs at all
    // (nothing in a UI description needs one, and entity expansion is no file's business).
    ComPtr<IUnknown> input;
    HRESULT hr = CreateXmlReaderInputWithEncodingName(stream.get(), nullptr, L"utf-8", TRUE,
                                                      nullptr, input.put());
    if (SUCCEEDED(hr))
        hr = reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    if (SUCCEEDED(hr))
        hr = reader->SetInput(input.get());
    XmlNodeType type = XmlNodeType_None;
    int depth = 0;
    // Every node takes at least one character of the text; a reader that reports more nodes
    // than that is stuck (Wine's repeats the last whitespace of a cut-off document forever).
    size_t nodesLeft = xml.size() + 1;
    while (SUCCEEDED(hr) && (hr = reader->Read(&type)) == S_OK && type != XmlNodeType_None)
    {
        if (nodesLeft-- == 0)
        {
            hr = E_UNEXPECTED;
            break;
        }
        if (type == XmlNodeType_EndElement)
        {
            --depth;
            handler.endElement();
            continue;
        }
        if (type != XmlNodeType_Element)
            continue;
        UINT line = 0;
        reader->GetLineNumber(&line);
        const std::string name = qualifiedName(reader.get());
        // An empty element (<a/>) has no end node of its own.
        const bool empty = reader->IsEmptyElement();
        UIAttributes attributes;
        for (HRESULT more = reader->MoveToFirstAttribute(); more == S_OK;
             more = reader->MoveToNextAttribute())
        {
            const WCHAR* value = nullptr;
            UINT valueLength = 0;
            reader->GetValue(&value, &valueLength);
            attributes.setAttribute(qualifiedName(reader.get()),
                                    toUTF8(value, static_cast<int>(valueLength)));
        }
        reader->MoveToElement();
        handler.startElement(name, attributes, static_cast<int>(line));
        if (empty)
            handler.endElement();
        else
            ++depth;
    }
    // A document cut short ends with elements still open; not every XmlLite says so itself.
    if (FAILED(hr) || depth != 0)
    {
        UINT line = 0;
        reader->GetLineNumber(&line);
        error.message = FAILED(hr) ? describe(hr) : "the document ends inside an element";
        error.line = static_cast<int>(line);
        return false;
    }
    return true;
}

} // namespace VSTGUI
