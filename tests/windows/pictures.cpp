/*
 * Decodes PNG files into packed RGB pixels and measures how closely two such pictures agree, by
 * block averages or by the pixels near one colour. Both comparisons read the two pictures at the
 * same coordinates, so their sizes must match. The boxes for the colour comparison come from views
 * built out of an editor description, scaled to the picture's pixels.
 */
#include "pictures.h"

#include "viewtree.h"

#include <windows.h>

#include <objbase.h>
#include <wincodec.h>

#include <array>
#include <cmath>
#include <initializer_list>

namespace kvtest
{

Picture readPNG(const std::wstring& path)
{
    // All four start null because the chain below stops at its first failure, and the release loop
    // must tell which were created.
    IWICImagingFactory* wic = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    Picture picture;
    UINT w = 0, h = 0;
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IWICImagingFactory, reinterpret_cast<void**>(&wic))) &&
        SUCCEEDED(wic->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                 WICDecodeMetadataCacheOnDemand, &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&w, &h)) &&
        SUCCEEDED(wic->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone,
                                        nullptr, 0, WICBitmapPaletteTypeCustom)))
    {
        picture.pixels.resize(static_cast<size_t>(w) * h);
        // The stride and buffer size are in bytes, four per pixel: a picture 100 wide has rows of
        // 400.
        if (SUCCEEDED(converter->CopyPixels(nullptr, w * 4,
                                            static_cast<UINT>(picture.pixels.size() * 4),
                                            reinterpret_cast<BYTE*>(picture.pixels.data()))))
        {
            // Set only after the copy succeeds, so a failed read leaves 0 by 0 with no pixels.
            picture.width = static_cast<int>(w);
            picture.height = static_cast<int>(h);
            // The format's fourth byte carries no colour; clearing it lets equal colours compare
            // equal as whole integers.
            for (auto& p : picture.pixels)
                p &= 0xFFFFFF;
        }
        else
            picture.pixels.clear();
    }
    for (IUnknown* object : std::initializer_list<IUnknown*>{converter, frame, decoder, wic})
    {
        if (object)
            object->Release();
    }
    return picture;
}

std::wstring widen(const char* text)
{
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

namespace
{

std::array<double, 3> meanOf(const Picture& picture, int x0, int y0, int size)
{
    std::array<double, 3> sum{};
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x)
        {
            const uint32_t p = picture.at(x, y);
            sum[0] += (p >> 16) & 0xFF;
            sum[1] += (p >> 8) & 0xFF;
            sum[2] += p & 0xFF;
        }
    for (double& s : sum)
        s /= size * size;
    return sum;
}

} // namespace

BlockCount alikeBlocks(const Picture& a, const Picture& b, int block)
{
    BlockCount count;
    // Only whole blocks count: at a width of 105 and blocks of 10, the last 5 columns are left
    // out.
    for (int y = 0; y + block <= a.height; y += block)
        for (int x = 0; x + block <= a.width; x += block)
        {
            const auto ma = meanOf(a, x, y, block);
            const auto mb = meanOf(b, x, y, block);
            ++count.blocks;
            if (std::abs(ma[0] - mb[0]) < 24 && std::abs(ma[1] - mb[1]) < 24 &&
                std::abs(ma[2] - mb[2]) < 24)
                ++count.alike;
        }
    return count;
}

double colourDistance(uint32_t pixel, const VSTGUI::CColor& c)
{
    // The cast to int comes before the subtraction because unsigned arithmetic would wrap: 16 - 32
    // must give -16.
    const double r = static_cast<int>((pixel >> 16) & 0xFF) - c.red;
    const double g = static_cast<int>((pixel >> 8) & 0xFF) - c.green;
    const double b = static_cast<int>(pixel & 0xFF) - c.blue;
    return std::sqrt(r * r + g * g + b * b);
}

Box boxOf(const VSTGUI::CView* view, double factor)
{
    const VSTGUI::CRect r = view->getFrameRect();
    // Each edge is rounded by itself, halves away from zero: 10.25 at factor 2 becomes 21.
    return {static_cast<int>(std::lround(r.left * factor)),
            static_cast<int>(std::lround(r.top * factor)),
            static_cast<int>(std::lround(r.right * factor)),
            static_cast<int>(std::lround(r.bottom * factor))};
}

double sharedPixels(const Picture& a, const Picture& b, const Box& box,
                    const VSTGUI::CColor& colour)
{
    int both = 0, either = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
        {
            const bool inA = colourDistance(a.at(x, y), colour) < 48;
            const bool inB = colourDistance(b.at(x, y), colour) < 48;
            both += inA && inB;
            either += inA || inB;
        }
    // Intersection over union: 90 pixels in both and 120 in either give 0.75. With the colour in
    // neither picture the result is 0, not a match.
    return either > 0 ? static_cast<double>(both) / either : 0;
}

DescribedViews::DescribedViews(const std::string& uidesc)
    : description(std::make_unique<VSTGUI::UIDescription>(uidesc))
{
    if (description->parse())
        root.reset(description->createView("view", nullptr));
    // These pointers are borrowed from the tree that root owns; if parsing fails, the list stays
    // empty.
    if (root)
        views = viewTree(root.get());
}

} // namespace kvtest
