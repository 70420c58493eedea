// The editor on Windows, in a real child window of a host window (under Wine, on its own X
// display in CI): the built bundle's editor opens, draws what the Linux build draws, takes a
// drag and a click that reach the host, and leaves nothing behind when closed; the About panel,
// in-process, names the Windows architecture.

#include "componenthandler.h"
#include "loadedbundle.h"
#include "win32hostwindow.h"

#include "gui/kvslidermode.h"
#include "plugcontroller.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstplugview.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "vstgui/lib/controls/conoffbutton.h"
#include "vstgui/lib/controls/ctextlabel.h"
#include "vstgui/plugin-bindings/vst3editor.h"
#include "vstgui/vstguiinit.h"

#include <windows.h>

#include <objbase.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

constexpr ParamID kFrequency = 1;
constexpr ParamID kHighPass = 7;

// The Linux build's picture of the same editor, as 0xRRGGBB rows top down.
std::vector<uint32_t> readPNG(const std::wstring& path, int& width, int& height)
{
    width = height = 0;
    IWICImagingFactory* wic = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    std::vector<uint32_t> pixels;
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
        pixels.resize(static_cast<size_t>(w) * h);
        if (SUCCEEDED(converter->CopyPixels(nullptr, w * 4, static_cast<UINT>(pixels.size() * 4),
                                            reinterpret_cast<BYTE*>(pixels.data()))))
        {
            width = static_cast<int>(w);
            height = static_cast<int>(h);
            for (auto& p : pixels)
                p &= 0xFFFFFF;
        }
        else
            pixels.clear();
    }
    for (IUnknown* object : std::initializer_list<IUnknown*>{converter, frame, decoder, wic})
    {
        if (object)
            object->Release();
    }
    return pixels;
}

std::wstring widen(const char* text)
{
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

// The mean colour of a block, per channel.
std::array<double, 3> meanOf(const std::vector<uint32_t>& pixels, int width, int x0, int y0,
                             int size)
{
    std::array<double, 3> sum{};
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x)
        {
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            sum[0] += (p >> 16) & 0xFF;
            sum[1] += (p >> 8) & 0xFF;
            sum[2] += p & 0xFF;
        }
    for (double& s : sum)
        s /= size * size;
    return sum;
}

struct ComForTheTest
{
    ComForTheTest() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComForTheTest() { CoUninitialize(); }
};

// The bundle's editor attached to a host window, with a handler that records the edits.
struct BundleEditor : kvtest::LoadedBundle
{
    void SetUp() override
    {
        LoadedBundle::SetUp();
        ASSERT_TRUE(window.isOpen());
        controller = module->create<IEditController>(kvtest::kControllerCid);
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(controller->initialize(&host), kResultOk);
        controller->setComponentHandler(&handler);
        view = controller->createView(ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->queryInterface(IParameterFinder::iid, reinterpret_cast<void**>(&finder)),
                  kResultOk);
    }
    void TearDown() override
    {
        if (finder)
            finder->release();
        if (view)
            view->release();
        if (controller)
        {
            controller->setComponentHandler(nullptr);
            controller->terminate();
            controller->release();
        }
    }

    // The centre of the area where the editor finds parameter `id`.
    POINT centreOf(ParamID id)
    {
        long sumX = 0, sumY = 0, count = 0;
        for (int y = 0; y < 250; y += 2)
            for (int x = 0; x < 560; x += 2)
            {
                ParamID found = 0;
                if (finder->findParameter(x, y, found) == kResultTrue && found == id)
                {
                    sumX += x;
                    sumY += y;
                    ++count;
                }
            }
        return count ? POINT{sumX / count, sumY / count} : POINT{-1, -1};
    }

    ComForTheTest com;
    kvhost::Win32HostWindow window{640, 320};
    HostApplication host;
    kvhost::ComponentHandler handler;
    IEditController* controller = nullptr;
    IPlugView* view = nullptr;
    IParameterFinder* finder = nullptr;
};

