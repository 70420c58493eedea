/*
 * Turns the XML text of a UI description into plain records: templates as trees of nodes, plus
 * tables of control tags, colours and fonts. readXml drives a Reader through start and end
 * callbacks, and a stack of sections records where the current element sits and therefore which
 * children it may have. Views grow on a second stack and are moved into their parent, or into the
 * list of templates, when they close. An element that does not belong is reported and passed over
 * with its whole subtree, while malformed XML or a missing root fails the parse.
 */
#include "vstgui/uidescription/uidescriptionrecords.h"
#include "vstgui/uidescription/xmlreader.h"

#include <cstdlib>
#include <cstring>

namespace VSTGUI
{

// The result points into the templates vector, so it is good only until that vector is changed or
// the records go away. Null means that no template has this name.
const UINode* UIDescriptionRecords::findTemplate(const std::string& name) const
{
    for (const auto& t : templates)
    {
        const std::string* templateName = t.attributes.getAttributeValue("name");
        if (templateName && *templateName == name)
            return &t;
    }
    return nullptr;
}

namespace
{

constexpr const char* kRootElement = "vstgui-ui-description";

// One value is pushed for each open element that was accepted; the top of the stack decides how
// the next child is treated.
enum class Section
{
    Document,
    Root,
    ControlTags,
    Colors,
    Fonts,
    View,
    Entry, // a leaf entry of a table section
};

// Accepts a decimal number only if it uses up the whole text and fits 32 bits: "42" gives 42,
// while "42px" stops at the p and is refused. On failure out keeps its old value.
bool parseInteger(const std::string& text, int32_t& out)
{
    // strtol would read empty text as 0 with end at the terminator, which the check below could
    // not tell from a real number.
    if (text.empty())
        return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < INT32_MIN || v > INT32_MAX)
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

class Reader : public IXmlElementHandler
{
  public:
    Reader(UIDescriptionRecords& records, std::vector<std::string>& diagnostics)
        : records(records), diagnostics(diagnostics)
    {
    }

    bool run(const std::string& xml)
    {
        XmlError error;
        const bool ok = readXml(xml, *this, error);
        if (!ok)
        {
            // The reader's error has its own position, which replaces the line of the last element
            // started, so that report() names the right place.
            line = error.line;
            report("malformed XML: " + error.message);
        }
        if (ok && !sawRoot)
        {
            report(std::string("missing root element ") + kRootElement);
            return false;
        }
        return ok;
    }

  private:
    void report(const std::string& message)
    {
        diagnostics.push_back("line " + std::to_string(line) + ": " + message);
    }

    void startElement(const std::string& element, const UIAttributes& attrs,
                      int elementLine) override
    {
        line = elementLine;
        start(element, attrs);
    }
    void endElement() override { end(); }

    void start(const std::string& element, const UIAttributes& attrs)
    {
        // Inside a skipped subtree only the depth is counted. For <foo><bar/></foo> with foo
        // unknown, skip() sets 1, bar raises it to 2, and the two end tags bring it back to 0,
        // after which parsing goes on in the section that held foo.
        if (skipDepth > 0)
        {
            ++skipDepth;
            return;
        }
        const Section parent = stack.empty() ? Section::Document : stack.back();
        switch (parent)
        {
        case Section::Document:
            if (element != kRootElement)
                return skip("unexpected root element <" + element + ">");
            sawRoot = true;
            return push(Section::Root);
        case Section::Root:
            if (element == "control-tags")
                return push(Section::ControlTags);
            if (element == "colors")
                return push(Section::Colors);
            if (element == "fonts")
                return push(Section::Fonts);
            if (element == "template")
                return beginView(element, attrs, true);
            return skip("unknown element <" + element + "> skipped");
        case Section::ControlTags:
            if (element != "control-tag")
                return skip("unknown element <" + element + "> in <control-tags> skipped");
            addControlTag(attrs);
            // Pushed even when addControlTag refused the entry, because the element's end tag will
            // pop one section either way. The colour and font cases do the same.
            return push(Section::Entry);
        case Section::Colors:
            if (element != "color")
                return skip("unknown element <" + element + "> in <colors> skipped");
            addColor(attrs);
            return push(Section::Entry);
        case Section::Fonts:
            if (element != "font")
                return skip("unknown element <" + element + "> in <fonts> skipped");
            addFont(attrs);
            return push(Section::Entry);
        case Section::View:
            if (element != "view")
                return skip("unknown element <" + element + "> in a view skipped");
            return beginView(element, attrs, false);
        case Section::Entry:
            return skip("unexpected element <" + element + "> skipped");
        }
    }

