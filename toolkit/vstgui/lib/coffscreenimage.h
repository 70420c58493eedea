#pragma once

#include "vstgui/lib/vstguibase.h"

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI
{

class CFrame;

// A view tree drawn into memory, the same way it is drawn on screen and at the frame's scale
// factor: for pictures of an editor and for checking what the views paint.
class COffscreenImage
{
  public:
    explicit COffscreenImage(CFrame& frame);
    ~COffscreenImage();
    COffscreenImage(const COffscreenImage&) = delete;
    COffscreenImage& operator=(const COffscreenImage&) = delete;

    bool isValid() const { return surface != nullptr; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    // Opaque colour of a pixel; black outside the image.
    CColor getPixel(int x, int y) const;
    bool writePNG(const std::string& path) const;

  private:
    cairo_surface_t* surface = nullptr;
    int width = 0;
    int height = 0;
};

// Paints `area` (frame units) of a frame into a cairo surface of the frame's device size, over
// the backdrop colour so that transparent views do not show stale pixels. Answers the window
// pixels painted.
CRect paintFrame(CFrame& frame, cairo_surface_t* target, const CRect& area);

} // namespace VSTGUI
