#pragma once

// The XML reader under the UI description reader; each platform brings its own (expat on
// Linux, XmlLite on Windows). It reports elements only: text, comments and processing
// instructions are of no interest to a UI description.

#include "vstgui/uidescription/uiattributes.h"

#include <string>

namespace VSTGUI
{

class IXmlElementHandler
{
  public:
    virtual ~IXmlElementHandler() = default;
    // `name` and the attributes are as written (with any prefix); `line` is the line of the
    // element's start tag, counted from 1.
    virtual void startElement(const std::string& name, const UIAttributes& attributes,
                              int line) = 0;
    virtual void endElement() = 0;
};

struct XmlError
{
    std::string message;
    int line = 0;
};

// Reads a whole UTF-8 document. Malformed XML answers false with `error` set; the handler may
// have seen the elements before the fault. What the handler throws stops the reading and leaves
// this call once the reader has let go of the document.
bool readXml(const std::string& xml, IXmlElementHandler& handler, XmlError& error);

} // namespace VSTGUI
