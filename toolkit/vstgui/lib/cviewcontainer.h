#pragma once

#include "vstgui/lib/cview.h"

#include <memory>
#include <vector>

namespace VSTGUI
{

class IController;

// A view holding child views, which it owns, and optionally a sub-controller, which it owns
// too. On destruction it tells its listeners first, then destroys its children in order, and
// only then the sub-controller, so that the controller sees each child's viewWillDelete.
// Children's sizes are in the container's coordinates.
class CViewContainer : public CView
{
  public:
    explicit CViewContainer(const CRect& size);
    ~CViewContainer() override;

    // Takes ownership of the view; it goes before `before`, one of the children, or at the end
    // without one. The order of the children is the order of drawing and of the Tab key.
    bool addView(CView* view, CView* before = nullptr);
    // Removes the view; with `destroy` it is deleted, otherwise the caller owns it again.
    bool removeView(CView* view, bool destroy = true);
    void removeAll();
    size_t getNbViews() const { return children.size(); }
    CView* getView(size_t index) const;
    // The child after `view` in order, or null.
    CView* getViewAfter(const CView* view) const;
    // The top-most visible child under the point (in this container's coordinates).
    CView* getViewAt(const CPoint& where) const;

    void setBackgroundColor(const CColor& c);
    const CColor& getBackgroundColor() const { return backgroundColor; }

    // Takes ownership of the sub-controller (replacing and deleting an earlier one).
    void setController(IController* controller);
    IController* getController() const { return controller; }

    void draw(CDrawContext* context) override;
    // Draws the part of this container and its children that lies in `updateRect`
    // (this container's own coordinates).
    virtual void drawRect(CDrawContext* context, const CRect& updateRect);

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseCancel() override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;

    // A child asks for redrawing of a rect given in this container's coordinates.
    virtual void invalidChildRect(const CRect& rect);

    // The child view that holds the current mouse drag, if any.
    CView* getMouseDownView() const { return mouseDownView; }

  protected:
    virtual void drawBackground(CDrawContext* context);
    void clearMouseDownViewIf(CView* view);

  private:
    std::vector<CView*> children;
    IController* controller = nullptr;
    CView* mouseDownView = nullptr;
    CColor backgroundColor{0, 0, 0, 0};
};

} // namespace VSTGUI
