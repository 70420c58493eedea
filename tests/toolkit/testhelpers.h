#pragma once

#include "vstgui/lib/controls/ccontrol.h"
#include "vstgui/lib/cviewcontainer.h"
#include "vstgui/lib/icontrollistener.h"
#include "vstgui/lib/iviewlistener.h"

#include <string>
#include <vector>

namespace kvtest
{

// A key as the frame takes it: a virtual key, or a character, with modifiers.
inline VSTGUI::VstKeyCode key(int32_t virt, int32_t modifier = 0)
{
    VSTGUI::VstKeyCode k;
    k.virt = virt;
    k.modifier = modifier;
    return k;
}

inline VSTGUI::VstKeyCode character(int32_t c, int32_t modifier = 0)
{
    VSTGUI::VstKeyCode k;
    k.character = c;
    k.modifier = modifier;
    return k;
}

// Records what a control tells its listeners, as short lines.
struct ControlLog : VSTGUI::IControlListener
{
    std::vector<std::string> lines;
    std::vector<float> values;

    void valueChanged(VSTGUI::CControl* c) override
    {
        lines.push_back("changed");
        values.push_back(c->getValueNormalized());
    }
    void controlBeginEdit(VSTGUI::CControl*) override { lines.push_back("begin"); }
    void controlEndEdit(VSTGUI::CControl*) override { lines.push_back("end"); }

    int count(const std::string& what) const
    {
        int n = 0;
        for (const auto& l : lines)
            n += l == what;
        return n;
    }
};

// The view tree a control lives in during a test: a plain container as its parent, so that
// invalidation and frames behave as in an editor.
template <typename Control> struct Mounted
{
    VSTGUI::CViewContainer parent{VSTGUI::CRect(0, 0, 400, 400)};
    Control* control;
    ControlLog log;

    explicit Mounted(Control* c) : control(c)
    {
        parent.addView(c);
        c->setListener(&log);
    }
};

} // namespace kvtest
