// The editor on Windows, in a real child window of a host window (under Wine, on its own X
// display in CI): the built bundle's editor opens, draws what the Linux build draws at scale 1
// and 2, takes drags, clicks, Ctrl + click and typed values that reach the host, follows the
// host's content scale, and leaves nothing behind when closed; in-process, the About panel names
// the Windows architecture and the keyboard focus follows Windows'.

#include "componenthandler.h"
#include "editorcases.h"
#include "editorchecks.h"
#include "editorlayout.h"
#include "loadedbundle.h"
#include "pictures.h"
#include "plugframe.h"
#include "plugids.h"
#include "viewtree.h"
#include "win32hostwindow.h"

#include "gui/kvslidermode.h"
#include "plugcontroller.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivstplugview.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "vstgui/lib/controls/cknob.h"
#include "vstgui/lib/controls/conoffbutton.h"
#include "vstgui/lib/controls/ctextedit.h"
#include "vstgui/lib/controls/ctextlabel.h"
#include "vstgui/plugin-bindings/vst3editor.h"
#include "vstgui/vstguiinit.h"

#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <set>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

using Layout = kvtest::EditorLayout;

// The shared cases' ASCII keys as the UTF-16 that WM_CHAR brings.
std::wstring widened(const char* ascii)
{
    return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii));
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
        ASSERT_EQ(view->setFrame(plugFrame), kResultTrue);
        ASSERT_EQ(view->queryInterface(IParameterFinder::iid, reinterpret_cast<void**>(&finder)),
                  kResultOk);
        ASSERT_EQ(view->queryInterface(IPlugViewContentScaleSupport::iid,
                                       reinterpret_cast<void**>(&scaling)),
                  kResultOk);
    }
    void TearDown() override
    {
        if (scaling)
            scaling->release();
        if (finder)
            finder->release();
        if (view)
        {
            view->setFrame(nullptr);
            view->release();
        }
        plugFrame->release();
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
        for (int y = 0; y < Layout::kHeight; y += 2)
            for (int x = 0; x < Layout::kWidth; x += 2)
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

    void attach()
    {
        ASSERT_EQ(view->attached(window.parentHandle(), kPlatformTypeHWND), kResultOk);
        window.pump(100);
    }

    void setScale(float factor)
    {
        ASSERT_EQ(scaling->setContentScaleFactor(factor), kResultTrue);
        window.pump(100);
    }

    // A press, four steps of a drag and a release, with `keys` held throughout.
    void drag(int fromX, int fromY, int toX, int toY, unsigned keys = 0)
    {
        window.press(fromX, fromY, keys);
        for (int step = 1; step <= 4; ++step)
            window.dragTo(fromX + (toX - fromX) * step / 4, fromY + (toY - fromY) * step / 4, keys);
        window.release(toX, toY, keys);
        window.pump(100);
    }

    // A press and a release at one point, with `keys` held.
    void click(int x, int y, unsigned keys = 0)
    {
        window.press(x, y, keys);
        window.release(x, y, keys);
        window.pump(100);
    }

    void ctrlClick(int x, int y) { click(x, y, MK_CONTROL); }

    void typeInto(int x, int y, const std::wstring& keys)
    {
        window.doubleClick(x, y);
        window.pump(100);
        window.type(keys);
        window.pump(100);
    }

    double oneGesture(ParamID id) { return kvtest::expectOneGesture(handler, id); }
    std::string textOf(ParamID id) { return kvtest::textOf(*controller, id); }
    ParamValue valueOfText(ParamID id, const char* text)
    {
        return kvtest::valueOfText(*controller, id, text);
    }

    ComForTheTest com;
    // Room for the editor at scale 2.
    kvhost::Win32HostWindow window{1200, 560};
    HostApplication host;
    kvhost::ComponentHandler handler;
    kvhost::PlugFrame* plugFrame = new kvhost::PlugFrame;
    IEditController* controller = nullptr;
    IPlugView* view = nullptr;
    IParameterFinder* finder = nullptr;
    IPlugViewContentScaleSupport* scaling = nullptr;
};