TEST_F(BundleEditor, SpeaksHWNDOnly)
{
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_EQ(view->attached(window.parentHandle(), kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_EQ(view->attached(nullptr, kPlatformTypeHWND), kResultFalse);
    EXPECT_EQ(window.childCount(), 0);
}

TEST_F(BundleEditor, DrawsWhatTheLinuxBuildDraws)
{
    ASSERT_EQ(view->attached(window.parentHandle(), kPlatformTypeHWND), kResultOk);
    ASSERT_EQ(window.childCount(), 1);
    window.pump(400);
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = window.childPixels(width, height);
    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultOk);
    ASSERT_EQ(width, size.getWidth());
    ASSERT_EQ(height, size.getHeight());
    EXPECT_GT(std::set<uint32_t>(pixels.begin(), pixels.end()).size(), 20u) << "blank";

    int linuxWidth = 0, linuxHeight = 0;
    const std::vector<uint32_t> linux =
        readPNG(widen(KV_LINUX_EDITOR_PICTURE), linuxWidth, linuxHeight);
    ASSERT_FALSE(linux.empty()) << KV_LINUX_EDITOR_PICTURE
                                << " is missing: the Linux build draws it";
    ASSERT_EQ(linuxWidth, width);
    ASSERT_EQ(linuxHeight, height);
    // Blocks of 10 by 10 pixels: the same controls in the same places give the same mean
    // colours, whatever the fonts' and the antialiasing's small differences.
    constexpr int kBlock = 10;
    int blocks = 0, alike = 0;
    for (int y = 0; y + kBlock <= height; y += kBlock)
        for (int x = 0; x + kBlock <= width; x += kBlock)
        {
            const auto a = meanOf(pixels, width, x, y, kBlock);
            const auto b = meanOf(linux, width, x, y, kBlock);
            ++blocks;
            if (std::abs(a[0] - b[0]) < 24 && std::abs(a[1] - b[1]) < 24 &&
                std::abs(a[2] - b[2]) < 24)
                ++alike;
        }
    RecordProperty("alikeBlocks", std::to_string(alike) + "/" + std::to_string(blocks));
    EXPECT_GE(alike, blocks * 95 / 100);
    EXPECT_EQ(view->removed(), kResultOk);
}

TEST_F(BundleEditor, ADragAndAClickReachTheHost)
{
    ASSERT_EQ(view->attached(window.parentHandle(), kPlatformTypeHWND), kResultOk);
    window.pump(100);
    const POINT knob = centreOf(kFrequency);
    const POINT hp = centreOf(kHighPass);
    ASSERT_GE(knob.x, 0);
    ASSERT_GE(hp.x, 0);

    const double before = controller->getParamNormalized(kFrequency);
    window.press(knob.x, knob.y);
    for (int step = 1; step <= 4; ++step)
        window.dragTo(knob.x, knob.y - 10 * step);
    window.release(knob.x, knob.y - 40);
    window.pump(100);
    using Kind = kvhost::ComponentHandler::Kind;
    ASSERT_GE(handler.edits.size(), 3u);
    EXPECT_EQ(handler.edits.front().kind, Kind::Begin);
    EXPECT_EQ(handler.edits.front().id, kFrequency);
    EXPECT_EQ(handler.edits.back().kind, Kind::End);
    EXPECT_EQ(handler.edits.back().id, kFrequency);
    double last = before;
    for (const auto& edit : handler.edits)
    {
        if (edit.kind == Kind::Perform && edit.id == kFrequency)
            last = edit.value;
    }
    EXPECT_GT(last, before) << "dragging up raises the frequency";
    EXPECT_EQ(controller->getParamNormalized(kFrequency), last);

    handler.edits.clear();
    window.press(hp.x, hp.y);
    window.release(hp.x, hp.y);
    window.pump(100);
    bool switchedOn = false;
    for (const auto& edit : handler.edits)
        switchedOn |= edit.kind == Kind::Perform && edit.id == kHighPass && edit.value == 1.0;
    EXPECT_TRUE(switchedOn);
    EXPECT_EQ(controller->getParamNormalized(kHighPass), 1.0);
    EXPECT_EQ(view->removed(), kResultOk);
}

TEST_F(BundleEditor, ClosingLeavesNoWindowOrTimerBehind)
{
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_EQ(view->attached(window.parentHandle(), kPlatformTypeHWND), kResultOk);
        window.pump(50);
        HWND child = window.firstChild();
        ASSERT_NE(child, nullptr);
        ASSERT_EQ(view->removed(), kResultOk);
        // The frame's timer belongs to its window: gone with it.
        EXPECT_FALSE(IsWindow(child));
        EXPECT_FALSE(KillTimer(child, 1));
        EXPECT_EQ(window.childCount(), 0);
        window.pump(50);
    }
}

