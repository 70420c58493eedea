// The About panel's sub-controller and the controller's editor operations, in-process.

#include "archlabel.h"
#include "plugaboutcontroller.h"
#include "plugcontroller.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "vstgui/lib/cviewcontainer.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Steinberg;
using namespace Steinberg::Vst;
using VSTGUI::COnOffButton;
using VSTGUI::CRect;
using VSTGUI::CTextLabel;
using VSTGUI::UIAttributes;
using About = PlugAboutController<PlugController>;

namespace
{

const TUID kAUWrapperIID = INLINE_UID(0xA3B8C6C5, 0xC0954688, 0xB0916F0B, 0xB697AA44);

// A host context that also answers as the Audio Unit wrapper.
class AUWrapperHost : public HostApplication
{
  public:
    // The caller receives a counted reference, as the interface rules demand, so the count is
    // raised before the pointer is handed out. All other ids go to the base class.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, kAUWrapperIID))
        {
            ++wrapperQueries;
            addRef();
            *obj = static_cast<IHostApplication*>(this);
            return kResultOk;
        }
        return HostApplication::queryInterface(iid, obj);
    }
    int wrapperQueries = 0;
};

struct AboutTest : ::testing::Test
{
    void SetUp() override
    {
        controller = new PlugController;
        ASSERT_EQ(controller->initialize(&host), kResultOk);
    }
    // The host is a member of the fixture and outlives this call, so the controller can still let
    // go of it in terminate. The release then gives up the reference from new.
    void TearDown() override
    {
        controller->terminate();
        controller->release();
    }

    // The caller owns the result: a test deletes it, holds it in a unique_ptr or hands it to a
    // Panel. It must be gone before TearDown, because its destructor takes it off the controller's
    // list.
    About* makeAbout()
    {
        return dynamic_cast<About*>(
            controller->createSubController("AboutController", nullptr, nullptr));
    }

    // Builds the text as version, comma, format and architecture, for example "3.1.0, VST3 "
    // followed by the label of the machine the test was built for.
    std::string expectedInfo(const char* format = "VST3") const
    {
        return std::string("3.1.0, ") + format + " " + kv::platform::architectureLabel();
    }

    HostApplication host;
    PlugController* controller = nullptr;
    UIAttributes none;
};

// The panel region as the toolkit builds it: children verified in document order, then the
// region; the region owns the sub-controller.
struct Panel
{
    // Plain pointers, because the region takes over both views in addView. Deleting the region in
    // the destructor frees them and the sub-controller.
    VSTGUI::CViewContainer* region = new VSTGUI::CViewContainer(CRect(0, 0, 200, 60));
    CTextLabel* label = new CTextLabel(CRect(0, 0, 200, 20), "placeholder");
    COnOffButton* button = new COnOffButton(CRect(0, 30, 60, 50));

    Panel(About* about, bool labelFirst, bool buttonOn)
    {
        // The value is set before the button is verified, since the sub-controller looks at it
        // while binding the view.
        button->setValue(buttonOn ? 1.f : 0.f);
        button->setListener(about);
        region->addView(labelFirst ? static_cast<VSTGUI::CView*>(label) : button);
        region->addView(labelFirst ? static_cast<VSTGUI::CView*>(button) : label);
        UIAttributes none;
        if (labelFirst)
        {
            about->verifyView(label, none, nullptr);
            about->verifyView(button, none, nullptr);
        }
        else
        {
            about->verifyView(button, none, nullptr);
            about->verifyView(label, none, nullptr);
        }
        about->verifyView(region, none, nullptr);
        region->setController(about);
    }
    ~Panel() { delete region; }

    void click()
    {
        // Inside the button, which spans x 0 to 60 and y 30 to 50. The press toggles the value and
        // notifies the listener, as a user's click would.
        VSTGUI::CPoint where(10, 40);
        button->onMouseDown(where, VSTGUI::CButtonState(VSTGUI::kLButton));
    }
};

// The name must match in full and in case, and a null name must give null too. A refused name may
// not leave an entry in the list.
TEST_F(AboutTest, SubControllerOnlyForItsName)
{
    for (const char* name : {"aboutcontroller", "About", "", static_cast<const char*>(nullptr)})
        EXPECT_EQ(controller->createSubController(name, nullptr, nullptr), nullptr);
    EXPECT_TRUE(controller->getAboutControllers().empty());
}

