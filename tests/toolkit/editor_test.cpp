// The VST 3 editor without a window: template size, platform types, parameter binding both
// ways, sub-controllers from the delegate, and its picture.

#include "testcontroller.h"
#include "viewtree.h"

#include "componenthandler.h"

#include "vstgui/lib/controls/cknob.h"
#include "vstgui/lib/controls/conoffbutton.h"
#include "vstgui/lib/controls/cslider.h"
#include "vstgui/lib/coffscreenimage.h"
#include "vstgui/lib/controls/ctextlabel.h"
#include "vstgui/uidescription/uiviewfactory.h"
#include "vstgui/vstguiinit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <tuple>

using namespace VSTGUI;
using namespace Steinberg;
using Kind = kvhost::ComponentHandler::Kind;

namespace
{

using kvtest::findView;

// The fixture owns one reference each to the controller, the handler and the editor, all made anew
// for each test. The editor starts unopened, so a test that needs views calls open() itself. No
// window or run loop exists: tests feed mouse, key and timer events straight into the frame or the
// editor and read the outcome from the handler's list of edits.
class EditorTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The override is a process-wide setting, which is why TearDown sets it again after the
        // test. It comes before the editor so that "test.uidesc" can be found whenever the editor
        // looks for it.
        setResourcePathOverride(KV_TOOLKIT_TEST_RESOURCES);
        controller = new kvtest::TestController;
        controller->initialize(nullptr);
        handler = new kvhost::ComponentHandler;
        controller->setComponentHandler(handler);
        editor = new VST3Editor(controller, "view", "test.uidesc");
    }
    void TearDown() override
    {
        // The editor goes first because it holds a reference to the controller. It may already be
        // null: HoldsTheControllerForItsWholeLife releases it itself, and a second release here
        // would touch a freed object.
        if (editor)
            editor->release();
        controller->terminate();
        controller->release();
        handler->release();
        setResourcePathOverride("");
    }

    // Raw pointers to reference-counted objects: each starts with the one reference that `new`
    // gives, and TearDown hands it back with release(), never with delete.
    kvtest::TestController* controller = nullptr;
    kvhost::ComponentHandler* handler = nullptr;
    VST3Editor* editor = nullptr;
};

// The editor is not opened here, because a host asks for the size before it attaches the view. The
// 300 by 200 is the template's size at factor one, which the scale cases below multiply.
TEST_F(EditorTest, SizeComesFromTheTemplate)
{
    ViewRect rect;
    ASSERT_EQ(editor->getSize(&rect), kResultTrue);
    EXPECT_EQ(rect.getWidth(), 300);
    EXPECT_EQ(rect.getHeight(), 200);
}

