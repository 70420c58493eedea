#pragma once

#include "vstgui/lib/vstguibase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VSTGUI
{

class CFrame;

// A view tree drawn into memory, the same way it is drawn on screen and at the frame's scale
// factor: for pictures of an editor and for checking what the views paint.
class COffscreenImage
{
  public:
    explicit COffscreenImage(CFrame& frame);

    bool isValid() const { return !pixels.empty(); }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    // Opaque colour of a pixel; black outside the image.
    CColor getPixel(int x, int y) const;
    bool writePNG(const std::string& path) const;

  private:
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0xXXRRGGBB, rows top down
};

namespace platform
{

// What each drawing backend brings for off-screen pictures: the frame painted over the
// backdrop into `pixels` (width * height, 0xXXRRGGBB, rows top down), and such pixels written
// to a PNG file.
bool paintFrameToPixels(CFrame& frame, int width, int height, std::vector<uint32_t>& pixels);
bool writePixelsToPNG(const std::string& path, int width, int height,
                      const std::vector<uint32_t>& pixels);

} // namespace platform

} // namespace VSTGUI