TEST_F(AboutTest, TextsFromVersionFormatAndArchitecture)
{
    std::unique_ptr<About> about(makeAbout());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->getPluginVersion(), "3.1.0");
    EXPECT_EQ(about->getPluginFormat(), "VST3");
    EXPECT_EQ(about->getInfoText(), expectedInfo());
    EXPECT_EQ(about->getArchitecture(), kv::platform::architectureLabel());
}

struct OpenCase
{
    const char* name;
    bool labelFirst;
    bool buttonOn;
    bool showsInfo;
};

// Lets the test framework print a failed case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const OpenCase& c)
{
    return os << c.name;
}

class AboutOpen : public AboutTest, public ::testing::WithParamInterface<OpenCase>
{
};

// The info is written when the button is bound, and only if a label is known by then. In the other
// three cases the text must be empty, so the label's placeholder has to be cleared as well.
TEST_P(AboutOpen, LabelShowsInfoOnlyWhenButtonOnAndBoundFirst)
{
    const OpenCase& c = GetParam();
    Panel panel(makeAbout(), c.labelFirst, c.buttonOn);
    EXPECT_EQ(panel.label->getText(), c.showsInfo ? expectedInfo() : "");
}

// The case names become part of the test names, where only letters, digits and underscores are
// allowed.
INSTANTIATE_TEST_SUITE_P(Order, AboutOpen,
                         ::testing::Values(OpenCase{"label_first_button_on", true, true, true},
                                           OpenCase{"label_first_button_off", true, false, false},
                                           OpenCase{"button_first_on", false, true, false},
                                           OpenCase{"button_first_off", false, false, false}),
                         [](const ::testing::TestParamInfo<OpenCase>& info)
                         { return std::string(info.param.name); });

TEST_F(AboutTest, ButtonSwitchesTheInfoOnAndOff)
{
    Panel panel(makeAbout(), true, false);
    panel.click();
    EXPECT_EQ(panel.label->getText(), expectedInfo());
    panel.click();
    EXPECT_EQ(panel.label->getText(), "");
    panel.click();
    EXPECT_EQ(panel.label->getText(), expectedInfo());
}

TEST_F(AboutTest, OtherControlsLeaveTheLabelAlone)
{
    About* about = makeAbout();
    Panel panel(about, true, true);
    // This button reports to the same sub-controller but was never verified by it. Its value is
    // off, so the label would be cleared if the sender weren't checked.
    COnOffButton other(CRect(0, 0, 10, 10), about);
    other.setValue(0.f);
    about->valueChanged(&other);
    EXPECT_EQ(panel.label->getText(), expectedInfo());
}

// Binding the label doesn't look at the button, so an already lit button shows nothing at first.
// It takes a switch to off and one back to on before the text appears.
TEST_F(AboutTest, ButtonFirstThenLabelStaysEmptyUntilNextChange)
{
    Panel panel(makeAbout(), false, true);
    EXPECT_EQ(panel.label->getText(), "");
    panel.click(); // off
    EXPECT_EQ(panel.label->getText(), "");
    panel.click(); // on
    EXPECT_EQ(panel.label->getText(), expectedInfo());
}

TEST_F(AboutTest, ClosingThePanelRemovesTheControllerWithoutTouchingDeadViews)
{
    for (int i = 0; i < 3; ++i)
    {
        {
            // The end of this scope deletes the region with its views and the sub-controller. The
            // sub-controller must leave the list and may not use views that are already destroyed.
            // Three rounds show that nothing piles up.
            Panel panel(makeAbout(), true, true);
            ASSERT_EQ(controller->getAboutControllers().size(), 1u);
        }
        EXPECT_TRUE(controller->getAboutControllers().empty());
    }
}

// Here nobody owns the sub-controller, so the test deletes each view by hand while it still lives.
// Its pointer to a view has to become null with the view, or the next button change would write to
// freed memory.
TEST_F(AboutTest, ViewsGoingFirstAreUnbound)
{
    About* about = makeAbout();
    auto* label = new CTextLabel(CRect(0, 0, 10, 10));
    auto* button = new COnOffButton(CRect(0, 0, 10, 10));
    about->verifyView(label, none, nullptr);
    about->verifyView(button, none, nullptr);
    delete label;
    EXPECT_EQ(about->getInfoLabel(), nullptr);
    button->setValue(1.f);
    button->valueChanged(); // no label to write to
    delete button;
    EXPECT_EQ(about->getInfoButton(), nullptr);
    delete about;
    EXPECT_TRUE(controller->getAboutControllers().empty());
}