TEST_F(EditorTest, OnlyX11EmbeddingIsSupported)
{
    EXPECT_EQ(editor->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_EQ(editor->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
    EXPECT_EQ(editor->isPlatformTypeSupported(kPlatformTypeNSView), kResultFalse);
    EXPECT_EQ(editor->isPlatformTypeSupported(nullptr), kResultFalse);
    // Its address serves as a parent handle that is not null, so the refusals below come from the
    // platform type or the lack of a plug frame and not from a null parent.
    int dummyWindow = 0;
    EXPECT_EQ(editor->attached(&dummyWindow, kPlatformTypeHWND), kResultFalse);
    EXPECT_EQ(editor->getFrame(), nullptr);
    // Without a plug frame there is no run loop to work on.
    EXPECT_EQ(editor->attached(&dummyWindow, kPlatformTypeX11EmbedWindowID), kResultFalse);
    // A refused attach must leave no frame behind, or the editor would count as open without a
    // window.
    EXPECT_EQ(editor->getFrame(), nullptr);
}

// The count is read through release(), which returns the references that remain. With the
// fixture's and the editor's references the difference must be exactly one once the editor is
// gone.
TEST_F(EditorTest, HoldsTheControllerForItsWholeLife)
{
    // This addRef only pairs with the release on the next line: together they leave the count as
    // it was and reveal it.
    controller->addRef();
    const uint32 withEditor = controller->release();
    editor->release();
    // Nulled so that TearDown does not release the editor a second time.
    editor = nullptr;
    controller->addRef();
    EXPECT_EQ(controller->release(), withEditor - 1);
}

// Opening builds the views from the template, gives each bound control its parameter's value (gain
// 0.5, cutoff 0.25) and asks the delegate once for the sub-controller named "Panel". Closing must
// free that panel again, which the count of living panels shows.
TEST_F(EditorTest, OpenShowsParameterValuesAndAsksForSubControllers)
{
    ASSERT_TRUE(editor->open());
    EXPECT_EQ(controller->opened, 1);
    EXPECT_EQ(controller->askedFor, std::vector<std::string>{"Panel"});
    EXPECT_EQ(controller->panelsAlive, 1);
    CView* root = editor->getFrame()->getView(0);
    EXPECT_FLOAT_EQ(findView<CSliderBase>(root)->getValueNormalized(), 0.5f);
    EXPECT_FLOAT_EQ(findView<CKnob>(root)->getValueNormalized(), 0.25f);
    auto* display = findView<CParamDisplay>(root);
    // findView matches derived classes too, and CTextLabel derives from CParamDisplay. If a static
    // label came first in the template, its text would be compared here instead of the parameter's
    // value.
    ASSERT_EQ(dynamic_cast<CTextLabel*>(display), nullptr);
    EXPECT_EQ(display->getDisplayText(), "0.5000");

    editor->close();
    EXPECT_EQ(controller->closed, 1);
    EXPECT_EQ(controller->panelsAlive, 0);
}

// The slider's pixels give the expected values: 18 pixels move it by 0.1, so the handle travels
// 180 pixels over the whole range. From 0.5 the moves from 115 to 133 and on to 151 give 0.6 and
// 0.7.
TEST_F(EditorTest, DragBecomesOneEditGesture)
{
    ASSERT_TRUE(editor->open());
    CFrame* frame = editor->getFrame();
    auto* slider = findView<CSliderBase>(frame->getView(0));
    slider->setSliderMode(SliderModes::find("touch"));
    // Handle at value 0.5: x 110..130.
    frame->platformMouseDown(CPoint(115, 30), CButtonState(kLButton));
    frame->platformMouseMoved(CPoint(133, 30), CButtonState(kLButton));
    frame->platformMouseMoved(CPoint(151, 30), CButtonState(kLButton));
    frame->platformMouseUp(CPoint(151, 30), CButtonState(kLButton));

    const auto& edits = handler->edits;
    // Begin, one Perform for each move, End. The press falls on the handle away from its centre
    // and must not make the value jump, which would add a fifth entry.
    ASSERT_EQ(edits.size(), 4u);
    EXPECT_EQ(edits.front().kind, Kind::Begin);
    EXPECT_EQ(edits[1].kind, Kind::Perform);
    EXPECT_NEAR(edits[1].value, 0.6, 1e-5);
    EXPECT_NEAR(edits[2].value, 0.7, 1e-5);
    EXPECT_EQ(edits.back().kind, Kind::End);
    for (const auto& e : edits)
        EXPECT_EQ(e.id, kvtest::kGain);
    EXPECT_NEAR(controller->getParamNormalized(kvtest::kGain), 0.7, 1e-5);
    // The value display of the same parameter follows at once.
    EXPECT_EQ(findView<CParamDisplay>(frame->getView(0))->getDisplayText(), "0.7000");
}

// Only the press is sent, never a release: the button must begin, perform and end its edit within
// the mouse-down, so that the host is not left with an open gesture.
TEST_F(EditorTest, ButtonClickIsACompleteEdit)
{
    ASSERT_TRUE(editor->open());
    editor->getFrame()->platformMouseDown(CPoint(40, 70), CButtonState(kLButton));
    const auto& edits = handler->edits;
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_EQ(edits[0].kind, Kind::Begin);
    EXPECT_EQ(edits[1].kind, Kind::Perform);
    EXPECT_EQ(edits[1].value, 1.0);
    EXPECT_EQ(edits[2].kind, Kind::End);
    EXPECT_EQ(edits[1].id, kvtest::kEnable);
}

TEST_F(EditorTest, ControlsInsideARegionReportToItsController)
{
    ASSERT_TRUE(editor->open());
    editor->getFrame()->platformMouseDown(CPoint(240, 140), CButtonState(kLButton));
    EXPECT_TRUE(handler->edits.empty());
    // Index 4 is the fifth child of the template's root and must be the region that carries the
    // panel controller. Inserting or reordering views in test.uidesc before it breaks this lookup.
    auto* region = dynamic_cast<CViewContainer*>(
        dynamic_cast<CViewContainer*>(editor->getFrame()->getView(0))->getView(4));
    auto* panel = dynamic_cast<kvtest::PanelController*>(region->getController());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->valueChanges, 1);
}

TEST_F(EditorTest, HostSideChangeMovesTheControlsAtTheNextTick)
{
    ASSERT_TRUE(editor->open());
    CFrame* frame = editor->getFrame();
    controller->setParamNormalized(kvtest::kCutoff, 0.9);
    controller->setParamNormalized(kvtest::kGain, 0.1);
    // With no run loop there is no timer to fire, so the tick that carries pending parameter
    // changes to the controls is made by hand.
    frame->onTimer();
    EXPECT_FLOAT_EQ(findView<CKnob>(frame->getView(0))->getValueNormalized(), 0.9f);
    EXPECT_FLOAT_EQ(findView<CSliderBase>(frame->getView(0))->getValueNormalized(), 0.1f);
    EXPECT_EQ(findView<CParamDisplay>(frame->getView(0))->getDisplayText(), "0.1000");
    EXPECT_TRUE(handler->edits.empty()) << "a host-side change is not echoed to the host";
}

TEST_F(EditorTest, HostKeysGoToTheClickedControl)
{
    constexpr int16 kHostKeyUp = 12;
    constexpr int16 kHostShift = 1;
    ASSERT_TRUE(editor->open());
    EXPECT_EQ(editor->onKeyDown(0, kHostKeyUp, 0), kResultFalse) << "nothing has the focus";
    CFrame* frame = editor->getFrame();
    frame->platformMouseDown(CPoint(130, 90), CButtonState(kLButton));
    frame->platformMouseUp(CPoint(130, 90), CButtonState(kLButton));
    // Read after the click, and the edits are cleared next, so that whatever the click itself did
    // counts neither in the value nor in the number of edits.
    const float before = findView<CKnob>(frame->getView(0))->getValueNormalized();
    handler->edits.clear();
    EXPECT_EQ(editor->onKeyDown(0, kHostKeyUp, 0), kResultTrue);
    EXPECT_EQ(editor->onKeyDown(0, kHostKeyUp, kHostShift), kResultTrue);
    // The plain key and the one with Shift together add 0.11, so a knob at 0.25 would end at 0.36.
    // Each key press is a gesture of its own, Begin, Perform and End, hence six edits for two
    // keys.
    EXPECT_NEAR(controller->getParamNormalized(kvtest::kCutoff), before + 0.11, 1e-5);
    ASSERT_EQ(handler->edits.size(), 6u);
    EXPECT_EQ(handler->edits[0].kind, Kind::Begin);
    EXPECT_EQ(handler->edits[5].kind, Kind::End);
    // A false result tells the host that the key was not used, so it can still act on it, for
    // instance as a shortcut.
    EXPECT_EQ(editor->onKeyDown('a', 0, 0), kResultFalse);
}

TEST_F(EditorTest, FindsTheParameterUnderAPoint)
{
    FUnknownPtr<Vst::IParameterFinder> finder(static_cast<IPlugView*>(editor));
    ASSERT_TRUE(finder);
    // A start value that no parameter found here has, so a successful call that failed to write
    // the id would show up in the comparison.
    Vst::ParamID id = 99;
    EXPECT_EQ(finder->findParameter(50, 30, id), kResultFalse) << "not open yet";
    ASSERT_TRUE(editor->open());
    EXPECT_EQ(finder->findParameter(50, 30, id), kResultTrue);
    EXPECT_EQ(id, kvtest::kGain);
    EXPECT_EQ(finder->findParameter(130, 90, id), kResultTrue);
    EXPECT_EQ(id, kvtest::kCutoff);
    // The panel's button reports to its own controller, not to a parameter.
    EXPECT_EQ(finder->findParameter(240, 140, id), kResultFalse);
    EXPECT_EQ(finder->findParameter(5, 5, id), kResultFalse);
}

TEST_F(EditorTest, SnapshotInterfaceWritesAPicture)
{
    FUnknownPtr<IEditorSnapshot> snapshot(static_cast<IPlugView*>(editor));
    ASSERT_TRUE(snapshot);
    const std::string path = std::string(KV_TEST_OUTPUT_DIR) + "/editor_snapshot.png";
    // A picture left by an earlier run would otherwise satisfy the check even if nothing was
    // written this time.
    std::remove(path.c_str());
    EXPECT_EQ(snapshot->writePNG(path.c_str()), kResultTrue);
    std::ifstream png(path, std::ios::binary);
    char magic[4] = {};
    png.read(magic, 4);
    // A PNG file starts with a byte that is not text, followed by the letters "PNG", so the
    // comparison skips the first byte. If the file cannot be read, the zeroed array makes it fail.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_EQ(editor->getFrame(), nullptr) << "opened only for the picture";
    EXPECT_EQ(controller->panelsAlive, 0);
}

// Width and height are the template's 300 by 200 times the factor: 1.25 gives 375 by 250. They are
// written out so the test does not repeat the editor's own calculation.
struct ScaleCase
{
    float factor;
    int32 width;
    int32 height;
};

// EditorTest already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base and make the class ambiguous.
class EditorScale : public EditorTest, public ::testing::WithParamInterface<ScaleCase>
{
};

TEST_P(EditorScale, SizeAndPictureFollowTheFactor)
{
    const ScaleCase& c = GetParam();
    FUnknownPtr<IPlugViewContentScaleSupport> scaling(static_cast<IPlugView*>(editor));
    ASSERT_TRUE(scaling);
    // Set before open(), so the size must already follow the factor while there is no frame, and
    // the frame built later must take the factor over.
    EXPECT_EQ(scaling->setContentScaleFactor(c.factor), kResultTrue);
    ViewRect rect;
    ASSERT_EQ(editor->getSize(&rect), kResultTrue);
    EXPECT_EQ(rect.getWidth(), c.width);
    EXPECT_EQ(rect.getHeight(), c.height);
    ASSERT_TRUE(editor->open());
    COffscreenImage picture(*editor->getFrame());
    EXPECT_EQ(picture.getWidth(), c.width);
    EXPECT_EQ(picture.getHeight(), c.height);
    // The views keep their own units: the parameter under a point of the window is found at the
    // window's pixels times the factor.
    Vst::ParamID id = 99;
    // The cast drops fractions: at 1.25 the point (162.5, 112.5) becomes (162, 112), which is
    // still well inside the knob.
    EXPECT_EQ(editor->findParameter(static_cast<int32>(130 * c.factor),
                                    static_cast<int32>(90 * c.factor), id),
              kResultTrue);
    EXPECT_EQ(id, kvtest::kCutoff);
}

INSTANTIATE_TEST_SUITE_P(Factors, EditorScale,
                         ::testing::Values(ScaleCase{1.f, 300, 200}, ScaleCase{1.25f, 375, 250},
                                           ScaleCase{1.5f, 450, 300}, ScaleCase{2.f, 600, 400},
                                           ScaleCase{4.f, 1200, 800}));

TEST_F(EditorTest, BadScaleFactorsAreRefusedAndChangeNothing)
{
    // A good factor other than one comes first, so that a refused call which fell back to one
    // would show as a width of 300 instead of 450.
    ASSERT_EQ(editor->setContentScaleFactor(1.5f), kResultTrue);
    ASSERT_TRUE(editor->open());
    // Zero, negative, not a number, infinite and too large. NaN compares false with everything, so
    // a check that only rejects values below or above the limits would let it through.
    for (float bad : {0.f, -1.f, std::nanf(""), INFINITY, -INFINITY, 9.f})
    {
        EXPECT_EQ(editor->setContentScaleFactor(bad), kInvalidArgument) << bad;
        ViewRect rect;
        editor->getSize(&rect);
        EXPECT_EQ(rect.getWidth(), 450) << bad;
        EXPECT_EQ(editor->getFrame()->getScaleFactor(), 1.5) << bad;
    }
}

TEST_F(EditorTest, WithoutAFactorTheEditorStaysAtOne)
{
    ASSERT_TRUE(editor->open());
    EXPECT_EQ(editor->getFrame()->getScaleFactor(), 1.0);
    EXPECT_EQ(COffscreenImage(*editor->getFrame()).getWidth(), 300);
}

TEST_F(EditorTest, DefaultGestureGoesToTheParametersOwnDefault)
{
    ASSERT_TRUE(editor->open());
    CFrame* frame = editor->getFrame();
    CView* root = frame->getView(0);
    // The knob names no default: its parameter's (0.25, not a control's own 0.5) counts. The
    // slider's description says 0.8, which wins over its parameter's 0.5.
    controller->setParamNormalized(kvtest::kGain, 0.9);
    // Both parameters are moved away from the values expected below, and the tick passes them to
    // the controls, so that each reset is a real change and not a match by chance.
    controller->setParamNormalized(kvtest::kCutoff, 0.1);
    frame->onTimer();
    for (auto [where, id, expected] :
         {std::tuple<CPoint, Vst::ParamID, double>{{60, 30}, kvtest::kGain, 0.8},
          {{130, 90}, kvtest::kCutoff, 0.25}})
    {
        handler->edits.clear();
        // Control with the left button is the gesture for going back to the default. It must reach
        // the host as one complete edit, just like a drag.
        frame->platformMouseDown(where, CButtonState(kLButton | kControl));
        frame->platformMouseUp(where, CButtonState(kLButton | kControl));
        ASSERT_EQ(handler->edits.size(), 3u) << id;
        EXPECT_EQ(handler->edits[0].kind, Kind::Begin);
        EXPECT_EQ(handler->edits[1].id, id);
        EXPECT_NEAR(handler->edits[1].value, expected, 1e-6);
        EXPECT_EQ(handler->edits[2].kind, Kind::End);
        EXPECT_NEAR(controller->getParamNormalized(id), expected, 1e-6);
    }
    EXPECT_FLOAT_EQ(findView<CSliderBase>(root)->getDefaultValue(), 0.8f);
    EXPECT_FLOAT_EQ(findView<CKnob>(root)->getDefaultValue(), 0.25f);
}

// Keys as a host forwards them to the editor.
void hostType(IPlugView* view, const std::string& text)
{
    // Each character goes out with no key code and no modifiers, and the results are ignored. Keys
    // without a character, such as Return, are sent by the test itself.
    for (char c : text)
        view->onKeyDown(static_cast<char16>(c), 0, 0);
}

TEST_F(EditorTest, TypedValueIsReadByTheControllerAndEditedOnce)
{
    constexpr int16 kHostKeyReturn = 4;
    ASSERT_TRUE(editor->open());
    CFrame* frame = editor->getFrame();
    // The double click opens the value display's text field, which then takes the keys that the
    // host forwards to the editor.
    frame->platformMouseDown(CPoint(260, 30), CButtonState(kLButton | kDoubleClick));
    hostType(editor, "0.3");
    EXPECT_EQ(editor->onKeyDown(0, kHostKeyReturn, 0), kResultTrue);

    Vst::String128 typed{'0', '.', '3', 0};
    Vst::ParamValue expected = -1;
    // The expected value comes from the controller's own reading of the same text, so the test
    // holds whatever unit or range the parameter has.
    ASSERT_EQ(controller->getParamValueByString(kvtest::kGain, typed, expected), kResultTrue);
    const auto& edits = handler->edits;
    // Typing must not edit anything by itself: the three characters leave no trace, and Return
    // makes the single gesture.
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_EQ(edits[0].kind, Kind::Begin);
    EXPECT_EQ(edits[1].kind, Kind::Perform);
    EXPECT_NEAR(edits[1].value, expected, 1e-7);
    EXPECT_EQ(edits[2].kind, Kind::End);
    for (const auto& e : edits)
        EXPECT_EQ(e.id, kvtest::kGain);
    // The slider bound to the same parameter follows at once.
    EXPECT_NEAR(findView<CSliderBase>(frame->getView(0))->getValueNormalized(), expected, 1e-6);
    EXPECT_EQ(frame->getFocusView(), nullptr) << "the field has closed";
}

// A delegate that fails while the editor is being built, and when asked for a parameter.
class ThrowingController : public kvtest::TestController
{
  public:
    VSTGUI::IController* createSubController(UTF8StringPtr, const IUIDescription*,
                                             VST3Editor*) override
    {
        throw std::runtime_error("no sub-controller today");
    }
    bool findParameter(const CPoint&, Vst::ParamID&, VST3Editor*) override
    {
        throw std::bad_alloc();
    }
};

TEST(EditorFailures, NothingThrownReachesTheHost)
{
    setResourcePathOverride(KV_TOOLKIT_TEST_RESOURCES);
    auto* controller = new ThrowingController;
    controller->initialize(nullptr);
    auto* editor = new VST3Editor(controller, "view", "test.uidesc");
    // writePNG has to open the editor for the picture, and that asks the delegate for the
    // sub-controller, which throws. The exception must end as an error code, because the host
    // calls through a binary interface that exceptions may not cross.
    EXPECT_EQ(editor->writePNG("/dev/null"), kInternalError);
    EXPECT_EQ(editor->getFrame(), nullptr) << "the half-built editor is closed";
    EXPECT_EQ(controller->panelsAlive, 0);
    EXPECT_EQ(editor->setContentScaleFactor(2.f), kResultTrue) << "no frame to fail";
    Vst::ParamID id = 0;
    EXPECT_EQ(editor->findParameter(5, 5, id), kResultFalse);
    editor->release();
    controller->terminate();
    controller->release();
    setResourcePathOverride("");
}

// A view class whose construction fails part-way through building a template.
struct FailingCreator : IViewCreator
{
    // This name ties the creator to the template in TemplateBuiltHalfWayIsFreed: the class
    // attribute there must match it, or the failing create() is never called.
    const char* getViewName() const override { return "FailingView"; }
    const char* getBaseViewName() const override { return "CView"; }
    CView* create(const UIAttributes&, const IUIDescription*) const override
    {
        throw std::bad_alloc();
    }
    std::vector<std::string> getAttributeNames() const override { return {}; }
    bool apply(CView*, const std::string&, const std::string&, const IUIDescription*) const override
    {
        return false;
    }
};

TEST(EditorFailures, TemplateBuiltHalfWayIsFreed)
{
    FailingCreator creator;
    // The factory keeps referring to this local object, so it has to be unregistered before the
    // test returns.
    UIViewFactory::registerViewCreator(creator);
    UIDescription description;
    // The failing view comes last on purpose: by then the outer container and a nested container
    // with its own child exist, so there is something at several levels to free.
    ASSERT_TRUE(description.parseString(
        R"(<vstgui-ui-description version="1"><template name="t" class="CViewContainer" size="9, 9">
             <view class="CViewContainer" size="5, 5"><view class="CView" size="1, 1"/></view>
             <view class="FailingView"/></template></vstgui-ui-description>)"));
    // What was built before the failure must not leak (LeakSanitizer in the sanitizer build).
    EXPECT_THROW(description.createView("t", nullptr), std::bad_alloc);
    UIViewFactory::unregisterViewCreator(creator);
}

// Unlike a thrown exception, which gives kInternalError, a missing description or template is an
// ordinary failure: open() returns false and writePNG gives kResultFalse. The cases are a missing
// file, an unknown template in a good file, and null for both names.
TEST(EditorFailures, MissingFileOrTemplateOpensNothing)
{
    setResourcePathOverride(KV_TOOLKIT_TEST_RESOURCES);
    auto* controller = new kvtest::TestController;
    controller->initialize(nullptr);
    for (auto [templateName, file] : {std::pair<const char*, const char*>{"view", "nope.uidesc"},
                                      {"nope", "test.uidesc"},
                                      {nullptr, nullptr}})
    {
        auto* editor = new VST3Editor(controller, templateName, file);
        EXPECT_FALSE(editor->open());
        EXPECT_EQ(editor->writePNG("/dev/null"), kResultFalse);
        editor->release();
    }
    controller->terminate();
    controller->release();
    setResourcePathOverride("");
}

TEST(ToolkitInit, ResourcesLieBesideTheArchitectureFolder)
{
    // The module's file name and the architecture folder are dropped and "Resources" is put in
    // their place, so the result depends on the path's text alone and no such bundle has to exist.
    EXPECT_EQ(resourcePathForModule("/x/kvFilter.vst3/Contents/x86_64-linux/kvFilter.so"),
              "/x/kvFilter.vst3/Contents/Resources");
    EXPECT_EQ(resourcePathForModule(""), "");
    VSTGUI::init(nullptr);
    // Without a module handle the toolkit finds the file it is linked into (this test).
    EXPECT_NE(getResourcePath(), "");
    // An override wins over the path that init has found, which lets the tests point the toolkit
    // at their own resources.
    setResourcePathOverride("/elsewhere");
    EXPECT_EQ(getResourcePath(), "/elsewhere");
    setResourcePathOverride("");
    VSTGUI::exit();
    EXPECT_EQ(getResourcePath(), "");
}

} // namespace
