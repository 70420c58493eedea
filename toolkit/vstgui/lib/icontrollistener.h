/*
 * Lets a control report value changes, the start and end of edits, tag changes and modifier clicks
 * to an observer; only valueChanged must be implemented, the rest default to doing nothing.
 */
#pragma once

#include "vstgui/lib/vstguibase.h"

namespace VSTGUI
{

class CControl;

class IControlListener
{
  public:
    virtual ~IControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
    // Answers non-zero when the click was consumed.
    virtual int32_t controlModifierClicked(CControl*, CButtonState) { return 0; }
    virtual void controlBeginEdit(CControl*) {}
    virtual void controlEndEdit(CControl*) {}
    virtual void controlTagWillChange(CControl*) {}
    virtual void controlTagDidChange(CControl*) {}
};

} // namespace VSTGUI
