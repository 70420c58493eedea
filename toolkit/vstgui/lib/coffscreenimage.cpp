/*
 * Paints a frame into memory at its device size through the platform backend, with an empty pixel
 * buffer standing for failure.
 */
#include "vstgui/lib/coffscreenimage.h"

#include "vstgui/lib/cframe.h"

namespace VSTGUI
{

COffscreenImage::COffscreenImage(CFrame& frame)
    : width(frame.getDeviceWidth()), height(frame.getDeviceHeight())
{
    // Clearing drops whatever a failed paint left behind, so isValid answers false.
    if (width <= 0 || height <= 0 || !platform::paintFrameToPixels(frame, width, height, pixels))
        pixels.clear();
}

CColor COffscreenImage::getPixel(int x, int y) const
{
    if (!isValid() || x < 0 || y < 0 || x >= width || y >= height)
        return {0, 0, 0, 255};
    // Rows follow one another: in an image 100 wide, x 5 and y 2 is index 205.
    const uint32_t pixel =
        pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    return {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
            static_cast<uint8_t>(pixel), 255};
}

bool COffscreenImage::writePNG(const std::string& path) const
{
    return isValid() && platform::writePixelsToPNG(path, width, height, pixels);
}

} // namespace VSTGUI
