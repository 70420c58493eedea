/*
 * Draws the views with Direct2D and their text with DirectWrite. paintFrame opens a drawing pass
 * and makes a context for it; the context turns rects, ellipses and arcs into geometries that
 * fillAndStroke paints with one shared brush. Transform and clips live on the render target, and
 * the context counts its clips so that a restore, or its own end, pops the right number. Measuring
 * and drawing text share layoutOf, which keeps each resolved family name in the factories.
 */
#include "vstgui/platform/win32/d2ddrawcontext.h"

#include "vstgui/lib/arcbeziers.h"
#include "vstgui/lib/cframe.h"
#include "vstgui/platform/win32/win32strings.h"

#include <cmath>

namespace VSTGUI
{

namespace
{

constexpr double kPi = 3.14159265358979323846;

D2D1_RECT_F rectF(CCoord l, CCoord t, CCoord r, CCoord b)
{
    return D2D1::RectF(static_cast<float>(l), static_cast<float>(t), static_cast<float>(r),
                       static_cast<float>(b));
}

D2D1_POINT_2F pointF(double x, double y)
{
    return D2D1::Point2F(static_cast<float>(x), static_cast<float>(y));
}

// Null and empty names count as missing, so the empty result of a failed systemUIFamily can be
// passed straight in. FindFamilyName also succeeds for an unknown name; only the exists flag
// tells.
bool hasFamily(IDWriteFontCollection* fonts, const wchar_t* name)
{
    UINT32 index = 0;
    BOOL exists = FALSE;
    return name && name[0] && SUCCEEDED(fonts->FindFamilyName(name, &index, &exists)) && exists;
}

std::wstring familyName(IDWriteFontFamily* family)
{
    ComPtr<IDWriteLocalizedStrings> names;
    UINT32 length = 0;
    if (FAILED(family->GetFamilyNames(names.put())) || names->GetCount() == 0 ||
        FAILED(names->GetStringLength(0, &length)))
        return {};
    // The length leaves out the terminating null, but GetString needs room for it: "Arial" gives
    // 5, a buffer of 6, and 5 again after the resize.
    std::wstring name(length + 1, L'\0');
    if (FAILED(names->GetString(0, name.data(), length + 1)))
        return {};
    name.resize(length);
    return name;
}

// The font Windows shows its own dialogs and messages in ("Segoe UI" on current versions).
std::wstring systemUIFamily(IDWriteFactory* factory)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ComPtr<IDWriteGdiInterop> gdi;
    ComPtr<IDWriteFont> font;
    ComPtr<IDWriteFontFamily> family;
    // The message font is described in GDI's terms, whose face names can differ from DirectWrite's
    // family names, so the font is mapped first and the family read from the result.
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) ||
        FAILED(factory->GetGdiInterop(gdi.put())) ||
        FAILED(gdi->CreateFontFromLOGFONT(&metrics.lfMessageFont, font.put())) ||
        FAILED(font->GetFontFamily(family.put())))
        return {};
    return familyName(family.get());
}

} // namespace

// A factory that exists is kept, so a call after a failure makes only what is still absent. The
// Direct2D factory is single-threaded: it and the objects made from it must not be used by two
// threads at once.
bool D2DFactories::create()
{
    if (!d2d && FAILED(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory),
                                         nullptr, reinterpret_cast<void**>(d2d.put()))))
        return false;
    if (!dwrite && FAILED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                              reinterpret_cast<IUnknown**>(dwrite.put()))))
        return false;
    return true;
}

// Needs COM started on the calling thread. The result code is dropped, so a failure shows only as
// an empty pointer.
ComPtr<IWICImagingFactory> createImagingFactory()
{
    ComPtr<IWICImagingFactory> factory;
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                     reinterpret_cast<void**>(factory.put()));
    return factory;
}

bool createBitmapTarget(D2DFactories& factories, IWICImagingFactory* wic, int width, int height,
                        ComPtr<IWICBitmap>& bitmap, ComPtr<ID2D1RenderTarget>& target)
{
    // Both sides must agree on the pixels: WIC's 32bppPBGRA is Direct2D's B8G8R8A8 with
    // premultiplied alpha.
    const auto properties = D2D1::RenderTargetProperties(
        D2D1_RENDER_TARGET_TYPE_DEFAULT,
        D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED));
    return SUCCEEDED(wic->CreateBitmap(static_cast<UINT>(width), static_cast<UINT>(height),
                                       GUID_WICPixelFormat32bppPBGRA, WICBitmapCacheOnLoad,
                                       bitmap.put())) &&
           SUCCEEDED(
               factories.d2d->CreateWicBitmapRenderTarget(bitmap.get(), properties, target.put()));
}

