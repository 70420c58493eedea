#pragma once

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/uidescription/uiattributes.h"

#include <map>
#include <string>
#include <vector>

namespace VSTGUI
{

// One element of a template: a view with its attributes and child views.
struct UINode
{
    std::string element;
    UIAttributes attributes;
    std::vector<UINode> children;
    int line = 0;
};

// A UI description as plain records, before any view exists.
struct UIDescriptionRecords
{
    std::vector<UINode> templates;
    std::vector<std::pair<std::string, int32_t>> controlTags;
    std::map<std::string, CColor> colors;
    std::map<std::string, CFontDesc> fonts;

    const UINode* findTemplate(const std::string& name) const;
};

// Reads the XML text of a UI description. Malformed XML fails as a whole (the records are left
// empty); unknown elements and bad entries are reported and skipped. Each report is one line,
// starting with the line number in the text.
bool parseUIDescription(const std::string& xml, UIDescriptionRecords& records,
                        std::vector<std::string>& diagnostics);

} // namespace VSTGUI
