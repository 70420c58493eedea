#pragma once

#include "vstgui/lib/vstguibase.h"

#include <string>

namespace VSTGUI
{

struct CFontDesc
{
    std::string name = "Sans";
    CCoord size = 12;
    bool bold = false;
};

enum CDrawStyle
{
    kDrawStroked = 0,
    kDrawFilled,
    kDrawFilledAndStroked,
};

// The drawing surface views paint on, whatever draws it (each platform brings its own backend).
// Coordinates are those of the view being drawn; containers move the origin with `translate`
// before drawing their children. Colours, line width and font are settings of the context;
// `saveGlobalState`/`restoreGlobalState` keep the origin and the clip.
class CDrawContext
{
  public:
    virtual ~CDrawContext() = default;

    virtual void saveGlobalState() = 0;
    virtual void restoreGlobalState() = 0;
    virtual void translate(CCoord dx, CCoord dy) = 0;
    virtual void clipRect(const CRect& r) = 0;

    void setFillColor(const CColor& c) { fillColor = c; }
    void setFrameColor(const CColor& c) { frameColor = c; }
    void setFontColor(const CColor& c) { fontColor = c; }
    void setLineWidth(CCoord w) { lineWidth = w; }
    void setFont(const CFontDesc& f) { font = f; }

    virtual void drawRect(const CRect& r, CDrawStyle style = kDrawStroked) = 0;
    virtual void drawRoundRect(const CRect& r, CCoord radius, CDrawStyle style = kDrawStroked) = 0;
    virtual void drawEllipse(const CRect& r, CDrawStyle style = kDrawStroked) = 0;
    // Angles in radians, clockwise on screen from the positive x axis.
    virtual void drawArc(const CRect& r, double startAngle, double endAngle) = 0;
    virtual void drawLine(const CPoint& from, const CPoint& to) = 0;
    // One line of text, vertically centred in `r` and clipped to it.
    virtual void drawString(const std::string& utf8, const CRect& r, CHoriTxtAlign align) = 0;
    // How far the text advances in the current font.
    virtual CCoord getStringWidth(const std::string& utf8) = 0;

  protected:
    CColor fillColor{255, 255, 255, 255};
    CColor frameColor{0, 0, 0, 255};
    CColor fontColor{0, 0, 0, 255};
    CCoord lineWidth = 1;
    CFontDesc font;
};

// The colour a frame is painted over, so that transparent views never show stale pixels.
constexpr double kFrameBackdropGrey = 0.1;

} // namespace VSTGUI
