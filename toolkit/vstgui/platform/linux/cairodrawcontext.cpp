/*
 * Draws shapes and text with cairo and paints whole frames onto a cairo surface. The shape methods
 * build a path and hand it to fillAndStroke, which uses it up with the current colours and line
 * width, so that no path is left over for the next shape. Text is measured and drawn between a
 * save and a restore, which keeps the font and the clip from lasting beyond the call. paintFrame
 * prepares the clip, backdrop and scale, then lets the frame draw itself through a context that
 * lives for that one call.
 */
#include "vstgui/platform/linux/cairodrawcontext.h"

#include "vstgui/lib/cframe.h"

#include <cairo.h>
#include <cmath>

namespace VSTGUI
{

namespace
{

constexpr double kPi = 3.14159265358979323846;

// An arc of the ellipse inside `r` as the current path: a unit circle's arc, scaled to the rect.
void ellipticArcPath(cairo_t* cr, const CRect& r, double startAngle, double endAngle)
{
    cairo_save(cr);
    cairo_translate(cr, r.left + r.getWidth() / 2, r.top + r.getHeight() / 2);
    cairo_scale(cr, r.getWidth() / 2, r.getHeight() / 2);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, startAngle, endAngle);
    // Undoes the scale but not the path, which cairo keeps outside its saved state. The later
    // stroke therefore has an even width instead of one stretched with the ellipse.
    cairo_restore(cr);
}

} // namespace

CairoDrawContext::CairoDrawContext(cairo_t* cr) : cr(cr) {}

// Needs a matching restoreGlobalState, which also undoes each translate and clipRect made in
// between.
void CairoDrawContext::saveGlobalState()
{
    cairo_save(cr);
}

void CairoDrawContext::restoreGlobalState()
{
    cairo_restore(cr);
}

void CairoDrawContext::translate(CCoord dx, CCoord dy)
{
    cairo_translate(cr, dx, dy);
}

void CairoDrawContext::clipRect(const CRect& r)
{
    cairo_rectangle(cr, r.left, r.top, r.getWidth(), r.getHeight());
    // Intersects with the clip already in force, so nested calls can only narrow it; it also
    // clears the rectangle from the path.
    cairo_clip(cr);
}