TEST_F(BundleEditor, SpeaksHWNDOnly)
{
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_EQ(view->attached(window.parentHandle(), kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_EQ(view->attached(nullptr, kPlatformTypeHWND), kResultFalse);
    EXPECT_EQ(window.childCount(), 0);
}

// At scale 2 the drawing itself is scaled (sharp lines and text at twice the size), so the
// window matches the Linux build's picture at scale 2 as closely as at scale 1, arcs included.
TEST_F(BundleEditor, DrawsWhatTheLinuxBuildDraws)
{
    struct Case
    {
        float factor;
        const char* linuxPicture;
    };
    for (const Case& c :
         {Case{1.f, KV_LINUX_EDITOR_PICTURE}, Case{2.f, KV_LINUX_EDITOR_PICTURE_2X}})
    {
        SCOPED_TRACE(c.linuxPicture);
        // The host sets the scale before it opens the editor.
        ASSERT_EQ(scaling->setContentScaleFactor(c.factor), kResultTrue);
        ASSERT_EQ(view->attached(window.parentHandle(), kPlatformTypeHWND), kResultOk);
        ASSERT_EQ(window.childCount(), 1);
        window.pump(400);
        kvtest::Picture shown;
        shown.pixels = window.childPixels(shown.width, shown.height);
        ViewRect size;
        ASSERT_EQ(view->getSize(&size), kResultOk);
        ASSERT_EQ(shown.width, size.getWidth());
        ASSERT_EQ(shown.height, size.getHeight());
        EXPECT_EQ(shown.width, static_cast<int>(Layout::kWidth * c.factor));
        EXPECT_GT(std::set<uint32_t>(shown.pixels.begin(), shown.pixels.end()).size(), 20u)
            << "blank";

        const kvtest::Picture linux = kvtest::readPNG(kvtest::widen(c.linuxPicture));
        ASSERT_FALSE(linux.empty()) << c.linuxPicture << " is missing: the Linux build draws it";
        ASSERT_EQ(linux.width, shown.width);
        ASSERT_EQ(linux.height, shown.height);
        // Blocks of 10 by 10 editor units.
        const auto [alike, blocks] =
            kvtest::alikeBlocks(shown, linux, static_cast<int>(10 * c.factor));
        RecordProperty("alikeBlocks" + std::to_string(static_cast<int>(c.factor)),
                       std::to_string(alike) + "/" + std::to_string(blocks));
        EXPECT_GE(alike, blocks * 95 / 100);
        // And each knob's value arc where the Linux build draws it.
        const kvtest::DescribedViews described(KV_PLUGIN_RESOURCES "/plug.uidesc");
        const auto knobs = kvtest::ofKind<VSTGUI::CKnob>(described.views);
        EXPECT_EQ(knobs.size(), 5u);
        for (const VSTGUI::CKnob* knob : knobs)
        {
            const kvtest::Box box = kvtest::boxOf(knob, c.factor);
            EXPECT_GE(kvtest::sharedPixels(shown, linux, box, knob->getCoronaColor()), 0.75)
                << "knob at " << box.left << ", " << box.top;
        }
        EXPECT_EQ(view->removed(), kResultOk);
    }
}

TEST_F(BundleEditor, ADragAndAClickReachTheHost)
{
    attach();
    const POINT knob = centreOf(kFrequencyId);
    const POINT hp = centreOf(kHighPassId);
    ASSERT_GE(knob.x, 0);
    ASSERT_GE(hp.x, 0);

    const double before = controller->getParamNormalized(kFrequencyId);
    drag(knob.x, knob.y, knob.x, knob.y - 40);
    using Kind = kvhost::ComponentHandler::Kind;
    ASSERT_GE(handler.edits.size(), 3u);
    EXPECT_EQ(handler.edits.front().kind, Kind::Begin);
    EXPECT_EQ(handler.edits.front().id, kFrequencyId);
    EXPECT_EQ(handler.edits.back().kind, Kind::End);
    EXPECT_EQ(handler.edits.back().id, kFrequencyId);
    double last = before;
    for (const auto& edit : handler.edits)
    {
        if (edit.kind == Kind::Perform && edit.id == kFrequencyId)
            last = edit.value;
    }
    EXPECT_GT(last, before) << "dragging up raises the frequency";
    EXPECT_EQ(controller->getParamNormalized(kFrequencyId), last);

    handler.edits.clear();
    click(hp.x, hp.y);
    bool switchedOn = false;
    for (const auto& edit : handler.edits)
        switchedOn |= edit.kind == Kind::Perform && edit.id == kHighPassId && edit.value == 1.0;
    EXPECT_TRUE(switchedOn);
    EXPECT_EQ(controller->getParamNormalized(kHighPassId), 1.0);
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

TEST_F(BundleEditor, CtrlClickGivesBackTheParametersOwnDefault)
{
    attach();
    for (const auto& c : kvtest::kDefaultGestureCases)
    {
        drag(c.dragFromX, c.dragFromY, c.dragToX, c.dragToY);
        ASSERT_NE(textOf(c.id), c.defaultText) << "the drag moved it";
        handler.edits.clear();
        ctrlClick(c.dragFromX, c.dragFromY);
        EXPECT_NEAR(oneGesture(c.id), kvtest::defaultOf(*controller, c.id), 1e-6);
        EXPECT_EQ(textOf(c.id), c.defaultText);
        handler.edits.clear();
    }
    EXPECT_EQ(view->removed(), kResultOk);
}

TEST_F(BundleEditor, TypedValueIsReadAsTheHostReadsIt)
{
    attach();
    for (const auto& c : kvtest::kTypedEntryCases)
    {
        SCOPED_TRACE(c.text);
        handler.edits.clear();
        typeInto(c.x, c.y, widened(c.keys));
        EXPECT_EQ(handler.edits.size(), 3u);
        EXPECT_NEAR(oneGesture(c.id), valueOfText(c.id, c.text), 1e-6);
        EXPECT_EQ(textOf(c.id), c.shown);
    }
    EXPECT_EQ(view->removed(), kResultOk);
}

TEST_F(BundleEditor, EscapeOrTextThatIsNoValueChangesNothing)
{
    attach();
    const std::string before = textOf(kFrequencyId);
    for (const char* keys : kvtest::kEntriesThatChangeNothing)
    {
        SCOPED_TRACE(keys);
        typeInto(Layout::kFrequencyX, Layout::kFrequencyTextY, widened(keys));
        EXPECT_TRUE(handler.edits.empty());
        EXPECT_EQ(textOf(kFrequencyId), before);
    }
    // The field has closed: the knob above takes a drag as before.
    drag(Layout::kFrequencyX, Layout::kFrequencyY, Layout::kFrequencyX, Layout::kFrequencyY - 20);
    oneGesture(kFrequencyId);
    EXPECT_EQ(view->removed(), kResultOk);
}

// A key as Windows brings it to the focused window, with Shift or Ctrl held in the thread's
// key state (which the editor reads) while it is taken.
void pressKey(kvhost::Win32HostWindow& window, WPARAM key, bool shift = false, bool ctrl = false,
              wchar_t character = 0)
{
    BYTE state[256] = {};
    GetKeyboardState(state);
    BYTE held[256];
    std::copy(std::begin(state), std::end(state), std::begin(held));
    held[VK_SHIFT] = shift ? 0x80 : 0;
    held[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(held);
    HWND child = window.firstChild();
    PostMessageW(child, WM_KEYDOWN, key, 1);
    if (character)
        PostMessageW(child, WM_CHAR, character, 1);
    PostMessageW(child, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
    window.pump(30);
    SetKeyboardState(state);
}

// The key that steps the control at `stop` by one, and the one gesture that must follow: it shows
// which control has the keys.
void stepAndCheck(kvhost::Win32HostWindow& window, kvhost::ComponentHandler& handler,
                  const kvtest::FocusStop& stop)
{
    handler.edits.clear();
    pressKey(window, stop.key == kvtest::StepKey::up     ? VK_UP
                     : stop.key == kvtest::StepKey::down ? VK_DOWN
                                                         : VK_RETURN);
    if (stop.id)
        kvtest::expectOneGesture(handler, *stop.id);
    else
        EXPECT_TRUE(handler.edits.empty());
}

TEST_F(BundleEditor, TabWalksTheControlsAndGivesTheKeysBackToTheHostAtTheEnds)
{
    attach();
    HWND host = static_cast<HWND>(window.parentHandle());
    SetFocus(window.firstChild()); // as a click in the editor would
    for (const auto& stop : kvtest::kFocusOrder)
    {
        pressKey(window, VK_TAB, false, false, L'\t');
        stepAndCheck(window, handler, stop);
    }
    pressKey(window, VK_TAB, false, false, L'\t');
    EXPECT_EQ(GetFocus(), host) << "past the last control the host has the keys";

    SetFocus(window.firstChild());
    pressKey(window, VK_TAB, true, false, L'\t');
    stepAndCheck(window, handler, kvtest::kFocusOrder[std::size(kvtest::kFocusOrder) - 1]);
    for (size_t i = 1; i < std::size(kvtest::kFocusOrder); ++i)
        pressKey(window, VK_TAB, true, false, L'\t');
    stepAndCheck(window, handler, kvtest::kFocusOrder[0]);
    pressKey(window, VK_TAB, true, false, L'\t');
    EXPECT_EQ(GetFocus(), host) << "before the first control the host has the keys";
    EXPECT_EQ(view->removed(), kResultOk);
}

TEST_F(BundleEditor, TabInAFieldTakesTheValueAndMovesOn)
{
    attach();
    for (const auto& c : kvtest::kTabOutOfFieldCases)
    {
        SCOPED_TRACE(c.shift ? "Shift + Tab" : "Tab");
        handler.edits.clear();
        typeInto(Layout::kDepthX, Layout::kDepthTextY, widened(c.typed));
        pressKey(window, VK_TAB, c.shift, false, L'\t');
        EXPECT_NEAR(oneGesture(kDepthId), valueOfText(kDepthId, c.typed), 1e-6);
        stepAndCheck(window, handler, kvtest::kFocusOrder[c.nextStop]);
    }
    EXPECT_EQ(view->removed(), kResultOk);
}

// Windows types Ctrl + A as the control character 1; the field reads the key as the shortcut.
TEST_F(BundleEditor, CtrlASelectsTheWholeField)
{
    attach();
    typeInto(Layout::kFrequencyX, Layout::kFrequencyTextY, L"12");
    pressKey(window, 'A', false, true, L'\x01');
    window.type(L"900\n");
    window.pump(100);
    EXPECT_EQ(textOf(kFrequencyId), "900");
    EXPECT_EQ(view->removed(), kResultOk);
}

TEST_F(BundleEditor, SizeFollowsTheContentScale)
{
    struct Case
    {
        float factor;
        int width, height;
    };
    attach();
    for (const Case& c : {Case{1.5f, 840, 375}, Case{2.f, 1120, 500}, Case{1.f, 560, 250}})
    {
        setScale(c.factor);
        ViewRect size;
        ASSERT_EQ(view->getSize(&size), kResultTrue);
        EXPECT_EQ(size.getWidth(), c.width);
        EXPECT_EQ(size.getHeight(), c.height);
        RECT client{};
        ASSERT_TRUE(GetClientRect(window.firstChild(), &client));
        EXPECT_EQ(client.right, c.width);
        EXPECT_EQ(client.bottom, c.height);
        ASSERT_FALSE(plugFrame->resizeRequests.empty());
        EXPECT_EQ(plugFrame->resizeRequests.back().getWidth(), c.width);
        EXPECT_EQ(plugFrame->resizeRequests.back().getHeight(), c.height);
    }
    EXPECT_EQ(view->removed(), kResultOk);
}

TEST_F(BundleEditor, BadScaleFactorIsRefused)
{
    attach();
    setScale(1.5f);
    const size_t requests = plugFrame->resizeRequests.size();
    for (float factor : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()})
    {
        EXPECT_EQ(scaling->setContentScaleFactor(factor), kInvalidArgument) << factor;
        ViewRect size;
        ASSERT_EQ(view->getSize(&size), kResultTrue);
        EXPECT_EQ(size.getWidth(), 840);
        RECT client{};
        ASSERT_TRUE(GetClientRect(window.firstChild(), &client));
        EXPECT_EQ(client.right, 840);
    }
    EXPECT_EQ(plugFrame->resizeRequests.size(), requests);
    EXPECT_EQ(view->removed(), kResultOk);
}

class ScaledBundleEditor : public BundleEditor, public ::testing::WithParamInterface<float>
{
  protected:
    int at(int logical) const { return static_cast<int>(logical * GetParam()); }
};

// Pointer positions are divided by the scale: the same logical distance moves a knob as far,
// and a click or a double-click lands on the same control.
TEST_P(ScaledBundleEditor, DragMovesAsFarAsTheSameLogicalDistance)
{
    attach();
    setScale(GetParam());
    drag(at(Layout::kDepthX), at(Layout::kDepthY), at(Layout::kDepthX), at(Layout::kDepthY - 40));
    EXPECT_NEAR(oneGesture(kDepthId), 0.5 + 40 / 200.0, 1e-6);

    handler.edits.clear();
    click(at(Layout::kHPX), at(Layout::kHPY));
    EXPECT_EQ(oneGesture(kHighPassId), 1.0);
    EXPECT_EQ(view->removed(), kResultOk);
}

TEST_P(ScaledBundleEditor, ValueTypedInPlace)
{
    attach();
    setScale(GetParam());
    typeInto(at(Layout::kFrequencyX), at(Layout::kFrequencyTextY), L"1200\n");
    EXPECT_NEAR(oneGesture(kFrequencyId), valueOfText(kFrequencyId, "1200"), 1e-6);
    EXPECT_EQ(textOf(kFrequencyId), "1200");
    EXPECT_EQ(view->removed(), kResultOk);
}

INSTANTIATE_TEST_SUITE_P(Factors, ScaledBundleEditor, ::testing::Values(1.f, 1.5f, 2.f));

// The plug-in's own editor in-process, attached to a host window, so that its views can be
// looked at.
struct InProcessEditor : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(installKVFreeClick());
        VSTGUI::setResourcePathOverride(KV_PLUGIN_RESOURCES);
        ASSERT_EQ(controller->initialize(&host), kResultOk);
        view = controller->createView(ViewType::kEditor);
        editor = dynamic_cast<VSTGUI::VST3Editor*>(view);
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(view->attached(window.parentHandle(), kPlatformTypeHWND), kResultOk);
        window.pump(50);
    }
    void TearDown() override
    {
        if (view)
        {
            EXPECT_EQ(view->removed(), kResultOk);
            view->release();
        }
        controller->terminate();
        controller->release();
        VSTGUI::setResourcePathOverride("");
    }

    ComForTheTest com;
    kvhost::Win32HostWindow window{640, 320};
    HostApplication host;
    PlugController* controller = new PlugController;
    IPlugView* view = nullptr;
    VSTGUI::VST3Editor* editor = nullptr;
};

TEST_F(InProcessEditor, AboutPanelShowsTheWindowsArchitecture)
{
    // The About button is the one on/off button bound to no parameter.
    VSTGUI::COnOffButton* button = nullptr;
    VSTGUI::CTextLabel* label = nullptr;
    for (auto* b : kvtest::ofKind<VSTGUI::COnOffButton>(kvtest::viewTree(editor->getFrame())))
    {
        if (b->getTag() < 0)
            button = b;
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
}

// The keyboard focus is Windows': the frame hears when its window gains and loses it, and a view
// that wants the keys while the window has none takes them with SetFocus.
TEST_F(InProcessEditor, KeyboardFocusFollowsWindows)
{
    HWND child = window.firstChild();
    VSTGUI::CFrame* frame = editor->getFrame();
    SetFocus(static_cast<HWND>(window.parentHandle()));
    window.pump(50);
    EXPECT_FALSE(frame->hasKeyboardFocus());

    frame->focusFirstView();
    window.pump(50);
    EXPECT_EQ(GetFocus(), child);
    EXPECT_TRUE(frame->hasKeyboardFocus());

    SetFocus(static_cast<HWND>(window.parentHandle()));
    window.pump(50);
    EXPECT_FALSE(frame->hasKeyboardFocus());
    EXPECT_NE(frame->getFocusView(), nullptr) << "the focus view waits for the keys";
}

// WM_CHAR brings UTF-16: a character beyond the first plane comes in two halves, which make one
// character of the field; control characters (Ctrl + Backspace's DEL, a half without its
// partner) type nothing, and the editing keys come as WM_KEYDOWN.
TEST_F(InProcessEditor, TypedCharactersReachTheFieldWhole)
{
    window.doubleClick(Layout::kFrequencyX, Layout::kFrequencyTextY);
    window.pump(100);
    auto* field = dynamic_cast<VSTGUI::CTextEdit*>(editor->getFrame()->getFocusView());
    ASSERT_NE(field, nullptr);
    window.type(L"1\u00e9\U0001F600\x7f\xdc00"
                L"2\b3");
    window.pump(100);
    EXPECT_EQ(field->getText(), "1\xc3\xa9\xf0\x9f\x98\x80"
                                "3");
    window.type(L"\x1b");
    window.pump(100);
    EXPECT_EQ(editor->getFrame()->getFocusView(), nullptr) << "Escape closes the field";
}

} // namespace