// Tries the requested family, the system's message font, three common families and then the first
// one installed. The requested name comes back unchanged when the font collection cannot be read
// or has no families.
std::wstring D2DDrawContext::resolveFamily(IDWriteFactory* factory, const std::string& requested)
{
    const std::wstring wanted = toWide(requested);
    ComPtr<IDWriteFontCollection> fonts;
    if (!factory || FAILED(factory->GetSystemFontCollection(fonts.put(), FALSE)))
        return wanted;
    if (hasFamily(fonts.get(), wanted.c_str()))
        return wanted;
    const std::wstring ui = systemUIFamily(factory);
    if (hasFamily(fonts.get(), ui.c_str()))
        return ui;
    for (const wchar_t* known : {L"Segoe UI", L"Tahoma", L"Arial"})
    {
        if (hasFamily(fonts.get(), known))
            return known;
    }
    // A system without any of them (Wine with only the host's fonts): its first family.
    ComPtr<IDWriteFontFamily> first;
    if (fonts->GetFontFamilyCount() > 0 && SUCCEEDED(fonts->GetFontFamily(0, first.put())))
        return familyName(first.get());
    return wanted;
}

D2DDrawContext::D2DDrawContext(ID2D1RenderTarget* target, D2DFactories& factories)
    : target(target), factories(factories)
{
    // The colour is only a start value, since brushOf sets one before each use. If the call fails
    // the brush stays empty, and the shape, line and text methods then draw nothing.
    target->CreateSolidColorBrush(D2D1::ColorF(0, 0, 0, 1), brush.put());
}

D2DDrawContext::~D2DDrawContext()
{
    // Clips must be balanced before EndDraw.
    popClipsTo(0);
}

void D2DDrawContext::popClipsTo(size_t depth)
{
    // With 3 clips pushed and a depth of 1, two are popped; a depth at or above the count pops
    // none.
    for (; clips > depth; --clips)
        target->PopAxisAlignedClip();
}

// Pairs with restoreGlobalState, and pairs can nest. Colours, font and line width are not put back
// by the restore.
void D2DDrawContext::saveGlobalState()
{
    SavedState state{};
    target->GetTransform(&state.transform);
    state.clips = clips;
    saved.push_back(state);
}

void D2DDrawContext::restoreGlobalState()
{
    if (saved.empty())
        return;
    const SavedState state = saved.back();
    saved.pop_back();
    popClipsTo(state.clips);
    target->SetTransform(state.transform);
}

void D2DDrawContext::translate(CCoord dx, CCoord dy)
{
    D2D1_MATRIX_3X2_F transform;
    target->GetTransform(&transform);
    // Direct2D multiplies row vectors, so the left matrix applies first and the offset counts in
    // the current units: under a scale of 2, a dx of 10 moves the drawing by 20. The other order
    // would move it by 10.
    target->SetTransform(
        D2D1::Matrix3x2F::Translation(static_cast<float>(dx), static_cast<float>(dy)) *
        D2D1::Matrix3x2F(transform._11, transform._12, transform._21, transform._22, transform._31,
                         transform._32));
}

void D2DDrawContext::clipRect(const CRect& r)
{
    // Aliased: a clip edge on a whole pixel keeps that pixel whole, as cairo does.
    target->PushAxisAlignedClip(rectF(r.left, r.top, r.right, r.bottom),
                                D2D1_ANTIALIAS_MODE_ALIASED);
    // The count has to match the target's clip stack, so clips must be pushed through this method
    // for popClipsTo to find them.
    ++clips;
}

// The one brush changes colour with each call, so it must be used before the next call. Channels
// go from 0..255 to 0..1: 51 becomes 0.2.
ID2D1SolidColorBrush* D2DDrawContext::brushOf(const CColor& c)
{
    if (brush)
        brush->SetColor(
            D2D1::ColorF(c.red / 255.f, c.green / 255.f, c.blue / 255.f, c.alpha / 255.f));
    return brush.get();
}

// The fill comes first so that the stroke lies over its edge. Callers pass the geometry without
// checking the creating call; a null one from a failed call ends here.
void D2DDrawContext::fillAndStroke(ID2D1Geometry* geometry, CDrawStyle style)
{
    if (!geometry || !brush)
        return;
    if (style != kDrawStroked)
        target->FillGeometry(geometry, brushOf(fillColor));
    if (style != kDrawFilled)
        target->DrawGeometry(geometry, brushOf(frameColor), static_cast<float>(lineWidth));
}

