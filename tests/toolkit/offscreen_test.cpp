// The view tree drawn into memory: the pixels show what each control paints.

#include "vstgui/lib/cframe.h"
#include "vstgui/lib/coffscreenimage.h"
#include "vstgui/lib/controls/conoffbutton.h"
#include "vstgui/lib/controls/cslider.h"
#include "vstgui/uidescription/uidescription.h"

#include <gtest/gtest.h>

#include <memory>

using namespace VSTGUI;

namespace
{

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
        ASSERT_TRUE(description->parse());
        frame = std::make_unique<CFrame>(CRect(0, 0, 300, 200));
        CView* root = description->createView("view", nullptr);
        ASSERT_NE(root, nullptr);
        frame->addView(root);
        auto* container = dynamic_cast<CViewContainer*>(root);
        slider = dynamic_cast<CSliderBase*>(container->getView(0));
        button = dynamic_cast<COnOffButton*>(container->getView(2));
        slider->setValueNormalized(0.5f);
    }

    void expectPixels(const COffscreenImage& image, std::initializer_list<Probe> probes)
    {
        for (const auto& p : probes)
        {
            const CColor c = image.getPixel(p.x, p.y);
            EXPECT_EQ(colorToString(c), colorToString(p.expected)) << p.what;
        }
    }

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
    slider->setValueNormalized(1.f);
    button->setValue(1.f);
    COffscreenImage image(*frame);
    expectPixels(image, {{"filled past the old handle", 180, 30, kFill},
                         {"handle at the right end", 210, 30, kGrip},
                         {"button on", 40, 70, kLit}});
}

TEST_F(Offscreen, HiddenViewsAreNotDrawn)
{
    button->setVisible(false);
    COffscreenImage image(*frame);
    expectPixels(image, {{"backdrop where the button was", 40, 70, kBackdrop}});
}

} // namespace
