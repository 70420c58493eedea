#pragma once

#include "vstgui/lib/vstguibase.h"

#include <string>

typedef struct _cairo cairo_t;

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

// Thin drawing surface over a cairo context. Coordinates are those of the view being drawn;
// containers move the origin with `setOffset` before drawing their children.
class CDrawContext
{
  public:
    explicit CDrawContext(cairo_t* cr);

    cairo_t* getCairo() const { return cr; }

    void saveGlobalState();
    void restoreGlobalState();
    void translate(CCoord dx, CCoord dy);
    void clipRect(const CRect& r);

    void setFillColor(const CColor& c) { fillColor = c; }
    void setFrameColor(const CColor& c) { frameColor = c; }
    void setFontColor(const CColor& c) { fontColor = c; }
    void setLineWidth(CCoord w) { lineWidth = w; }
    void setFont(const CFontDesc& f) { font = f; }

    void drawRect(const CRect& r, CDrawStyle style = kDrawStroked);
    void drawRoundRect(const CRect& r, CCoord radius, CDrawStyle style = kDrawStroked);
    void drawEllipse(const CRect& r, CDrawStyle style = kDrawStroked);
    // Angles in radians, clockwise on screen from the positive x axis.
    void drawArc(const CRect& r, double startAngle, double endAngle);
    void drawLine(const CPoint& from, const CPoint& to);
    void drawString(const std::string& utf8, const CRect& r, CHoriTxtAlign align);
    // How far the text advances in the current font.
    CCoord getStringWidth(const std::string& utf8);

  private:
    void applyColor(const CColor& c);
    void selectFont();
    void fillAndStroke(CDrawStyle style);

    cairo_t* cr;
    CColor fillColor{255, 255, 255, 255};
    CColor frameColor{0, 0, 0, 255};
    CColor fontColor{0, 0, 0, 255};
    CCoord lineWidth = 1;
    CFontDesc font;
};

} // namespace VSTGUI
