// The view tree drawn into memory: the pixels show what each control paints.

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cframe.h"
#include "vstgui/lib/coffscreenimage.h"
#include "vstgui/lib/controls/conoffbutton.h"
#include "vstgui/lib/controls/cslider.h"
#include "vstgui/uidescription/uidescription.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace VSTGUI;

namespace
{

// Renders view trees into a COffscreenImage and compares single pixels with expected colours. The
// Offscreen fixture builds its tree from a description file and keeps pointers to the slider and
// button in it; each Probe then names a point in image pixels and the colour due there. An image
// keeps the state the frame had when it was constructed, so tests change values, visibility or
// scale first and take the picture afterwards. Edge and arc tests draw small views of their own
// and need no description.
struct Probe
{
    const char* what;
    int x;
    int y;
    CColor expected;
};

class Offscreen : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        description = std::make_unique<UIDescription>(std::string(KV_TOOLKIT_TEST_RESOURCES) +
                                                      "/test.uidesc");
        // A fatal failure in SetUp makes GoogleTest skip the test body, which would otherwise use
        // a missing tree.
        ASSERT_TRUE(description->parse());
        frame = std::make_unique<CFrame>(CRect(0, 0, 300, 200));
        CView* root = description->createView("view", nullptr);
        ASSERT_NE(root, nullptr);
        frame->addView(root);
        auto* container = dynamic_cast<CViewContainer*>(root);
        // The indexes follow the order of the children in test.uidesc, so reordering views there
        // breaks these lookups.
        slider = dynamic_cast<CSliderBase*>(container->getView(0));
        button = dynamic_cast<COnOffButton*>(container->getView(2));
        slider->setValueNormalized(0.5f);
    }

    void expectPixels(const COffscreenImage& image, std::initializer_list<Probe> probes)
    {
        for (const auto& p : probes)
        {
            const CColor c = image.getPixel(p.x, p.y);
            // Compared as text so that a failure prints both colours readably.
            EXPECT_EQ(colorToString(c), colorToString(p.expected)) << p.what;
        }
    }

    // Declared before the frame and so destroyed after it: the views go while the description they
    // came from still exists. The two control pointers below own nothing.
    std::unique_ptr<UIDescription> description;
    std::unique_ptr<CFrame> frame;
    CSliderBase* slider = nullptr;
    COnOffButton* button = nullptr;
};

const CColor kBackdrop{200, 30, 30, 255};
const CColor kTrack{30, 30, 200, 255};
const CColor kFill{30, 200, 200, 255};
const CColor kGrip{240, 240, 0, 255};
const CColor kLit{0, 210, 0, 255};
const CColor kUnlit{64, 64, 64, 255};

TEST_F(Offscreen, ControlsPaintTheirParts)
{
    COffscreenImage image(*frame);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 300);
    EXPECT_EQ(image.getHeight(), 200);
    // Slider at x 20..220, handle at 110..130 for value 0.5.
    expectPixels(image, {{"backdrop", 5, 5, kBackdrop},
                         {"filled part left of the handle", 60, 30, kFill},
                         {"handle", 120, 30, kGrip},
                         {"track right of the handle", 180, 30, kTrack},
                         {"button off", 40, 70, kUnlit}});
    EXPECT_TRUE(image.writePNG(std::string(KV_TEST_OUTPUT_DIR) + "/offscreen_test.png"));
}

TEST_F(Offscreen, ValueChangesShowInTheNextPicture)
{
    // At 1 the handle has moved its full 180 units to x 200..220, so x 180, which was track at
    // 0.5, is now filled and x 210 lies on the handle.
    slider->setValueNormalized(1.f);
    button->setValue(1.f);
    COffscreenImage image(*frame);
    expectPixels(image, {{"filled past the old handle", 180, 30, kFill},
                         {"handle at the right end", 210, 30, kGrip},
                         {"button on", 40, 70, kLit}});
}

TEST_F(Offscreen, PictureAtAScaleKeepsTheLayout)
{
    frame->setScaleFactor(2.0);
    COffscreenImage image(*frame);
    EXPECT_EQ(image.getWidth(), 600);
    EXPECT_EQ(image.getHeight(), 400);
    // The points of the first test with both coordinates doubled: (60, 30) becomes (120, 60).
    expectPixels(image, {{"backdrop", 10, 10, kBackdrop},
                         {"filled part left of the handle", 120, 60, kFill},
                         {"handle", 240, 60, kGrip},
                         {"track right of the handle", 360, 60, kTrack},
                         {"button off", 80, 140, kUnlit}});
}

