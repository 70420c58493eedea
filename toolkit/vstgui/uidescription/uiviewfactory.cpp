/*
 * Maps view class names to their creators and uses them to build views from attributes, set
 * attribute values, and read them back. A class knows only the attributes it adds, so the
 * attribute functions walk the chain of creators from the root class down to the named one. The
 * registry is one map shared by the whole program and holds plain pointers. A view is first made
 * by createView, and its attributes are set by a separate call to applyAttributes.
 */
#include "vstgui/uidescription/uiviewfactory.h"

#include "vstgui/uidescription/iuidescription.h"
#include "vstgui/uidescription/viewcreators.h"

#include <algorithm>
#include <map>

namespace VSTGUI
{

namespace
{

// Being a function-local static, the map is filled before its first user sees it, even during
// static initialisation. A creator registered under a built-in name therefore replaces the
// built-in one.
std::map<std::string, const IViewCreator*>& registry()
{
    static std::map<std::string, const IViewCreator*> creators = []
    {
        std::map<std::string, const IViewCreator*> builtins;
        for (const IViewCreator* c : builtinViewCreators())
            builtins[c->getViewName()] = c;
        return builtins;
    }();
    return creators;
}

// The class's creator and those of its bases, root first.
std::vector<const IViewCreator*> creatorChain(const std::string& className)
{
    std::vector<const IViewCreator*> chain;
    const IViewCreator* c = UIViewFactory::find(className);
    // The limit of 32 ends the walk if bases refer to each other in a circle. For CTextLabel the
    // chain is CView, CControl, CParamDisplay, CTextLabel; a base that is not registered ends it
    // early.
    while (c && chain.size() < 32)
    {
        chain.insert(chain.begin(), c);
        const std::string base = c->getBaseViewName();
        c = base.empty() ? nullptr : UIViewFactory::find(base);
    }
    return chain;
}

} // namespace

void UIViewFactory::registerViewCreator(const IViewCreator& creator)
{
    registry()[creator.getViewName()] = &creator;
}

void UIViewFactory::unregisterViewCreator(const IViewCreator& creator)
{
    auto it = registry().find(creator.getViewName());
    // The entry goes only if it still belongs to this creator. If another one has since taken the
    // name, that one stays.
    if (it != registry().end() && it->second == &creator)
        registry().erase(it);
}

const IViewCreator* UIViewFactory::find(const std::string& className)
{
    auto it = registry().find(className);
    return it == registry().end() ? nullptr : it->second;
}

CView* UIViewFactory::createView(const UIAttributes& attributes, const IUIDescription* description)
{
    const std::string* className = attributes.getAttributeValue("class");
    if (!className)
    {
        description->report("view without a class skipped");
        return nullptr;
    }
    const IViewCreator* creator = find(*className);
    CView* view = creator ? creator->create(attributes, description) : nullptr;
    // Covers both an unregistered name and a class that is only a base, whose create gives null.
    if (!view)
        description->report("unknown view class \"" + *className + "\" skipped");
    return view;
}

void UIViewFactory::applyAttributes(CView* view, const std::string& className,
                                    const UIAttributes& attributes,
                                    const std::vector<std::string>& handledElsewhere,
                                    const IUIDescription* description)
{
    std::vector<std::string> known = handledElsewhere;
    known.push_back("class");
    for (const IViewCreator* creator : creatorChain(className))
    {
        for (const std::string& name : creator->getAttributeNames())
        {
            // Noted before the value is looked at, so an attribute with a bad value is reported
            // once as bad and not again as unknown.
            known.push_back(name);
            const std::string* value = attributes.getAttributeValue(name);
            if (value && !creator->apply(view, name, *value, description))
                description->report("bad value \"" + *value + "\" for attribute \"" + name +
                                    "\" of " + className + "; skipped");
        }
    }
    for (const auto& entry : attributes.all())
    {
        if (std::find(known.begin(), known.end(), entry.first) == known.end())
            description->report("unknown attribute \"" + entry.first + "\" of " + className +
                                "; skipped");
    }
}

bool UIViewFactory::getAttributeValue(CView* view, const std::string& className,
                                      const std::string& name, std::string& value,
                                      const IUIDescription* description)
{
    // The first creator to answer wins, so a base class takes precedence over a derived one for
    // the same name.
    for (const IViewCreator* creator : creatorChain(className))
    {
        if (creator->getAttributeValue(view, name, value, description))
            return true;
    }
    return false;
}

bool UIViewFactory::getPossibleListValues(const std::string& className, const std::string& name,
                                          std::vector<std::string>& values)
{
    for (const IViewCreator* creator : creatorChain(className))
    {
        if (creator->getPossibleListValues(name, values))
            return true;
    }
    return false;
}

} // namespace VSTGUI