// In-process, so that the About panel's label can be read.
TEST(AboutPanel, ShowsTheWindowsArchitecture)
{
    ComForTheTest com;
    ASSERT_TRUE(installKVFreeClick());
    VSTGUI::setResourcePathOverride(KV_PLUGIN_RESOURCES);
    HostApplication host;
    auto* controller = new PlugController;
    ASSERT_EQ(controller->initialize(&host), kResultOk);
    IPlugView* view = controller->createView(ViewType::kEditor);
    auto* editor = dynamic_cast<VSTGUI::VST3Editor*>(view);
    ASSERT_NE(editor, nullptr);
    {
        kvhost::Win32HostWindow window(640, 320);
        ASSERT_EQ(view->attached(window.parentHandle(), kPlatformTypeHWND), kResultOk);
        window.pump(50);
        // The About button is the one on/off button bound to no parameter.
        VSTGUI::COnOffButton* button = nullptr;
        VSTGUI::CTextLabel* label = nullptr;
        std::vector<VSTGUI::CView*> pending = {editor->getFrame()};
        while (!pending.empty())
        {
            VSTGUI::CView* v = pending.back();
            pending.pop_back();
            if (auto* b = dynamic_cast<VSTGUI::COnOffButton*>(v); b && b->getTag() < 0)
                button = b;
            if (auto* c = dynamic_cast<VSTGUI::CViewContainer*>(v))
                for (size_t i = 0; i < c->getNbViews(); ++i)
                    pending.push_back(c->getView(i));
        }
        ASSERT_NE(button, nullptr);
        auto* region = dynamic_cast<VSTGUI::CViewContainer*>(button->getParentView());
        ASSERT_NE(region, nullptr);
        for (size_t i = 0; i < region->getNbViews(); ++i)
        {
            if (auto* l = dynamic_cast<VSTGUI::CTextLabel*>(region->getView(i)))
                label = l;
        }
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getText(), "");

        const VSTGUI::CRect area = button->getViewSize(); // in its container's coordinates
        const VSTGUI::CPoint at = button->localToFrame(
            VSTGUI::CPoint(area.left + area.getWidth() / 2, area.top + area.getHeight() / 2));
        window.press(static_cast<int>(at.x), static_cast<int>(at.y));
        window.release(static_cast<int>(at.x), static_cast<int>(at.y));
        window.pump(100);
        EXPECT_EQ(label->getText(), "3.1.0, VST3 x86_64-win");
        EXPECT_EQ(view->removed(), kResultOk);
    }
    view->release();
    controller->terminate();
    controller->release();
    VSTGUI::setResourcePathOverride("");
}

// The content scale multiplies the window and its drawing and divides the pointer: views keep
// their coordinates.
TEST(Win32FrameScale, SizesDrawingAndPointerFollowTheScale)
{
    ComForTheTest com;
    ASSERT_TRUE(installKVFreeClick());
    VSTGUI::setResourcePathOverride(KV_PLUGIN_RESOURCES);
    HostApplication host;
    auto* controller = new PlugController;
    ASSERT_EQ(controller->initialize(&host), kResultOk);
    IPlugView* view = controller->createView(ViewType::kEditor);
    auto* editor = dynamic_cast<VSTGUI::VST3Editor*>(view);
    ASSERT_NE(editor, nullptr);
    {
        kvhost::Win32HostWindow window(1200, 600);
        ASSERT_EQ(view->attached(window.parentHandle(), kPlatformTypeHWND), kResultOk);
        ASSERT_EQ(editor->setContentScaleFactor(2.0), kResultTrue);
        window.pump(200);
        RECT client{};
        ASSERT_TRUE(GetClientRect(window.firstChild(), &client));
        EXPECT_EQ(client.right, 1120);
        EXPECT_EQ(client.bottom, 500);
        int width = 0, height = 0;
        const std::vector<uint32_t> pixels = window.childPixels(width, height);
        ASSERT_EQ(width, 1120);
        // The lower right quarter shows the About panel's button, drawn at twice the size.
        std::set<uint32_t> colours;
        for (int y = 260; y < 500; ++y)
            for (int x = 560; x < 1120; ++x)
                colours.insert(pixels[static_cast<size_t>(y) * width + x]);
        EXPECT_GT(colours.size(), 4u);

        // The HP switch lies at 468, 70 (76 by 24) in the editor's own coordinates.
        window.press(2 * 506, 2 * 82);
        window.release(2 * 506, 2 * 82);
        window.pump(100);
        EXPECT_EQ(controller->getParamNormalized(kHighPass), 1.0);
        EXPECT_EQ(view->removed(), kResultOk);
    }
    view->release();
    controller->terminate();
    controller->release();
    VSTGUI::setResourcePathOverride("");
}

} // namespace
