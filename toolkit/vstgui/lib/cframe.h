#pragma once

#include "vstgui/lib/cviewcontainer.h"

#include <chrono>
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

// Whole window pixels for a length in frame units at a content scale, as a frame's window is
// sized (and a host is told the size of an editor not yet shown).
int scaledPixels(CCoord length, double scale);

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

    // Content scale (HiDPI): views keep drawing and taking events in frame units, while the
    // window and pictures of the frame have `factor` times as many pixels on each axis. A
    // platform layer makes its window `getDeviceWidth` x `getDeviceHeight`, maps pointer
    // positions with `deviceToFrame` and paints through `paintFrame`, which sets the transform.
    void setScaleFactor(double factor);
    double getScaleFactor() const { return scaleFactor; }
    int getDeviceWidth() const;
    int getDeviceHeight() const;
    CPoint deviceToFrame(const CPoint& devicePoint) const;
    CRect deviceToFrame(const CRect& deviceRect) const;
    // The window pixels a rect of the frame touches, rounded outward to whole pixels.
    CRect frameToDevice(const CRect& rect) const;

    // The focus as a click sets it: no focus mark is drawn for it.
    void setFocusView(CView* view);
    CView* getFocusView() const { return focusView; }
    // Moves the focus to the first (or last) view, in tree order, that takes focus on click, or
    // one view on (Tab) or back (Shift + Tab). Past either end the host may take the keyboard
    // over; otherwise the focus wraps around. A focus moved by the keyboard is marked.
    void focusFirstView();
    void focusLastView();
    void advanceFocus(bool forward);
    // True while the focus view wears the focus mark: it came by the keyboard, and the keys
    // and the window are the frame's.
    bool isFocusMarked() const;
    void onViewRemoved(CView* view);

    // What the window system says about the keyboard and the window. A window whose embedder
    // tells nothing (anything but XEmbed) counts as focused and active throughout. The focus
    // view stays across a loss of keyboard focus and has the keys again when it comes back.
    void setKeyboardFocus(bool state);
    bool hasKeyboardFocus() const { return keyboardFocus; }
    void setWindowActive(bool state);
    bool isWindowActive() const { return windowActive; }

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
    // Keys from the window system and keys a host forwards. A host may do both for one key
    // press: the same key from the other source right after the first is taken as that copy.
    enum class KeySource
    {
        window,
        host,
    };
    bool platformKeyDown(VstKeyCode key, KeySource source = KeySource::window);

    // The system clipboard for the views (UTF-8 text): a paste comes back through
    // platformPaste, to the focus view if it takes text.
    void setClipboardText(const std::string& utf8);
    void requestPaste();
    void platformPaste(const std::string& utf8);

    void drawRect(CDrawContext* context, const CRect& updateRect) override;

    void invalid() override;
    void invalidChildRect(const CRect& rect) override;
    // Takes the area damaged since the last call (empty when nothing is).
    CRect takeDirtyRect();

  private:
    std::unique_ptr<IPlatformFrame> platformFrame;
    std::vector<CView*> focusableViews() const;
    void moveFocus(CView* view, bool marked);
    void invalidFocusView();
    void updateKeyboardHold();
    bool isCopyOfLastKey(const VstKeyCode& key, KeySource source);

    struct ReceivedKey
    {
        VstKeyCode key;
        std::chrono::steady_clock::time_point when;
        bool valid = false;
    };

    double scaleFactor = 1.0;
    CView* focusView = nullptr;
    bool focusMarked = false;
    bool keyboardHeld = false;
    ReceivedKey lastKey[2];
    bool keyboardFocus = true;
    bool windowActive = true;
    std::function<int32_t()> knobModeSource;
    std::vector<ITimerTarget*> timerTargets;
    CRect dirty;
};

} // namespace VSTGUI
