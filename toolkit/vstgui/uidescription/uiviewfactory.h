#pragma once

#include "vstgui/uidescription/uiattributes.h"

#include <string>
#include <vector>

namespace VSTGUI
{

class CView;
class IUIDescription;

// Makes the views of one class and applies the attributes that class adds to its base class.
class IViewCreator
{
  public:
    virtual ~IViewCreator() = default;
    virtual const char* getViewName() const = 0;
    // The class whose attributes this class inherits; empty for the root class.
    virtual const char* getBaseViewName() const = 0;
    // Null for classes that are only bases.
    virtual CView* create(const UIAttributes& attributes, const IUIDescription* description) const
    {
        (void)attributes;
        (void)description;
        return nullptr;
    }
    // The attributes this class adds, in the order they are applied.
    virtual std::vector<std::string> getAttributeNames() const = 0;
    // Answers false when the value is not acceptable (the view is left as it was).
    virtual bool apply(CView* view, const std::string& name, const std::string& value,
                       const IUIDescription* description) const = 0;
    virtual bool getAttributeValue(CView* view, const std::string& name, std::string& value,
                                   const IUIDescription* description) const
    {
        (void)view;
        (void)name;
        (void)value;
        (void)description;
        return false;
    }
    // For list attributes: the values the attribute accepts, in order.
    virtual bool getPossibleListValues(const std::string& name,
                                       std::vector<std::string>& values) const
    {
        (void)name;
        (void)values;
        return false;
    }
};

// The registry of view creators, filled with the toolkit's own classes on first use.
class UIViewFactory
{
  public:
    // The creator stays owned by the caller and must outlive its registration.
    static void registerViewCreator(const IViewCreator& creator);
    static void unregisterViewCreator(const IViewCreator& creator);
    static const IViewCreator* find(const std::string& className);

    // Makes a view of the class named by the "class" attribute; null (and a report) for an
    // unknown or abstract class.
    static CView* createView(const UIAttributes& attributes, const IUIDescription* description);
    // Applies every attribute the class and its bases know, bases first; reports unknown
    // attributes (except those in `handledElsewhere`) and bad values and skips them.
    static void applyAttributes(CView* view, const std::string& className,
                                const UIAttributes& attributes,
                                const std::vector<std::string>& handledElsewhere,
                                const IUIDescription* description);
    static bool getAttributeValue(CView* view, const std::string& className,
                                  const std::string& name, std::string& value,
                                  const IUIDescription* description);
    static bool getPossibleListValues(const std::string& className, const std::string& name,
                                      std::vector<std::string>& values);
};

} // namespace VSTGUI
