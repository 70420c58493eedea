/*
 * Turns UI description text into records and builds view trees from them. parse or parseString
 * fills the records, which the lookups and createView then read. createView finds a template and
 * hands it to build, which calls itself for each child and asks the current controller for custom
 * views, sub-controllers, listeners and a final check. Problems on the way are added to the
 * diagnostics, and building goes on where it can.
 */
#include "vstgui/uidescription/uidescription.h"

#include "vstgui/lib/controls/ccontrol.h"
#include "vstgui/lib/cviewcontainer.h"
#include "vstgui/lib/icontroller.h"
#include "vstgui/platform/platformfile.h"
#include "vstgui/uidescription/uiviewfactory.h"
#include "vstgui/vstguiinit.h"

#include <memory>

namespace VSTGUI
{

namespace
{

// Attributes the builder itself reads, not the view classes.
const std::vector<std::string>& builderAttributes()
{
    static const std::vector<std::string> names = {"name", "custom-view-name", "sub-controller",
                                                   "minSize", "maxSize"};
    return names;
}

} // namespace

UIDescription::UIDescription(std::string fileName) : fileName(std::move(fileName)) {}

bool UIDescription::parse()
{
    std::string path = fileName;
    if (!path.empty() && !platform::isAbsolutePath(path))
        path = getResourcePath() + "/" + path;
    std::string text;
    if (!platform::readFile(path, text))
    {
        report("cannot read " + path);
        // A failed read leaves the records and the parsed flag as they were.
        return false;
    }
    return parseString(text);
}

bool UIDescription::parseString(const std::string& xml)
{
    parsed = parseUIDescription(xml, records, diagnostics);
    return parsed;
}

bool UIDescription::getTemplateSize(const std::string& name, CPoint& size) const
{
    const UINode* node = records.findTemplate(name);
    const std::string* value = node ? node->attributes.getAttributeValue("size") : nullptr;
    // False covers a missing template, a missing size attribute and a size that cannot be read as
    // a point.
    return value && parsePoint(*value, size);
}

CView* UIDescription::createView(UTF8StringPtr templateName, IController* controller) const
{
    const UINode* node = templateName ? records.findTemplate(templateName) : nullptr;
    if (!node)
    {
        report(std::string("no template named \"") + (templateName ? templateName : "") + "\"");
        return nullptr;
    }
    return build(*node, controller);
}

CView* UIDescription::build(const UINode& node, IController* controller) const
{
    const UIAttributes& attrs = node.attributes;
    const std::string* className = attrs.getAttributeValue("class");
    // Owned here until it is handed out, so that a failure further down loses nothing.
    std::unique_ptr<CView> owned;
    // The controller has first say on a custom view; if it returns null, the factory below builds
    // the element from the same attributes.
    if (controller && attrs.hasAttribute("custom-view-name"))
        owned.reset(controller->createView(attrs, this));
    if (!owned)
        owned.reset(UIViewFactory::createView(attrs, this));
    if (!owned)
        return nullptr;
    CView* view = owned.get();
    if (className)
        UIViewFactory::applyAttributes(view, *className, attrs, builderAttributes(), this);

    auto* container = dynamic_cast<CViewContainer*>(view);
    IController* childController = controller;
    if (const std::string* subName = attrs.getAttributeValue("sub-controller"))
    {
        // The container is checked first, so no sub-controller is created that has no view to hold
        // it.
        IController* sub = container && controller
                               ? controller->createSubController(subName->c_str(), this)
                               : nullptr;
        if (!container)
            report("sub-controller \"" + *subName + "\" on a view that is no container; skipped");
        if (sub)
        {
            container->setController(sub);
            // From here on the sub-controller serves this view as well as its children: tag,
            // listener and verification all go through it.
            childController = sub;
        }
    }

    if (auto* control = dynamic_cast<CControl*>(view))
    {
        const std::string* tagName = attrs.getAttributeValue("control-tag");
        if (childController)
        {
            // The control's present tag is passed as the default for the controller to fall back
            // on.
            if (tagName)
                control->setTag(
                    childController->getTagForName(tagName->c_str(), control->getTag()));
            control->setListener(
                childController->getControlListener(tagName ? tagName->c_str() : nullptr));
        }
    }

    if (!node.children.empty() && !container)
        report("children of a " + (className ? *className : std::string("view")) +
               " skipped: it is no container");
    if (container)
    {
        for (const UINode& child : node.children)
        {
            // A child that cannot be built is left out, and its siblings are still added.
            if (CView* childView = build(child, childController))
                container->addView(childView);
        }
    }

    if (childController)
    {
        // Runs after the children are in place. A different result makes reset delete the built
        // view, so the verifier must neither delete that view itself nor keep it inside the
        // replacement. A null result drops the element.
        CView* verified = childController->verifyView(view, attrs, this);
        if (verified != view)
            owned.reset(verified);
    }
    return owned.release();
}

int32_t UIDescription::getTagForName(UTF8StringPtr name) const
{
    if (!name)
        return -1;
    // The first entry with the name wins. The -1 for unknown names can never bind to a parameter,
    // since the editor takes only tags from 0 up.
    for (const auto& entry : records.controlTags)
    {
        if (entry.first == name)
            return entry.second;
    }
    return -1;
}

bool UIDescription::lookupColor(const std::string& nameOrValue, CColor& color) const
{
    // Named colours come before literals, so an entry whose name looks like "#ff0000" would hide
    // that literal.
    auto it = records.colors.find(nameOrValue);
    if (it != records.colors.end())
    {
        color = it->second;
        return true;
    }
    return parseColor(nameOrValue, color);
}

bool UIDescription::lookupFont(const std::string& name, CFontDesc& font) const
{
    auto it = records.fonts.find(name);
    if (it == records.fonts.end())
        return false;
    font = it->second;
    return true;
}

void UIDescription::report(const std::string& message) const
{
    // The list is mutable so that const building and lookups can still record problems.
    diagnostics.push_back(message);
}

} // namespace VSTGUI
