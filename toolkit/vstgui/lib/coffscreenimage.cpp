#include "vstgui/lib/coffscreenimage.h"

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cframe.h"

#include <cairo.h>
#include <cmath>
#include <cstring>

namespace VSTGUI
{

CRect paintFrame(CFrame& frame, cairo_surface_t* target, const CRect& area)
{
    // Whole pixels only: a half-covered pixel would blend with what was there before.
    const CRect device = frame.frameToDevice(area);
    cairo_t* cr = cairo_create(target);
    cairo_rectangle(cr, device.left, device.top, device.getWidth(), device.getHeight());
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_paint(cr);
    // Views draw in frame units; the scale makes their lines, arcs and text as sharp as the
    // window's pixels allow, not a stretched copy of a picture at scale 1.
    cairo_scale(cr, frame.getScaleFactor(), frame.getScaleFactor());
    CDrawContext context(cr);
    frame.drawRect(&context, frame.deviceToFrame(device));
    cairo_destroy(cr);
    cairo_surface_flush(target);
    return device;
}

COffscreenImage::COffscreenImage(CFrame& frame)
    : width(frame.getDeviceWidth()), height(frame.getDeviceHeight())
{
    if (width <= 0 || height <= 0)
        return;
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        surface = nullptr;
        return;
    }
    paintFrame(frame, surface, CRect(0, 0, frame.getWidth(), frame.getHeight()));
}

COffscreenImage::~COffscreenImage()
{
    if (surface)
        cairo_surface_destroy(surface);
}

CColor COffscreenImage::getPixel(int x, int y) const
{
    if (!surface || x < 0 || y < 0 || x >= width || y >= height)
        return {0, 0, 0, 255};
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    uint32_t pixel = 0;
    std::memcpy(&pixel, data + y * stride + x * 4, sizeof pixel);
    return {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
            static_cast<uint8_t>(pixel), 255};
}

bool COffscreenImage::writePNG(const std::string& path) const
{
    return surface && cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace VSTGUI
