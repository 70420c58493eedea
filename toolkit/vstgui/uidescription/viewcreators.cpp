/*
 * Describes the toolkit's own view classes to the view factory: the attributes a class adds, how
 * their text is parsed and set on a view, and how some of them are read back. A creator deals with
 * its own attributes and names its base class, which lets the factory reach the inherited ones
 * through the base's creator. Creators that do not override create stand for classes that serve
 * only as bases. When a value is refused, apply returns false before it calls a setter, so the
 * view stays unchanged. All creators are stateless in use and shared, handed out by
 * builtinViewCreators at the end.
 */
#include "vstgui/uidescription/viewcreators.h"

#include "vstgui/lib/controls/cknob.h"
#include "vstgui/lib/controls/conoffbutton.h"
#include "vstgui/lib/controls/cslider.h"
#include "vstgui/lib/controls/ctextlabel.h"
#include "vstgui/lib/cviewcontainer.h"
#include "vstgui/uidescription/iuidescription.h"
#include "vstgui/uidescription/uiviewfactory.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace VSTGUI
{

namespace
{

constexpr double kPi = 3.14159265358979323846;

// Strict on purpose of reporting: "1", "yes" or "True" are refused rather than read as false, and
// out is then left as it was.
bool parseBool(const std::string& text, bool& out)
{
    if (text == "true")
        out = true;
    else if (text == "false")
        out = false;
    else
        return false;
    return true;
}

// The whole text must be a finite number. "0.5" passes; "0.5x" leaves a rest and fails, and "inf"
// and "nan", which strtod accepts, are stopped by isfinite.
bool parseFloat(const std::string& text, float& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v))
        return false;
    out = static_cast<float>(v);
    return true;
}

