// The ARM64 bundle's editor in a real X11 window (the program runs under qemu-user, its window on
// Xvfb): what it draws there is what the x86-64 build draws (build/kvFilter-editor.png), so the
// ARM64 toolkit, cairo and fonts put the same controls in the same places and colours.

#include "editorhost.h"
#include "editorlayout.h"
#include "pluginmodule.h"
#include "plugids.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

using Layout = kvtest::EditorLayout;

// A PNG's pixels as 0xRRGGBB (null surface: no such picture).
struct Picture
{
    explicit Picture(const std::string& path)
        : surface(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy)
    {
    }
    bool ok() const { return cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface.get()); }
    int height() const { return cairo_image_surface_get_height(surface.get()); }
    uint32_t at(int x, int y) const
    {
        const unsigned char* row = cairo_image_surface_get_data(surface.get()) +
                                   y * cairo_image_surface_get_stride(surface.get());
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    }
    // The mean red, green and blue of a square of `size` pixels.
    std::array<int, 3> meanOf(int left, int top, int size) const
    {
        std::array<long, 3> sum{};
        for (int y = top; y < top + size; ++y)
            for (int x = left; x < left + size; ++x)
                for (int c = 0; c < 3; ++c)
                    sum[c] += (at(x, y) >> (16 - 8 * c)) & 0xFF;
        const long n = static_cast<long>(size) * size;
        return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n),
                static_cast<int>(sum[2] / n)};
    }

    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface;
};

TEST(Arm64Editor, DrawsWhatTheX86BuildDraws)
{
    std::string error;
    auto module = kvhost::PluginModule::load(KV_BUNDLE_PATH, error);
    ASSERT_TRUE(module) << error;
    kvhost::EditorHost editorHost(Layout::kWidth, Layout::kHeight);
    ASSERT_TRUE(editorHost.isOpen()) << "needs an X server (run under xvfb-run)";
    HostApplication host;
    IEditController* controller = module->create<IEditController>(kControllerClassUID.toTUID());
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->initialize(&host), kResultOk);
    IPlugView* view = controller->createView(ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    view->setFrame(editorHost.frame());
    ASSERT_EQ(view->attached(editorHost.window().parentHandle(), kPlatformTypeX11EmbedWindowID),
              kResultTrue);
    editorHost.settle();
    const std::string shot = std::string(KV_TEST_OUTPUT_DIR) + "/kvFilter-editor-arm64.png";
    const bool shotTaken = editorHost.window().screenshot(shot);
    EXPECT_EQ(view->removed(), kResultOk);
    view->setFrame(nullptr);
    view->release();
    controller->terminate();
    controller->release();
    ASSERT_TRUE(shotTaken);

    const Picture arm64(shot);
    const Picture x86(KV_X86_EDITOR_PICTURE);
    ASSERT_TRUE(arm64.ok());
    ASSERT_TRUE(x86.ok()) << KV_X86_EDITOR_PICTURE << " is missing: the x86-64 build draws it";
    ASSERT_EQ(arm64.width(), x86.width());
    ASSERT_EQ(arm64.height(), x86.height());

    // Blocks of 10 by 10 pixels: the same controls in the same places give the same mean
    // colours, whatever small differences the window's antialiasing has from the off-screen one.
    constexpr int kBlock = 10;
    int blocks = 0, alike = 0;
    for (int y = 0; y + kBlock <= x86.height(); y += kBlock)
        for (int x = 0; x + kBlock <= x86.width(); x += kBlock)
        {
            const auto a = arm64.meanOf(x, y, kBlock);
            const auto b = x86.meanOf(x, y, kBlock);
            ++blocks;
            if (std::abs(a[0] - b[0]) < 8 && std::abs(a[1] - b[1]) < 8 && std::abs(a[2] - b[2]) < 8)
                ++alike;
        }
    RecordProperty("alikeBlocks", std::to_string(alike) + "/" + std::to_string(blocks));
    EXPECT_EQ(alike, blocks);
}

} // namespace
