// The XML reader on expat.

#include "vstgui/uidescription/xmlreader.h"

#include <expat.h>

#include <exception>
#include <memory>

namespace VSTGUI
{
namespace
{

struct ExpatSession
{
    XML_Parser parser;
    IXmlElementHandler& handler;
    std::exception_ptr failure;
};

// Nothing may unwind through expat's frames: a failure (out of memory) stops the parser and is
// thrown again once the parser is freed.
template <typename Step> void guarded(void* data, Step step)
{
    auto* session = static_cast<ExpatSession*>(data);
    try
    {
        step(*session);
    }
    catch (...)
    {
        if (!session->failure)
            session->failure = std::current_exception();
        XML_StopParser(session->parser, XML_FALSE);
    }
}

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** rawAttributes)
{
    guarded(data,
            [&](ExpatSession& session)
            {
                UIAttributes attributes;
                for (size_t i = 0; rawAttributes[i]; i += 2)
                    attributes.setAttribute(rawAttributes[i], rawAttributes[i + 1]);
                session.handler.startElement(
                    name, attributes, static_cast<int>(XML_GetCurrentLineNumber(session.parser)));
            });
}

void XMLCALL onEnd(void* data, const XML_Char*)
{
    guarded(data, [](ExpatSession& session) { session.handler.endElement(); });
}

} // namespace

bool readXml(const std::string& xml, IXmlElementHandler& handler, XmlError& error)
{
    // Freed on every way out, also when the error text cannot be stored (out of memory).
    const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> owner(XML_ParserCreate("UTF-8"),
                                                                        XML_ParserFree);
    XML_Parser parser = owner.get();
    if (!parser)
    {
        error.message = "out of memory";
        return false;
    }
    ExpatSession session{parser, handler, nullptr};
    XML_SetUserData(parser, &session);
    XML_SetElementHandler(parser, &onStart, &onEnd);
    const bool ok =
        XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) != XML_STATUS_ERROR;
    if (session.failure)
        std::rethrow_exception(session.failure);
    if (!ok)
    {
        error.line = static_cast<int>(XML_GetCurrentLineNumber(parser));
        error.message = XML_ErrorString(XML_GetErrorCode(parser));
    }
    return ok;
}

} // namespace VSTGUI