void D2DDrawContext::drawRect(const CRect& r, CDrawStyle style)
{
    // Strokes sit on pixel centres so that one-pixel frames stay crisp.
    const CCoord half = style == kDrawFilled ? 0 : lineWidth / 2;
    ComPtr<ID2D1RectangleGeometry> geometry;
    // A stroke straddles its outline, so the inset keeps it inside the rect: from 0 to 10 with a
    // line width of 1, the outline runs from 0.5 to 9.5 and the stroke covers the first and last
    // pixel whole. When both are drawn, the fill shares the inset outline.
    factories.d2d->CreateRectangleGeometry(
        rectF(r.left + half, r.top + half, r.right - half, r.bottom - half), geometry.put());
    fillAndStroke(geometry.get(), style);
}

void D2DDrawContext::drawRoundRect(const CRect& r, CCoord radius, CDrawStyle style)
{
    const CCoord half = style == kDrawFilled ? 0 : lineWidth / 2;
    ComPtr<ID2D1RoundedRectangleGeometry> geometry;
    // The radius belongs to the inset outline, so a stroke's outer edge curves by the radius plus
    // half the line width.
    factories.d2d->CreateRoundedRectangleGeometry(
        D2D1::RoundedRect(rectF(r.left + half, r.top + half, r.right - half, r.bottom - half),
                          static_cast<float>(radius), static_cast<float>(radius)),
        geometry.put());
    fillAndStroke(geometry.get(), style);
}

// There is no inset here: the outline touches the rect's edges, and a stroke reaches half a line
// width beyond them. A rect 20 wide gives a horizontal radius of 10.
void D2DDrawContext::drawEllipse(const CRect& r, CDrawStyle style)
{
    ComPtr<ID2D1EllipseGeometry> geometry;
    factories.d2d->CreateEllipseGeometry(
        D2D1::Ellipse(pointF(r.left + r.getWidth() / 2, r.top + r.getHeight() / 2),
                      static_cast<float>(r.getWidth() / 2), static_cast<float>(r.getHeight() / 2)),
        geometry.put());
    fillAndStroke(geometry.get(), style);
}

void D2DDrawContext::drawArc(const CRect& r, double startAngle, double endAngle)
{
    // As cairo_arc: the end comes after the start, clockwise on screen.
    const double sweep = arcSweep(startAngle, endAngle);
    // Written as a negated test so that a sweep that is not a number returns here too.
    if (!(sweep > 0))
        return;
    // A full turn needs no ends, so it becomes a closed ellipse and the start angle no longer
    // matters.
    if (sweep >= 2 * kPi)
    {
        drawEllipse(r, kDrawStroked);
        return;
    }
    // Bézier curves, not an arc segment: Wine's Direct2D leaves arc segments out, and the
    // pictures the build draws under Wine are the ones hosts show.
    const BezierArc arc = ellipticArcBeziers(r, startAngle, sweep);
    ComPtr<ID2D1PathGeometry> path;
    ComPtr<ID2D1GeometrySink> sink;
    if (FAILED(factories.d2d->CreatePathGeometry(path.put())) || FAILED(path->Open(sink.put())))
        return;
    sink->BeginFigure(pointF(arc.start.x, arc.start.y), D2D1_FIGURE_BEGIN_HOLLOW);
    for (size_t i = 0; i < arc.count; ++i)
    {
        // AddBezier begins where the previous curve ended, so the curves must be added in order.
        const CubicBezier& curve = arc.curves[i];
        sink->AddBezier(D2D1::BezierSegment(pointF(curve.control1.x, curve.control1.y),
                                            pointF(curve.control2.x, curve.control2.y),
                                            pointF(curve.end.x, curve.end.y)));
    }
    sink->EndFigure(D2D1_FIGURE_END_OPEN);
    // The path can be drawn only once its sink is closed.
    sink->Close();
    fillAndStroke(path.get(), kDrawStroked);
}

// The stroke is centred on the points as given: a horizontal line at y 10 with a width of 1 covers
// 9.5 to 10.5.
void D2DDrawContext::drawLine(const CPoint& from, const CPoint& to)
{
    if (brush)
        target->DrawLine(pointF(from.x, from.y), pointF(to.x, to.y), brushOf(frameColor),
                         static_cast<float>(lineWidth));
}