TEST_F(AboutTest, ControllerGoingFirstLeavesNoListenerBehind)
{
    // No listener is set by the test, so verifyView itself must have registered the sub-controller
    // with the button. Its destructor has to undo that.
    About* about = makeAbout();
    CTextLabel label(CRect(0, 0, 10, 10));
    COnOffButton button(CRect(0, 0, 10, 10));
    about->verifyView(&label, none, nullptr);
    about->verifyView(&button, none, nullptr);
    delete about;
    button.setValue(1.f);
    button.valueChanged(); // must not reach the deleted controller
    EXPECT_EQ(label.getText(), "");
}

TEST_F(AboutTest, LaterLabelReplacesTheEarlierOne)
{
    About* about = makeAbout();
    auto* first = new CTextLabel(CRect(0, 0, 10, 10));
    CTextLabel second(CRect(0, 0, 10, 10));
    COnOffButton button(CRect(0, 0, 10, 10));
    about->verifyView(first, none, nullptr);
    about->verifyView(&second, none, nullptr);
    about->verifyView(&button, none, nullptr);
    // Deleting the replaced label must not clear the binding to the second one either, which the
    // text check below would reveal.
    delete first; // the controller no longer watches it
    button.setValue(1.f);
    button.valueChanged();
    EXPECT_EQ(second.getText(), expectedInfo());
    delete about;
}

TEST_F(AboutTest, TwoSubControllersListedInCreationOrder)
{
    About* first = makeAbout();
    About* second = makeAbout();
    ASSERT_EQ(controller->getAboutControllers().size(), 2u);
    EXPECT_EQ(controller->getAboutControllers()[0], first);
    EXPECT_EQ(controller->getAboutControllers()[1], second);
    delete first;
    ASSERT_EQ(controller->getAboutControllers().size(), 1u);
    EXPECT_EQ(controller->getAboutControllers()[0], second);
    // The pointer is stale by now, so the call may compare it with the entries but not follow it.
    controller->removeAboutController(first); // absent: nothing happens
    EXPECT_EQ(controller->getAboutControllers().size(), 1u);
    delete second;
}

TEST(AboutFormat, AUWrapperHostGivesAU)
{
    AUWrapperHost host;
    auto* controller = new PlugController;
    controller->initialize(&host);
    std::unique_ptr<About> about(
        dynamic_cast<About*>(controller->createSubController("AboutController", nullptr, nullptr)));
    EXPECT_EQ(about->getPluginFormat(), "AU");
    // One query for one sub-controller: creating it and asking for the format must not query the
    // host again.
    EXPECT_EQ(host.wrapperQueries, 1);
    // The sub-controller refers to its controller, so it goes before terminate and release. The
    // host was declared first and outlives both.
    about.reset();
    controller->terminate();
    controller->release();
}

// Without initialize there is no host to ask, and the format falls back to VST3. As nothing was
// initialized, terminate isn't called either.
TEST(AboutFormat, NoHostContextGivesVST3)
{
    auto* controller = new PlugController;
    std::unique_ptr<About> about(
        dynamic_cast<About*>(controller->createSubController("AboutController", nullptr, nullptr)));
    EXPECT_EQ(about->getPluginFormat(), "VST3");
    about.reset();
    controller->release();
}

TEST_F(AboutTest, CreateViewOnlyForEditor)
{
    // The mode is static and shared by all controllers in the process, so it is set to a known
    // value first. Refused names must leave it circular, while creating the editor switches it to
    // linear.
    controller->setKnobMode(kCircularMode);
    for (const char* name : {"Editor", "view", "", static_cast<const char*>(nullptr)})
        EXPECT_EQ(controller->createView(name), nullptr) << (name ? name : "null");
    EXPECT_EQ(EditController::getHostKnobMode(), kCircularMode);

    IPlugView* first = controller->createView("editor");
    IPlugView* second = controller->createView("editor");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Every call makes a new view with a reference of its own, so each is released separately
    // below.
    EXPECT_NE(first, second);
    EXPECT_EQ(EditController::getHostKnobMode(), kLinearMode);
    EXPECT_NE(dynamic_cast<VSTGUI::VST3Editor*>(first), nullptr);
    first->release();
    second->release();
}

} // namespace