void CairoDrawContext::applyColor(const CColor& c)
{
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

void CairoDrawContext::fillAndStroke(CDrawStyle style)
{
    if (style != kDrawStroked)
    {
        applyColor(fillColor);
        // A plain cairo_fill would discard the path that the stroke below still needs.
        if (style == kDrawFilledAndStroked)
            cairo_fill_preserve(cr);
        else
            cairo_fill(cr);
    }
    if (style != kDrawFilled)
    {
        applyColor(frameColor);
        cairo_set_line_width(cr, lineWidth);
        cairo_stroke(cr);
    }
}

void CairoDrawContext::drawRect(const CRect& r, CDrawStyle style)
{
    // Strokes sit on pixel centres so that one-pixel frames stay crisp.
    const CCoord half = style == kDrawFilled ? 0 : lineWidth / 2;
    // With a line width of 1, a 10 by 10 rect at the origin is stroked from 0.5 to 9.5, so the
    // outer edge of the line ends exactly where a filled rect would.
    cairo_rectangle(cr, r.left + half, r.top + half, r.getWidth() - 2 * half,
                    r.getHeight() - 2 * half);
    fillAndStroke(style);
}

void CairoDrawContext::drawRoundRect(const CRect& r, CCoord radius, CDrawStyle style)
{
    const CCoord half = style == kDrawFilled ? 0 : lineWidth / 2;
    const CCoord l = r.left + half, t = r.top + half, rr = r.right - half, b = r.bottom - half;
    // Drops the current point, so that no line leads from an earlier one to the first arc. The
    // arcs run clockwise from the top right corner; cairo joins each to the one before with a
    // straight edge, and closing the path adds the top edge.
    cairo_new_sub_path(cr);
    cairo_arc(cr, rr - radius, t + radius, radius, -kPi / 2, 0);
    cairo_arc(cr, rr - radius, b - radius, radius, 0, kPi / 2);
    cairo_arc(cr, l + radius, b - radius, radius, kPi / 2, kPi);
    cairo_arc(cr, l + radius, t + radius, radius, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
    fillAndStroke(style);
}

void CairoDrawContext::drawEllipse(const CRect& r, CDrawStyle style)
{
    ellipticArcPath(cr, r, 0, 2 * kPi);
    fillAndStroke(style);
}

// Angles are radians from the positive x axis, growing clockwise on the screen. They are taken on
// the unit circle before scaling: in a 200 by 100 rect, pi / 4 points towards the corner, not
// along 45 degrees.
void CairoDrawContext::drawArc(const CRect& r, double startAngle, double endAngle)
{
    ellipticArcPath(cr, r, startAngle, endAngle);
    fillAndStroke(kDrawStroked);
}

void CairoDrawContext::drawLine(const CPoint& from, const CPoint& to)
{
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
    fillAndStroke(kDrawStroked);
}

void CairoDrawContext::selectFont()
{
    cairo_select_font_face(cr, font.name.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, font.size);
}

CCoord CairoDrawContext::getStringWidth(const std::string& utf8)
{
    if (utf8.empty())
        return 0;
    cairo_save(cr);
    selectFont();
    cairo_text_extents_t text;
    cairo_text_extents(cr, utf8.c_str(), &text);
    cairo_restore(cr);
    // The advance rather than the inked width, so trailing spaces count.
    return text.x_advance;
}

void CairoDrawContext::drawString(const std::string& utf8, const CRect& r, CHoriTxtAlign align)
{
    if (utf8.empty())
        return;
    cairo_save(cr);
    cairo_rectangle(cr, r.left, r.top, r.getWidth(), r.getHeight());
    cairo_clip(cr);
    selectFont();
    cairo_text_extents_t text;
    cairo_text_extents(cr, utf8.c_str(), &text);
    cairo_font_extents_t fontExtents;
    cairo_font_extents(cr, &fontExtents);
    // Taking off the bearing puts the first ink two units inside the edge; the other two
    // alignments place the advance width instead.
    CCoord x = r.left + 2 - text.x_bearing;
    if (align == kCenterText)
        x = r.left + (r.getWidth() - text.x_advance) / 2;
    else if (align == kRightText)
        x = r.right - 2 - text.x_advance;
    // Centres ascent and descent together: with height 20, ascent 12 and descent 4 the baseline
    // lies 14 below the top, leaving 2 free on either side.
    const CCoord y = r.top + (r.getHeight() + fontExtents.ascent - fontExtents.descent) / 2;
    cairo_move_to(cr, x, y);
    applyColor(fontColor);
    cairo_show_text(cr, utf8.c_str());
    cairo_restore(cr);
}

CRect paintFrame(CFrame& frame, cairo_surface_t* target, const CRect& area)
{
    // Whole pixels only: a half-covered pixel would blend with what was there before.
    const CRect device = frame.frameToDevice(area);
    cairo_t* cr = cairo_create(target);
    cairo_rectangle(cr, device.left, device.top, device.getWidth(), device.getHeight());
    cairo_clip(cr);
    cairo_set_source_rgb(cr, kFrameBackdropGrey, kFrameBackdropGrey, kFrameBackdropGrey);
    cairo_paint(cr);
    // Views draw in frame units; the scale makes their lines, arcs and text as sharp as the
    // window's pixels allow, not a stretched copy of a picture at scale 1.
    cairo_scale(cr, frame.getScaleFactor(), frame.getScaleFactor());
    CairoDrawContext context(cr);
    // The rounded pixel area goes back in frame units, so that the views redraw all the pixels the
    // backdrop has just covered, not merely the area asked for.
    frame.drawRect(&context, frame.deviceToFrame(device));
    cairo_destroy(cr);
    // cairo asks for this before image data is read directly, as paintFrameToPixels does.
    cairo_surface_flush(target);
    return device;
}

} // namespace VSTGUI