// Empty for empty text, without DirectWrite, for a size that is not positive and when a call
// fails; getStringWidth then returns 0 and drawString draws nothing.
ComPtr<IDWriteTextLayout> D2DDrawContext::layoutOf(const std::string& utf8)
{
    ComPtr<IDWriteTextLayout> layout;
    if (utf8.empty() || !factories.dwrite || !(font.size > 0))
        return layout;
    const std::wstring text = toWide(utf8);
    // The cache sits in the factories because paintFrame makes a new context for each paint. The
    // requested name alone is the key, as weight and size play no part in resolving it.
    auto known = factories.families.find(font.name);
    if (known == factories.families.end())
        known =
            factories.families.emplace(font.name, resolveFamily(factories.dwrite.get(), font.name))
                .first;
    const std::wstring& family = known->second;
    ComPtr<IDWriteTextFormat> format;
    // With wrapping off and a box a million units wide, the rect never shapes the layout;
    // drawString aligns and clips the text itself.
    if (FAILED(factories.dwrite->CreateTextFormat(
            family.c_str(), nullptr,
            font.bold ? DWRITE_FONT_WEIGHT_BOLD : DWRITE_FONT_WEIGHT_NORMAL,
            DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL, static_cast<float>(font.size),
            L"", format.put())) ||
        FAILED(format->SetWordWrapping(DWRITE_WORD_WRAPPING_NO_WRAP)) ||
        FAILED(factories.dwrite->CreateTextLayout(text.c_str(), static_cast<UINT32>(text.size()),
                                                  format.get(), 1e6f, 1e6f, layout.put())))
        layout.reset();
    return layout;
}

CCoord D2DDrawContext::getStringWidth(const std::string& utf8)
{
    const ComPtr<IDWriteTextLayout> layout = layoutOf(utf8);
    DWRITE_TEXT_METRICS metrics{};
    if (!layout || FAILED(layout->GetMetrics(&metrics)))
        return 0;
    // Trailing spaces count, so "a " measures wider than "a".
    return metrics.widthIncludingTrailingWhitespace;
}

void D2DDrawContext::drawString(const std::string& utf8, const CRect& r, CHoriTxtAlign align)
{
    if (!brush)
        return;
    const ComPtr<IDWriteTextLayout> layout = layoutOf(utf8);
    DWRITE_TEXT_METRICS metrics{};
    DWRITE_LINE_METRICS line{};
    UINT32 lines = 0;
    // There is room for the metrics of one line, so text with line breaks fails here and is not
    // drawn.
    if (!layout || FAILED(layout->GetMetrics(&metrics)) ||
        FAILED(layout->GetLineMetrics(&line, 1, &lines)))
        return;
    // Placed as on every platform: 2 units in from the side it is aligned to, the baseline
    // where it centres the font's ascent and descent in the rect.
    CCoord x = r.left + 2;
    // Centred text may start left of the rect: 60 units of text in a width of 40 begin at left -
    // 10, and the clip cuts both ends.
    if (align == kCenterText)
        x = r.left + (r.getWidth() - metrics.widthIncludingTrailingWhitespace) / 2;
    else if (align == kRightText)
        x = r.right - 2 - metrics.widthIncludingTrailingWhitespace;
    const CCoord ascent = line.baseline;
    const CCoord descent = line.height - line.baseline;
    // In a rect from 0 to 20 with ascent 12 and descent 4, the baseline lands at 14 and the text
    // spans 2 to 18.
    const CCoord baseline = r.top + (r.getHeight() + ascent - descent) / 2;
    saveGlobalState();
    clipRect(r);
    // DrawTextLayout wants the layout's top left corner, not the baseline, hence the ascent is
    // taken off.
    target->DrawTextLayout(pointF(x, baseline - ascent), layout.get(), brushOf(fontColor));
    restoreGlobalState();
}

HRESULT paintFrame(CFrame& frame, ID2D1RenderTarget* target, D2DFactories& factories,
                   const CRect& area)
{
    // Whole pixels only: a half-covered pixel would blend with what was there before.
    const CRect device = frame.frameToDevice(area);
    const auto scale = static_cast<float>(frame.getScaleFactor());
    target->BeginDraw();
    // A target keeps its transform from earlier drawing, and the clip below is given in device
    // pixels, so the scale may be set only after it.
    target->SetTransform(D2D1::Matrix3x2F::Identity());
    {
        D2DDrawContext context(target, factories);
        context.clipRect(device);
        const auto grey = static_cast<float>(kFrameBackdropGrey);
        // Clear respects the clip, so pixels outside the damaged area keep their content.
        target->Clear(D2D1::ColorF(grey, grey, grey, 1.f));
        // Views draw in frame units; the scale makes their lines, arcs and text as sharp as the
        // window's pixels allow, not a stretched copy of a picture at scale 1.
        target->SetTransform(D2D1::Matrix3x2F::Scale(scale, scale));
        // The views get the device rect converted back, not the area passed in, so that they
        // redraw all that Clear has wiped.
        frame.drawRect(&context, frame.deviceToFrame(device));
    }
    // Drawing calls return no result of their own; their errors surface here. The block above has
    // to end first, because the context's destructor pops the remaining clips.
    return target->EndDraw();
}

} // namespace VSTGUI