    void end()
    {
        if (skipDepth > 0)
        {
            --skipDepth;
            return;
        }
        if (stack.empty())
            return;
        // A View section and an entry of openViews are pushed together in beginView, so they must
        // also be popped together. The node is taken off first; whatever is then on top is its
        // parent, and an empty stack means the node was a template.
        if (stack.back() == Section::View)
        {
            UINode node = std::move(openViews.back());
            openViews.pop_back();
            if (!openViews.empty())
                openViews.back().children.push_back(std::move(node));
            else
                finishTemplate(std::move(node));
        }
        stack.pop_back();
    }

    void push(Section s) { stack.push_back(s); }

    // Pushes no section: the element's own end tag takes skipDepth back to 0 and leaves the stack
    // untouched.
    void skip(const std::string& message)
    {
        report(message);
        skipDepth = 1;
    }

    void beginView(const std::string& element, const UIAttributes& attrs, bool isTemplate)
    {
        if (isTemplate && !attrs.getAttributeValue("name"))
            return skip("template without a name skipped");
        UINode node;
        node.element = element;
        node.attributes = attrs;
        node.line = line;
        openViews.push_back(std::move(node));
        push(Section::View);
    }

    void finishTemplate(UINode node)
    {
        // beginView refuses a template without a name, so the pointer is not null here. The
        // reference points into node and must not be used after the move below.
        const std::string& name = *node.attributes.getAttributeValue("name");
        if (records.findTemplate(name))
        {
            // Uses the node's stored line instead of report(), since by the time a template
            // closes, line has moved on to the last element started inside it.
            diagnostics.push_back("line " + std::to_string(node.line) + ": template \"" + name +
                                  "\" defined twice; the later one is skipped");
            return;
        }
        records.templates.push_back(std::move(node));
    }

    void addControlTag(const UIAttributes& attrs)
    {
        const std::string* name = attrs.getAttributeValue("name");
        const std::string* tag = attrs.getAttributeValue("tag");
        int32_t value = 0;
        if (!name || !tag || !parseInteger(*tag, value))
            return report("control-tag needs a name and an integer tag; skipped");
        // The first definition of a tag name wins, and the vector keeps the entries in document
        // order. Colours and fonts behave differently: there a later entry replaces an earlier one
        // of the same name.
        for (const auto& entry : records.controlTags)
        {
            if (entry.first == *name)
                return report("control-tag \"" + *name + "\" defined twice; skipped");
        }
        records.controlTags.emplace_back(*name, value);
    }

    void addColor(const UIAttributes& attrs)
    {
        const std::string* name = attrs.getAttributeValue("name");
        const std::string* rgba = attrs.getAttributeValue("rgba");
        CColor color;
        if (!name || !rgba || !parseColor(*rgba, color))
            return report("color needs a name and rgba=\"#rrggbb[aa]\"; skipped");
        records.colors[*name] = color;
    }

    void addFont(const UIAttributes& attrs)
    {
        const std::string* name = attrs.getAttributeValue("name");
        if (!name)
            return report("font without a name skipped");
        CFontDesc font;
        if (const std::string* family = attrs.getAttributeValue("font-name"))
            font.name = *family;
        if (const std::string* size = attrs.getAttributeValue("size"))
        {
            char* end = nullptr;
            font.size = std::strtod(size->c_str(), &end);
            // The negated comparison also refuses NaN, and an empty size is caught here because
            // strtod gives 0 for it. A font with no size attribute at all keeps the default of
            // CFontDesc.
            if (*end != '\0' || !(font.size > 0))
                return report("font \"" + *name + "\" has a bad size; skipped");
        }
        if (const std::string* bold = attrs.getAttributeValue("bold"))
            font.bold = *bold == "true";
        records.fonts[*name] = font;
    }

    UIDescriptionRecords& records;
    std::vector<std::string>& diagnostics;
    int line = 0; // of the element being read
    std::vector<Section> stack;
    std::vector<UINode> openViews;
    int skipDepth = 0;
    bool sawRoot = false;
};

} // namespace

bool parseUIDescription(const std::string& xml, UIDescriptionRecords& records,
                        std::vector<std::string>& diagnostics)
{
    // Parsing into a local object means a failed run leaves no half-filled records with the
    // caller. The diagnostics go straight to the caller's list and are kept on failure too.
    UIDescriptionRecords parsed;
    Reader reader(parsed, diagnostics);
    if (!reader.run(xml))
    {
        records = {};
        return false;
    }
    records = std::move(parsed);
    return true;
}

} // namespace VSTGUI