// %g keeps six significant digits and drops trailing zeros, so a float 0.1, which widens to
// 0.100000001..., comes back as "0.1". The longest such text fits well within 32 characters.
std::string formatFloat(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// Gives null when the view is null or of another class. Creators test for that because the class
// name and the view reach the factory as separate arguments and need not match.
template <typename View> View* as(CView* view)
{
    return dynamic_cast<View*>(view);
}

// Applies a colour attribute through a setter of the view class.
template <typename View, typename Setter>
bool applyColor(CView* view, const std::string& value, const IUIDescription* description,
                Setter setter)
{
    CColor color;
    // Both the type and the colour are checked before the setter runs, so a colour the description
    // cannot resolve leaves the old one in place. The setter is a pointer to a member function of
    // View, which lets one helper serve every colour attribute here.
    auto* v = as<View>(view);
    if (!v || !description->lookupColor(value, color))
        return false;
    (v->*setter)(color);
    return true;
}

class ViewCreator : public IViewCreator
{
  public:
    const char* getViewName() const override { return "CView"; }
    const char* getBaseViewName() const override { return ""; }
    CView* create(const UIAttributes&, const IUIDescription*) const override
    {
        return new CView(CRect());
    }
    std::vector<std::string> getAttributeNames() const override
    {
        return {"origin", "size", "mouse-enabled", "visible"};
    }
    bool apply(CView* view, const std::string& name, const std::string& value,
               const IUIDescription*) const override
    {
        // Origin and size each change one half of the rectangle and keep the other, so they can be
        // given in either order or alone. A view of 100 by 50 that gets the origin 10, 20 is still
        // 100 by 50 afterwards.
        if (name == "origin" || name == "size")
        {
            CPoint p;
            if (!parsePoint(value, p))
                return false;
            CRect r = view->getViewSize();
            if (name == "origin")
                r = CRect(p, r.getSize());
            else if (p.x < 0 || p.y < 0)
                return false;
            else
                r = CRect(r.getTopLeft(), p);
            view->setViewSize(r, false);
            return true;
        }
        bool flag = false;
        if (!parseBool(value, flag))
            return false;
        // The name is not checked for "visible": whatever is not handled above ends up in the else
        // branch. A new boolean attribute needs its own test here as well as an entry in
        // getAttributeNames.
        if (name == "mouse-enabled")
            view->setMouseEnabled(flag);
        else
            view->setVisible(flag);
        return true;
    }
    bool getAttributeValue(CView* view, const std::string& name, std::string& value,
                           const IUIDescription*) const override
    {
        if (name == "origin")
            value = pointToString(view->getViewSize().getTopLeft());
        else if (name == "size")
            value = pointToString(view->getViewSize().getSize());
        else
            return false;
        return true;
    }
};

class ViewContainerCreator : public IViewCreator
{
  public:
    const char* getViewName() const override { return "CViewContainer"; }
    const char* getBaseViewName() const override { return "CView"; }
    CView* create(const UIAttributes&, const IUIDescription*) const override
    {
        return new CViewContainer(CRect());
    }
    std::vector<std::string> getAttributeNames() const override { return {"background-color"}; }
    // The name can be ignored because the factory passes only names from getAttributeNames, and
    // there is just one.
    bool apply(CView* view, const std::string&, const std::string& value,
               const IUIDescription* description) const override
    {
        return applyColor<CViewContainer>(view, value, description,
                                          &CViewContainer::setBackgroundColor);
    }
};

// Has no create of its own, so naming CControl as a view's class gives null and a report. Its
// attributes reach sliders, knobs, buttons and displays through the creator chain.
class ControlCreator : public IViewCreator
{
  public:
    const char* getViewName() const override { return "CControl"; }
    const char* getBaseViewName() const override { return "CView"; }
    std::vector<std::string> getAttributeNames() const override
    {
        return {"control-tag", "min-value", "max-value", "default-value", "wheel-inc-value"};
    }
    bool apply(CView* view, const std::string& name, const std::string& value,
               const IUIDescription* description) const override
    {
        auto* control = as<CControl>(view);
        if (!control)
            return false;
        if (name == "control-tag")
        {
            // The value is tried as a tag name first and as a number second, so a tag whose name
            // happens to consist of digits wins over the literal number. A negative result counts
            // as an unknown name.
            int32_t tag = description->getTagForName(value.c_str());
            if (tag < 0)
            {
                char* end = nullptr;
                const long number = std::strtol(value.c_str(), &end, 10);
                // The number must be the whole text and not negative: "17" becomes tag 17, while
                // "-1" and "17a" are refused. Empty text is tested separately, since strtol leaves
                // end at the terminator for it too.
                if (value.empty() || *end != '\0' || number < 0)
                    return false;
                tag = static_cast<int32_t>(number);
            }
            control->setTag(tag);
            return true;
        }
        float v = 0;
        if (!parseFloat(value, v))
            return false;
        if (name == "min-value")
            control->setMin(v);
        else if (name == "max-value")
            control->setMax(v);
        else if (name == "default-value")
        {
            control->setDefaultValue(v);
            // Noted, so that whoever binds the control later keeps the description's default.
            control->setAttribute(name, value);
        }
        else
            control->setWheelInc(v);
        // Runs after each of the numeric attributes, because a new minimum or maximum can leave
        // the current value outside the range.
        control->bounceValue();
        return true;
    }
    // Only the default and the two limits are read back; the tag and the wheel step answer false.
    // Values pass through formatFloat, so more than six significant digits are rounded.
    bool getAttributeValue(CView* view, const std::string& name, std::string& value,
                           const IUIDescription*) const override
    {
        auto* control = as<CControl>(view);
        if (!control)
            return false;
        if (name == "default-value")
            value = formatFloat(control->getDefaultValue());
        else if (name == "min-value")
            value = formatFloat(control->getMin());
        else if (name == "max-value")
            value = formatFloat(control->getMax());
        else
            return false;
        return true;
    }
};

// The accepted words must stay in step with the list that ParamDisplayCreator offers in
// getPossibleListValues.
bool parseAlignment(const std::string& value, CHoriTxtAlign& align)
{
    if (value == "left")
        align = kLeftText;
    else if (value == "center")
        align = kCenterText;
    else if (value == "right")
        align = kRightText;
    else
        return false;
    return true;
}

// Sits between CControl and CTextLabel in the chain, so a text label gets its font, colours and
// alignment from here.
class ParamDisplayCreator : public IViewCreator
{
  public:
    const char* getViewName() const override { return "CParamDisplay"; }
    const char* getBaseViewName() const override { return "CControl"; }
    CView* create(const UIAttributes&, const IUIDescription*) const override
    {
        return new CParamDisplay(CRect());
    }
    std::vector<std::string> getAttributeNames() const override
    {
        return {"font", "font-color", "back-color", "frame-color", "text-alignment"};
    }
    bool apply(CView* view, const std::string& name, const std::string& value,
               const IUIDescription* description) const override
    {
        auto* display = as<CParamDisplay>(view);
        if (!display)
            return false;
        if (name == "font")
        {
            // The value names a font of the description, not a font family. An unknown name leaves
            // the display's font as it was.
            CFontDesc font;
            if (!description->lookupFont(value, font))
                return false;
            display->setFont(font);
            return true;
        }
        if (name == "text-alignment")
        {
            // Has no initial value; parseAlignment sets it whenever it returns true, and it is not
            // read otherwise.
            CHoriTxtAlign align;
            if (!parseAlignment(value, align))
                return false;
            display->setHoriAlign(align);
            return true;
        }
        if (name == "font-color")
            return applyColor<CParamDisplay>(view, value, description,
                                             &CParamDisplay::setFontColor);
        if (name == "back-color")
            return applyColor<CParamDisplay>(view, value, description,
                                             &CParamDisplay::setBackColor);
        // Reached for "frame-color", the one listed name not tested above. A further attribute
        // must be tested before this line, or its value would be applied as the frame colour.
        return applyColor<CParamDisplay>(view, value, description, &CParamDisplay::setFrameColor);
    }
    bool getPossibleListValues(const std::string& name,
                               std::vector<std::string>& values) const override
    {
        if (name != "text-alignment")
            return false;
        // Assigns rather than appends, so whatever the caller had in values is replaced.
        values = {"left", "center", "right"};
        return true;
    }
};

class TextLabelCreator : public IViewCreator
{
  public:
    const char* getViewName() const override { return "CTextLabel"; }
    const char* getBaseViewName() const override { return "CParamDisplay"; }
    CView* create(const UIAttributes&, const IUIDescription*) const override
    {
        return new CTextLabel(CRect());
    }
    std::vector<std::string> getAttributeNames() const override { return {"title"}; }
    // Any text is accepted as a title, even an empty one; false can only mean that the view is not
    // a text label.
    bool apply(CView* view, const std::string&, const std::string& value,
               const IUIDescription*) const override
    {
        auto* label = as<CTextLabel>(view);
        if (!label)
            return false;
        label->setText(value.c_str());
        return true;
    }
    bool getAttributeValue(CView* view, const std::string& name, std::string& value,
                           const IUIDescription*) const override
    {
        auto* label = as<CTextLabel>(view);
        // The name is tested here, unlike in apply, because the factory asks every creator in the
        // chain about a name without first checking that it is listed.
        if (!label || name != "title")
            return false;
        value = label->getText();
        return true;
    }
};

// The base is CControl and not CParamDisplay, so font, font colour and frame colour have to be
// listed and handled here again for the button's own setters.
class OnOffButtonCreator : public IViewCreator
{
  public:
    const char* getViewName() const override { return "COnOffButton"; }
    const char* getBaseViewName() const override { return "CControl"; }
    CView* create(const UIAttributes&, const IUIDescription*) const override
    {
        return new COnOffButton(CRect());
    }
    std::vector<std::string> getAttributeNames() const override
    {
        return {"title", "font", "font-color", "on-color", "off-color", "frame-color"};
    }
    bool apply(CView* view, const std::string& name, const std::string& value,
               const IUIDescription* description) const override
    {
        auto* button = as<COnOffButton>(view);
        if (!button)
            return false;
        if (name == "title")
        {
            button->setTitle(value);
            return true;
        }
        if (name == "font")
        {
            CFontDesc font;
            if (!description->lookupFont(value, font))
                return false;
            button->setFont(font);
            return true;
        }
        if (name == "font-color")
            return applyColor<COnOffButton>(view, value, description, &COnOffButton::setFontColor);
        if (name == "on-color")
            return applyColor<COnOffButton>(view, value, description, &COnOffButton::setOnColor);
        if (name == "off-color")
            return applyColor<COnOffButton>(view, value, description, &COnOffButton::setOffColor);
        // What remains is "frame-color"; new names have to be handled above.
        return applyColor<COnOffButton>(view, value, description, &COnOffButton::setFrameColor);
    }
};

// Holds the attributes common to the three slider classes. Their order in the list matters in more
// places than the mode: orientation must precede reverse-orientation, which flips the direction
// already set, and handle-size, which would otherwise be lost to the reset that orientation
// performs.
class SliderBaseCreator : public IViewCreator
{
  public:
    const char* getViewName() const override { return "CSliderBase"; }
    const char* getBaseViewName() const override { return "CControl"; }
    // "free-click" comes before "mode" so that "mode" wins when both are given.
    std::vector<std::string> getAttributeNames() const override
    {
        return {"orientation", "reverse-orientation", "handle-offset", "handle-size",
                "zoom-factor", "free-click",          "mode",          "back-color",
                "value-color", "handle-color",        "frame-color"};
    }
    bool apply(CView* view, const std::string& name, const std::string& value,
               const IUIDescription* description) const override
    {
        auto* slider = as<CSliderBase>(view);
        if (!slider)
            return false;
        if (name == "orientation")
        {
            // Each orientation also sets its normal direction, left or bottom, and so undoes an
            // earlier reversal.
            if (value == "horizontal")
                slider->setStyle(kHorizontal | kLeft);
            else if (value == "vertical")
                slider->setStyle(kVertical | kBottom);
            else
                return false;
            // The handle size depends on the orientation, so it is reset here; a handle-size in
            // the same description is applied later and wins.
            slider->resetHandleSize();
            return true;
        }
        if (name == "reverse-orientation")
        {
            bool reverse = false;
            if (!parseBool(value, reverse))
                return false;
            // Only "true" changes the style. With orientation "vertical" already applied, the
            // slider goes from kVertical | kBottom to kVertical | kTop; "false" is accepted and
            // keeps the direction as it is.
            if (reverse)
                slider->setStyle(slider->isHorizontal() ? (kHorizontal | kRight)
                                                        : (kVertical | kTop));
            return true;
        }
        if (name == "handle-offset" || name == "handle-size")
        {
            CPoint p;
            // Offset and size share these checks: both coordinates must parse and neither may be
            // negative, though zero is accepted.
            if (!parsePoint(value, p) || p.x < 0 || p.y < 0)
                return false;
            if (name == "handle-offset")
                slider->setOffsetHandle(p);
            else
                slider->setHandleSize(p);
            return true;
        }
        if (name == "zoom-factor")
        {
            float factor = 0;
            // Zero and negative factors are refused, as is text that is not a finite number.
            if (!parseFloat(value, factor) || factor <= 0)
                return false;
            slider->setZoomFactor(factor);
            return true;
        }
        if (name == "free-click")
        {
            slider->setSliderMode(SliderModes::find(value == "true" ? SliderModeName::kFreeClick
                                                                    : SliderModeName::kTouch));
            return true;
        }
        if (name == "mode")
        {
            // find gives a negative result for a name it does not know, which must not reach
            // setSliderMode.
            const int32_t mode = SliderModes::find(value);
            if (mode < 0)
                return false;
            slider->setSliderMode(mode);
            return true;
        }
        if (name == "back-color")
            return applyColor<CSliderBase>(view, value, description, &CSliderBase::setBackColor);
        if (name == "value-color")
            return applyColor<CSliderBase>(view, value, description, &CSliderBase::setValueColor);
        if (name == "handle-color")
            return applyColor<CSliderBase>(view, value, description, &CSliderBase::setHandleColor);
        return applyColor<CSliderBase>(view, value, description, &CSliderBase::setFrameColor);
    }
    bool getAttributeValue(CView* view, const std::string& name, std::string& value,
                           const IUIDescription*) const override
    {
        auto* slider = as<CSliderBase>(view);
        if (!slider)
            return false;
        // Goes from the stored mode number back to its name, the reverse of the lookup in apply,
        // so the text read here can be applied again.
        if (name == "mode")
            value = SliderModes::rules(slider->getSliderMode()).name;
        else if (name == "orientation")
            value = slider->isHorizontal() ? "horizontal" : "vertical";
        else if (name == "handle-offset")
            value = pointToString(slider->getOffsetHandle());
        else
            return false;
        return true;
    }
    bool getPossibleListValues(const std::string& name,
                               std::vector<std::string>& values) const override
    {
        // The mode names come straight from SliderModes, so this list needs no change when a mode
        // is added there. The orientations are spelled out and must match the words tested in
        // apply.
        if (name == "mode")
            values = SliderModes::names();
        else if (name == "orientation")
            values = {"horizontal", "vertical"};
        else
            return false;
        return true;
    }
};

// One template covers the concrete sliders, which differ only in the type they construct and the
// name they are registered under. With no attributes of its own, its apply is not reached through
// the factory, and everything is set by the base creators.
template <typename Slider> class SliderCreator : public IViewCreator
{
  public:
    explicit SliderCreator(const char* name) : name(name) {}
    const char* getViewName() const override { return name; }
    const char* getBaseViewName() const override { return "CSliderBase"; }
    CView* create(const UIAttributes&, const IUIDescription*) const override
    {
        return new Slider(CRect());
    }
    std::vector<std::string> getAttributeNames() const override { return {}; }
    bool apply(CView*, const std::string&, const std::string&, const IUIDescription*) const override
    {
        return false;
    }

  private:
    // Only the pointer is kept, so the text must live as long as the creator; the string literals
    // passed in builtinViewCreators do.
    const char* name;
};

class KnobBaseCreator : public IViewCreator
{
  public:
    const char* getViewName() const override { return "CKnobBase"; }
    const char* getBaseViewName() const override { return "CControl"; }
    std::vector<std::string> getAttributeNames() const override
    {
        return {"angle-start", "angle-range", "zoom-factor"};
    }
    bool apply(CView* view, const std::string& name, const std::string& value,
               const IUIDescription*) const override
    {
        auto* knob = as<CKnobBase>(view);
        float v = 0;
        // The three attributes are all numbers, so the value is parsed once before the name is
        // looked at.
        if (!knob || !parseFloat(value, v))
            return false;
        // Angles are given in degrees, clockwise from three o'clock.
        if (name == "angle-start")
            knob->setStartAngle(v * kPi / 180);
        else if (name == "angle-range")
        {
            // The range must be more than nothing and at most a full turn: 270 is accepted and
            // becomes about 4.712 radians, while 0 and 361 are refused.
            if (v <= 0 || v > 360)
                return false;
            knob->setRangeAngle(v * kPi / 180);
        }
        else
        {
            if (v <= 0)
                return false;
            knob->setZoomFactor(v);
        }
        return true;
    }
};

// Adds the colours to what CKnobBase offers. The chain for a knob is CView, CControl, CKnobBase,
// CKnob, so its angles are already set when the colours are applied.
class KnobCreator : public IViewCreator
{
  public:
    const char* getViewName() const override { return "CKnob"; }
    const char* getBaseViewName() const override { return "CKnobBase"; }
    CView* create(const UIAttributes&, const IUIDescription*) const override
    {
        return new CKnob(CRect());
    }
    std::vector<std::string> getAttributeNames() const override
    {
        return {"back-color", "corona-color", "handle-color"};
    }
    bool apply(CView* view, const std::string& name, const std::string& value,
               const IUIDescription* description) const override
    {
        if (name == "back-color")
            return applyColor<CKnob>(view, value, description, &CKnob::setBackColor);
        if (name == "corona-color")
            return applyColor<CKnob>(view, value, description, &CKnob::setCoronaColor);
        // Serves "handle-color", the last of the three listed names.
        return applyColor<CKnob>(view, value, description, &CKnob::setHandleColor);
    }
};

} // namespace

// The creators are function-local statics, made on the first call and kept until the program ends,
// so the pointers the registry stores stay valid. A new creator has to be added to the returned
// list to be found by name. Its place there does not matter, because base classes are looked up by
// name only when a chain is built.
std::vector<const IViewCreator*> builtinViewCreators()
{
    static const ViewCreator view;
    static const ViewContainerCreator container;
    static const ControlCreator control;
    static const ParamDisplayCreator paramDisplay;
    static const TextLabelCreator textLabel;
    static const OnOffButtonCreator onOffButton;
    static const SliderBaseCreator sliderBase;
    static const SliderCreator<CSlider> slider("CSlider");
    static const SliderCreator<CHorizontalSlider> horizontalSlider("CHorizontalSlider");
    static const SliderCreator<CVerticalSlider> verticalSlider("CVerticalSlider");
    static const KnobBaseCreator knobBase;
    static const KnobCreator knob;
    return {&view,       &container, &control,          &paramDisplay,   &textLabel, &onOffButton,
            &sliderBase, &slider,    &horizontalSlider, &verticalSlider, &knobBase,  &knob};
}

} // namespace VSTGUI
