#pragma once

#include "vstgui/lib/vstguibase.h"

#include <map>
#include <string>
#include <vector>

namespace VSTGUI
{

class CDrawContext;
class CFrame;
class CViewContainer;
class IViewListener;

// A rectangle on screen that draws itself and may take mouse, wheel and key events.
// The view's size is in its parent's coordinates, and so are the points of the mouse events
// it receives.
class CView
{
  public:
    explicit CView(const CRect& size);
    virtual ~CView();
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;

    const CRect& getViewSize() const { return size; }
    virtual void setViewSize(const CRect& newSize, bool invalidate = true);
    CCoord getWidth() const { return size.getWidth(); }
    CCoord getHeight() const { return size.getHeight(); }

    virtual void draw(CDrawContext* context);
    // Marks the whole view for redrawing.
    virtual void invalid();
    // Marks a part for redrawing; the rect is in the parent's coordinates.
    void invalidRect(const CRect& rect);

    virtual CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseCancel();
    // Answers whether the event was consumed.
    virtual bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                         const CButtonState& buttons);
    // Answers 1 when consumed, -1 when not.
    virtual int32_t onKeyDown(VstKeyCode& keyCode);
    virtual int32_t onKeyUp(VstKeyCode& keyCode);

    void setVisible(bool state);
    bool isVisible() const { return visible; }
    void setMouseEnabled(bool state) { mouseEnabled = state; }
    bool getMouseEnabled() const { return mouseEnabled; }
    void setWantsFocus(bool state) { wantsFocus = state; }
    bool wantsFocusOnClick() const { return wantsFocus; }

    // Free-form named attributes, e.g. what a UI description said about the view.
    void setAttribute(const std::string& key, const std::string& value);
    bool getAttribute(const std::string& key, std::string& value) const;

    void registerViewListener(IViewListener* listener);
    void unregisterViewListener(IViewListener* listener);

    CViewContainer* getParentView() const { return parent; }
    CFrame* getFrame() const;
    bool isAttached() const { return isAttachedFlag; }
    // Converts a point in this view's parent coordinates to frame coordinates and back.
    CPoint localToFrame(const CPoint& p) const;
    CPoint frameToLocal(const CPoint& p) const;
    // The view's size in frame coordinates.
    CRect getFrameRect() const;

    virtual bool attached(CViewContainer* parent);
    virtual bool removed(CViewContainer* parent);
    virtual void looseFocus();
    virtual void takeFocus();
    // A view that holds the focus only while used (a text field) loses it to a press
    // anywhere else.
    virtual bool losesFocusOnClickOutside() const { return false; }
    // A view that takes typed text: every key belongs to it while it has the focus, and it
    // takes text from the clipboard (UTF-8, as the platform hands it over).
    virtual bool takesTextInput() const { return false; }
    virtual void onPaste(const std::string& /*utf8*/) {}
    // Tab leaves such a view as it leaves a field in a desktop form: with what was typed taken.
    // The view may go away in this call.
    virtual void finishTextInput() {}

  protected:
    // Tells the listeners once that this view is about to go; called by the first destructor
    // that needs it (containers call it before destroying their children).
    void notifyWillDelete();
    template <typename Call> void forEachViewListener(Call call);

    CRect size;

  private:
    CViewContainer* parent = nullptr;
    bool isAttachedFlag = false;
    bool visible = true;
    bool mouseEnabled = true;
    bool wantsFocus = false;
    bool willDeleteSent = false;
    std::vector<IViewListener*> viewListeners;
    std::map<std::string, std::string> attributes;
};

} // namespace VSTGUI
