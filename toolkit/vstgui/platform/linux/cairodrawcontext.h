#pragma once

// The cairo drawing backend: what X11 windows and off-screen pictures on Linux draw with.

#include "vstgui/lib/cdrawcontext.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI
{

class CFrame;

class CairoDrawContext : public CDrawContext
{
  public:
    explicit CairoDrawContext(cairo_t* cr);

    void saveGlobalState() override;
    void restoreGlobalState() override;
    void translate(CCoord dx, CCoord dy) override;
    void clipRect(const CRect& r) override;

    void drawRect(const CRect& r, CDrawStyle style = kDrawStroked) override;
    void drawRoundRect(const CRect& r, CCoord radius, CDrawStyle style = kDrawStroked) override;
    void drawEllipse(const CRect& r, CDrawStyle style = kDrawStroked) override;
    void drawArc(const CRect& r, double startAngle, double endAngle) override;
    void drawLine(const CPoint& from, const CPoint& to) override;
    void drawString(const std::string& utf8, const CRect& r, CHoriTxtAlign align) override;
    CCoord getStringWidth(const std::string& utf8) override;

  private:
    void applyColor(const CColor& c);
    void selectFont();
    void fillAndStroke(CDrawStyle style);

    cairo_t* cr;
};

// Paints `area` (frame units) of a frame into a cairo surface of the frame's device size, over
// the backdrop colour. Answers the window pixels painted.
CRect paintFrame(CFrame& frame, cairo_surface_t* target, const CRect& area);

} // namespace VSTGUI
