// Off-screen pictures with Direct2D: a WIC bitmap as the render target, written out with WIC's
// PNG encoder.

#include "vstgui/lib/cframe.h"
#include "vstgui/lib/coffscreenimage.h"
#include "vstgui/platform/win32/comsession.h"
#include "vstgui/platform/win32/d2ddrawcontext.h"
#include "vstgui/platform/win32/win32strings.h"

#include <wincodec.h>

namespace VSTGUI
{
namespace platform
{

// Paints the whole frame into a WIC bitmap of `width` x `height` device pixels, then copies that
// bitmap out, top row first. False when a factory, the bitmap, the drawing or the copy fails;
// until the copy is due, `pixels` keeps what it held.
bool paintFrameToPixels(CFrame& frame, int width, int height, std::vector<uint32_t>& pixels)
{
    // Declared first because locals are destroyed in reverse: the interface pointers below let go
    // of their objects before the COM session ends.
    ComSession com;
    D2DFactories factories;
    ComPtr<IWICImagingFactory> wic = createImagingFactory();
    ComPtr<IWICBitmap> bitmap;
    ComPtr<ID2D1RenderTarget> target;
    if (!factories.create() || !wic ||
        !createBitmapTarget(factories, wic.get(), width, height, bitmap, target) ||
        FAILED(paintFrame(frame, target.get(), factories,
                          CRect(0, 0, frame.getWidth(), frame.getHeight()))))
        return false;
    // 32-bit BGRA in memory is 0xAARRGGBB read as one little-endian word; the backdrop makes
    // every pixel opaque.
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    const WICRect all{0, 0, width, height};
    // Rows are packed without padding, so the stride is width * 4: a 200 x 100 picture has 20000
    // words, a stride of 800 bytes and a buffer of 80000.
    return SUCCEEDED(bitmap->CopyPixels(&all, static_cast<UINT>(width) * 4,
                                        static_cast<UINT>(pixels.size() * 4),
                                        reinterpret_cast<BYTE*>(pixels.data())));
}

bool writePixelsToPNG(const std::string& path, int width, int height,
                      const std::vector<uint32_t>& pixels)
{
    ComSession com;
    ComPtr<IWICImagingFactory> wic = createImagingFactory();
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> image;
    // Each step uses what an earlier one made, and the chain stops at the first failure. The
    // stream is bound to the file before the encoder gets it, and the frame is initialized before
    // its size is set.
    if (!wic || FAILED(wic->CreateStream(stream.put())) ||
        FAILED(stream->InitializeFromFilename(toWide(path).c_str(), GENERIC_WRITE)) ||
        FAILED(wic->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put())) ||
        FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(image.put(), nullptr)) ||
        FAILED(image->Initialize(nullptr)) ||
        FAILED(image->SetSize(static_cast<UINT>(width), static_cast<UINT>(height))))
        return false;
    // SetPixelFormat takes this as a request and writes back the format the encoder will use,
    // hence a variable and the comparison after it. The requested format ignores the fourth byte,
    // so alpha is not carried over from `pixels`.
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
    if (FAILED(image->SetPixelFormat(&format)))
        return false;
    // The encoder may ask for another layout; then the pixels are converted first.
    if (!IsEqualGUID(format, GUID_WICPixelFormat32bppBGR))
    {
        ComPtr<IWICBitmap> source;
        ComPtr<IWICFormatConverter> converter;
        if (FAILED(wic->CreateBitmapFromMemory(
                static_cast<UINT>(width), static_cast<UINT>(height), GUID_WICPixelFormat32bppBGR,
                static_cast<UINT>(width) * 4, static_cast<UINT>(pixels.size() * 4),
                reinterpret_cast<BYTE*>(const_cast<uint32_t*>(pixels.data())), source.put())) ||
            FAILED(wic->CreateFormatConverter(converter.put())) ||
            FAILED(converter->Initialize(source.get(), format, WICBitmapDitherTypeNone, nullptr, 0,
                                         WICBitmapPaletteTypeCustom)) ||
            FAILED(image->WriteSource(converter.get(), nullptr)))
            return false;
    }
    else if (FAILED(
                 image->WritePixels(static_cast<UINT>(height), static_cast<UINT>(width) * 4,
                                    static_cast<UINT>(pixels.size() * 4),
                                    reinterpret_cast<BYTE*>(const_cast<uint32_t*>(pixels.data())))))
        return false;
    // WIC wants the frame committed before the encoder; the PNG is complete only once both have
    // succeeded.
    return SUCCEEDED(image->Commit()) && SUCCEEDED(encoder->Commit());
}

} // namespace platform
} // namespace VSTGUI
