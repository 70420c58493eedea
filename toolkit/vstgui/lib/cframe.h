#pragma once

#include "vstgui/lib/cviewcontainer.h"

#include <functional>
#include <memory>
#include <vector>

namespace VSTGUI
{

class IPlatformFrame;

// Called on every tick of the frame's timer (about 60 times a second while the frame is
// shown; tests may tick it by hand).
class ITimerTarget
{
  public:
    virtual ~ITimerTarget() = default;
    virtual void onFrameTimer() = 0;
};

// The root of a view tree. It owns the platform window it is shown in, routes events to its
// views, collects damaged areas and keeps the timers the views use.
class CFrame : public CViewContainer
{
  public:
    explicit CFrame(const CRect& size);
    ~CFrame() override;

    // Takes ownership; null detaches the frame from any window.
    void setPlatformFrame(std::unique_ptr<IPlatformFrame> platform);
    IPlatformFrame* getPlatformFrame() const { return platformFrame.get(); }

    void setFocusView(CView* view);
    CView* getFocusView() const { return focusView; }
    void onViewRemoved(CView* view);

    // The knob mode follows whoever hosts the frame (e.g. the host's knob mode setting).
    void setKnobModeSource(std::function<int32_t()> source) { knobModeSource = std::move(source); }
    int32_t getKnobMode() const;

    void registerTimerTarget(ITimerTarget* target);
    void unregisterTimerTarget(ITimerTarget* target);
    void onTimer();

    // Events in frame coordinates, as the platform delivers them.
    CMouseEventResult platformMouseDown(CPoint where, const CButtonState& buttons);
    CMouseEventResult platformMouseMoved(CPoint where, const CButtonState& buttons);
    CMouseEventResult platformMouseUp(CPoint where, const CButtonState& buttons);
    bool platformWheel(CPoint where, CMouseWheelAxis axis, float distance,
                       const CButtonState& buttons);
    bool platformKeyDown(VstKeyCode key);

    void invalid() override;
    void invalidChildRect(const CRect& rect) override;
    // Takes the area damaged since the last call (empty when nothing is).
    CRect takeDirtyRect();

  private:
    std::unique_ptr<IPlatformFrame> platformFrame;
    CView* focusView = nullptr;
    std::function<int32_t()> knobModeSource;
    std::vector<ITimerTarget*> timerTargets;
    CRect dirty;
};

} // namespace VSTGUI
