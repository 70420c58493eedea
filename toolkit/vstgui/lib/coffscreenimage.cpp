#include "vstgui/lib/coffscreenimage.h"

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cframe.h"

#include <cairo.h>
#include <cmath>
#include <cstring>

namespace VSTGUI
{

void paintFrame(CFrame& frame, cairo_surface_t* target, const CRect& area)
{
    // Whole pixels only: a half-covered pixel would blend with what was there before.
    const CRect aligned(std::floor(area.left), std::floor(area.top), std::ceil(area.right),
                        std::ceil(area.bottom));
    cairo_t* cr = cairo_create(target);
    cairo_rectangle(cr, aligned.left, aligned.top, aligned.getWidth(), aligned.getHeight());
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_paint(cr);
    CDrawContext context(cr);
    frame.drawRect(&context, aligned);
    cairo_destroy(cr);
    cairo_surface_flush(target);
}

COffscreenImage::COffscreenImage(CFrame& frame)
    : width(static_cast<int>(std::ceil(frame.getWidth()))),
      height(static_cast<int>(std::ceil(frame.getHeight())))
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
    paintFrame(frame, surface, CRect(0, 0, width, height));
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
