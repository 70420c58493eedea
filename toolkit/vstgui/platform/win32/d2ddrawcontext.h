#pragma once

// The Direct2D drawing backend with DirectWrite text: what Win32 windows and off-screen pictures
// on Windows draw with.

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/platform/win32/comptr.h"

#include <d2d1.h>
#include <dwrite.h>
#include <wincodec.h>

#include <map>
#include <string>
#include <vector>

namespace VSTGUI
{

class CFrame;

// The factories one window or one picture draws with. Made and used on one thread.
struct D2DFactories
{
    ComPtr<ID2D1Factory> d2d;
    ComPtr<IDWriteFactory> dwrite;
    // The families requested font names resolved to (looking them up is slow).
    std::map<std::string, std::wstring> families;

    // False when Direct2D or DirectWrite is not available.
    bool create();
};

class D2DDrawContext : public CDrawContext
{
  public:
    // Draws on `target`, between its BeginDraw and EndDraw, which the caller makes.
    D2DDrawContext(ID2D1RenderTarget* target, D2DFactories& factories);
    ~D2DDrawContext() override;
    D2DDrawContext(const D2DDrawContext&) = delete;
    D2DDrawContext& operator=(const D2DDrawContext&) = delete;

    void saveGlobalState() override;
    void restoreGlobalState() override;
    void translate(CCoord dx, CCoord dy) override;
    void clipRect(const CRect& r) override;

    void drawRect(const CRect& r, CDrawStyle style = kDrawStroked) override;
    void drawRoundRect(const CRect& r, CCoord radius, CDrawStyle style = kDrawStroked) override;
    void drawEllipse(const CRect& r, CDrawStyle style = kDrawStroked) override;
    void drawArc(const CRect& r, double startAngle, double endAngle) override;
    void drawLine(const CPoint& from, const CPoint& to) override;
    void drawString(const std::string& utf8, const CRect& r, CHoriTxtAlign align) override;
    CCoord getStringWidth(const std::string& utf8) override;

    // The family DirectWrite draws `requested` with: itself when the system has it, else the
    // system's UI font (so that a generic name such as "Sans" still draws).
    static std::wstring resolveFamily(IDWriteFactory* factory, const std::string& requested);

  private:
    struct SavedState
    {
        D2D1_MATRIX_3X2_F transform;
        size_t clips;
    };

    // The text laid out in the current font on one line; null when it cannot be.
    ComPtr<IDWriteTextLayout> layoutOf(const std::string& utf8);
    ID2D1SolidColorBrush* brushOf(const CColor& c);
    void fillAndStroke(ID2D1Geometry* geometry, CDrawStyle style);
    void popClipsTo(size_t depth);

    ID2D1RenderTarget* target;
    D2DFactories& factories;
    ComPtr<ID2D1SolidColorBrush> brush;
    std::vector<SavedState> saved;
    size_t clips = 0;
};

// Windows Imaging Component's factory (bitmaps, PNG files); null when COM cannot make it.
ComPtr<IWICImagingFactory> createImagingFactory();

// A premultiplied BGRA bitmap of `width` x `height` pixels and a render target drawing on it,
// for painting off screen; false when either cannot be made.
bool createBitmapTarget(D2DFactories& factories, IWICImagingFactory* wic, int width, int height,
                        ComPtr<IWICBitmap>& bitmap, ComPtr<ID2D1RenderTarget>& target);

// Paints `area` (frame units) of a frame on a render target of the frame's device size, over
// the backdrop colour. Answers the result of EndDraw.
HRESULT paintFrame(CFrame& frame, ID2D1RenderTarget* target, D2DFactories& factories,
                   const CRect& area);

} // namespace VSTGUI
