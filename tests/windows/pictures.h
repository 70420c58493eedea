#pragma once

// Pictures for the Windows tests that hold what the Windows build draws to what the Linux build
// draws: PNG files as Windows Imaging Component reads them, and how alike two pictures are.

#include "vstgui/lib/cview.h"
#include "vstgui/uidescription/uidescription.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvtest
{

struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0xRRGGBB, rows top down

    bool empty() const { return pixels.empty(); }
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The PNG file at `path`; empty when it cannot be read. COM must be started on this thread.
Picture readPNG(const std::wstring& path);

// A path as the tests' compile definitions give it (ASCII) for the wide Windows functions.
std::wstring widen(const char* text);

// Squares of `block` pixels tiling two pictures of one size, and how many of them have the same
// mean colour within 24 of 255 in each channel: the same controls in the same places, whatever
// the fonts' and the antialiasing's small differences.
struct BlockCount
{
    int alike = 0;
    int blocks = 0;
};
BlockCount alikeBlocks(const Picture& a, const Picture& b, int block);

// How far a pixel's colour is from `c` (0 to 441).
double colourDistance(uint32_t pixel, const VSTGUI::CColor& c);

// A view's place in a picture drawn at `factor`, in pixels.
struct Box
{
    int left, top, right, bottom;
};
Box boxOf(const VSTGUI::CView* view, double factor);

// Of the pixels in `box` that are of `colour` (within 48) in either picture, the share that are
// in both: near 1 for the same shape in the same place, 0 when one picture lacks it.
double sharedPixels(const Picture& a, const Picture& b, const Box& box,
                    const VSTGUI::CColor& colour);

// The views an editor description builds, without an editor or a window: where each control is
// drawn. `root` is null when the file cannot be read.
struct DescribedViews
{
    explicit DescribedViews(const std::string& uidesc);

    std::unique_ptr<VSTGUI::UIDescription> description;
    std::unique_ptr<VSTGUI::CView> root;
    std::vector<VSTGUI::CView*> views;
};

} // namespace kvtest
