#pragma once

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/vstguibase.h"

#include <string>

namespace VSTGUI
{

// What view creators and controllers may ask of a loaded UI description.
class IUIDescription
{
  public:
    virtual ~IUIDescription() = default;
    // The tag registered under the name in `control-tags`, or -1.
    virtual int32_t getTagForName(UTF8StringPtr name) const = 0;
    // A colour by name, or a literal "#rrggbb" / "#rrggbbaa".
    virtual bool lookupColor(const std::string& nameOrValue, CColor& color) const = 0;
    virtual bool lookupFont(const std::string& name, CFontDesc& font) const = 0;
    // Records a problem with the description; the offending part is skipped.
    virtual void report(const std::string& message) const = 0;
};

} // namespace VSTGUI