// A bar whose left edge lies half-way into a pixel at scale 1.
struct HalfPixelBar : CView
{
    HalfPixelBar() : CView(CRect(10, 10, 40, 40)) {}
    void draw(CDrawContext* context) override
    {
        context->setFillColor({255, 255, 255, 255});
        // The left edge covers half of pixel 20 at scale 1 and lands on 41 at scale 2. The view
        // itself starts at x 10, so pixel 19 shows the bare background for comparison.
        context->drawRect(CRect(20.5, 10, 40, 40), kDrawFilled);
    }
};

TEST(OffscreenScale, EdgesAreDrawnAtTheScaleNotStretched)
{
    CFrame frame(CRect(0, 0, 50, 50));
    frame.addView(new HalfPixelBar);
    const COffscreenImage one(frame);
    frame.setScaleFactor(2.0);
    const COffscreenImage two(frame);
    const CColor white{255, 255, 255, 255};
    // At 1.0 the edge pixel is half covered.
    EXPECT_NE(colorToString(one.getPixel(20, 20)), colorToString(white));
    EXPECT_NE(colorToString(one.getPixel(20, 20)), colorToString(one.getPixel(19, 20)));
    // At 2.0 the same edge falls on a pixel boundary: no blended pixel, where a stretched copy
    // of the picture at 1.0 would have two.
    EXPECT_EQ(colorToString(two.getPixel(41, 40)), colorToString(white));
    EXPECT_EQ(colorToString(two.getPixel(40, 40)), colorToString(one.getPixel(19, 20)));
}

// A knob's value arc, on an ellipse so that a circle's formula cannot pass for it: from the
// bottom left (135 degrees clockwise from three o'clock) through the top to the right.
constexpr double kPi = 3.14159265358979323846;

struct ArcView : CView
{
    // The end is written as 2.1 pi, not 0.1 pi, so that it stays greater than the start while the
    // arc runs on through three o'clock.
    static constexpr double kStart = 0.75 * kPi, kEnd = 2.1 * kPi;
    static inline const CRect kEllipse{20, 20, 120, 80};
    ArcView() : CView(CRect(0, 0, 140, 100)) {}
    void draw(CDrawContext* context) override
    {
        context->setFrameColor(kLit);
        // Two units on either side of the ellipse, enough that a probe rounded down to a whole
        // pixel still hits full colour.
        context->setLineWidth(4);
        context->drawArc(kEllipse, kStart, kEnd);
    }
};

TEST(OffscreenArc, IsDrawnOnItsEllipseBetweenItsEnds)
{
    CFrame frame(CRect(0, 0, 140, 100));
    frame.addView(new ArcView);
    const COffscreenImage image(frame);
    // Turns an angle into the pixel on the ellipse, with half axes 50 and 30: pi gives (20, 50).
    // As y grows downward, rising angles run clockwise.
    const auto pixelAt = [&](double angle)
    {
        const CRect& e = ArcView::kEllipse;
        return colorToString(
            image.getPixel(static_cast<int>(e.left + e.getWidth() / 2 * (1 + std::cos(angle))),
                           static_cast<int>(e.top + e.getHeight() / 2 * (1 + std::sin(angle)))));
    };
    for (double angle : {0.8 * kPi, kPi, 1.25 * kPi, 1.5 * kPi, 1.75 * kPi, 2 * kPi, 2.05 * kPi})
        EXPECT_EQ(pixelAt(angle), colorToString(kLit)) << "on the arc at " << angle / kPi << " pi";
    // The ellipse's centre must stay unpainted, so it serves as the background colour; the check
    // below it keeps a filled shape from passing.
    const std::string backdrop = colorToString(image.getPixel(70, 50));
    EXPECT_NE(backdrop, colorToString(kLit));
    // 0.65 pi lies just before the start at 0.75 pi, and 2.2 pi just after the end at 2.1 pi.
    for (double angle : {0.25 * kPi, 0.5 * kPi, 0.65 * kPi, 2.2 * kPi})
        EXPECT_EQ(pixelAt(angle), backdrop) << "past the arc's ends at " << angle / kPi << " pi";
}

TEST_F(Offscreen, HiddenViewsAreNotDrawn)
{
    button->setVisible(false);
    COffscreenImage image(*frame);
    expectPixels(image, {{"backdrop where the button was", 40, 70, kBackdrop}});
}

} // namespace
