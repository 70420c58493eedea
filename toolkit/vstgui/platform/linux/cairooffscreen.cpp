// Off-screen pictures with cairo: an image surface in the layout COffscreenImage keeps.

#include "vstgui/lib/cframe.h"
#include "vstgui/lib/coffscreenimage.h"
#include "vstgui/platform/linux/cairodrawcontext.h"

#include <cairo.h>
#include <cstring>

namespace VSTGUI
{
namespace platform
{

// Renders the whole frame and copies it out as tightly packed rows. Width and height have to be
// the frame's device size, since the drawing is scaled by the frame's own factor and not to fit
// the surface. On failure the pixels stay as they were.
bool paintFrameToPixels(CFrame& frame, int width, int height, std::vector<uint32_t>& pixels)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        // cairo reports failure through an error surface rather than null, and that may be
        // destroyed like any other.
        cairo_surface_destroy(surface);
        return false;
    }
    paintFrame(frame, surface, CRect(0, 0, frame.getWidth(), frame.getHeight()));
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Copies row by row because the source advances by cairo's stride in bytes and the vector by
    // width in pixels.
    for (int y = 0; y < height; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * static_cast<size_t>(width)],
                    data + static_cast<size_t>(y) * static_cast<size_t>(stride),
                    static_cast<size_t>(width) * sizeof(uint32_t));
    cairo_surface_destroy(surface);
    return true;
}

bool writePixelsToPNG(const std::string& path, int width, int height,
                      const std::vector<uint32_t>& pixels)
{
    // The rows in the vector have no padding, so cairo has to agree on four bytes per pixel: 400
    // for a width of 100. For a width it cannot handle it answers -1, which ends here too.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    if (stride != width * static_cast<int>(sizeof(uint32_t)))
        return false;
    // cairo only reads the pixels to encode them.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels.data())), CAIRO_FORMAT_RGB24,
        width, height, stride);
    const bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
                         cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    // The surface only borrows the vector's memory, so it must be gone before the caller can
    // change or free that.
    cairo_surface_destroy(surface);
    return written;
}

} // namespace platform
} // namespace VSTGUI
