// The keyboard in the frame, without a window system: Tab through the views in the
// description's order and back, the hand-back at either end, the focus mark, the hold a text
// field asks of the window, one key taken once when host and window both bring it, and the
// clipboard in a text field.

#include "testhelpers.h"

#include "vstgui/lib/cframe.h"
#include "vstgui/lib/controls/ctextedit.h"
#include "vstgui/lib/iplatformframe.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace VSTGUI;

namespace
{

// What the frame asks of its window, written down; the clipboard answers at once.
struct RecordingWindow : IPlatformFrame
{
    void invalidRect(const CRect&) override {}
    void setSize(const CRect&) override {}
    // Kept as a sequence rather than a last state, so a test can check that each hold is paired
    // with its release.
    void holdKeyboard(bool hold) override { holds.push_back(hold); }
    bool handBackKeyboard(bool forward) override
    {
        handBacks.push_back(forward);
        return hostTakesTheKeyboard;
    }
    void setClipboardText(const std::string& utf8) override { clipboard = utf8; }
    // Answers inside the call: the paste reaches the frame before this returns, so a test can read
    // the field right after the key. With nothing on the clipboard no paste happens at all.
    void requestClipboardText() override
    {
        if (clipboard && frame)
            frame->platformPaste(*clipboard);
    }

    CFrame* frame = nullptr;
    bool hostTakesTheKeyboard = false;
    std::vector<bool> holds;
    std::vector<bool> handBacks;
    std::optional<std::string> clipboard;
};

// A view that takes the focus and the arrow keys, counting the Up presses it gets.
struct FocusTarget : CView
{
    explicit FocusTarget(const CRect& size) : CView(size) { setWantsFocus(true); }
    int32_t onKeyDown(VstKeyCode& key) override
    {
        if (key.virt != VKEY_UP)
            return -1;
        ++ups;
        return 1;
    }
    int ups = 0;
};

using kvtest::character;
using kvtest::key;

// Gives a frame three focusable views, one of them nested, and a recording window. a, b and c are
// allocated with the fixture but belong to the frame once SetUp has added them, so no test deletes
// them.
struct Keyboard : ::testing::Test
{
    void SetUp() override
    {
        // Tree order: a, then the container's b, then c; the label takes no focus.
        frame.addView(a);
        auto* group = new CViewContainer(CRect(0, 40, 200, 80));
        group->addView(b);
        group->addView(new CView(CRect(100, 0, 140, 20)));
        frame.addView(group);
        frame.addView(c);
        auto window = std::make_unique<RecordingWindow>();
        window->frame = &frame;
        // The plain pointer is taken before the move below, since the local unique_ptr is empty
        // afterwards.
        platform = window.get();
        frame.setPlatformFrame(std::move(window));
    }

    // Which view has the focus, by the Up key it takes.
    int focusedIndex()
    {
        // Sends one Up press and looks for the counter that rose. The probe is itself a press and
        // adds one to the focused view's count; -1 means that none of the three took it.
        const int before[] = {a->ups, b->ups, c->ups};
        frame.platformKeyDown(key(VKEY_UP));
        const int after[] = {a->ups, b->ups, c->ups};
        for (int i = 0; i < 3; ++i)
            if (after[i] != before[i])
                return i;
        return -1;
    }

    CFrame frame{CRect(0, 0, 300, 200)};
    FocusTarget* a = new FocusTarget(CRect(0, 0, 40, 20));
    FocusTarget* b = new FocusTarget(CRect(0, 0, 40, 20));
    FocusTarget* c = new FocusTarget(CRect(0, 100, 40, 120));
    RecordingWindow* platform = nullptr;
};

TEST_F(Keyboard, TabWalksTheViewsInTreeOrderAndWrapsWithoutAHostToTakeTheKeys)
{
    struct Step
    {
        VstKeyCode key;
        int focused;
    };
    // From no focus the first Tab reaches a. The fourth goes past c and wraps to a, and the first
    // Shift+Tab goes past a and wraps back to c.
    const Step steps[] = {{key(VKEY_TAB), 0},         {key(VKEY_TAB), 1},
                          {key(VKEY_TAB), 2},         {key(VKEY_TAB), 0},
                          {key(VKEY_TAB, kShift), 2}, {key(VKEY_TAB, kShift), 1},
                          {key(VKEY_TAB, kShift), 0}};
    for (const Step& step : steps)
    {
        EXPECT_TRUE(frame.platformKeyDown(step.key));
        EXPECT_EQ(focusedIndex(), step.focused);
    }
    EXPECT_EQ(platform->handBacks, (std::vector<bool>{true, false}))
        << "past either end the host was offered the keys, and declined";
}

TEST_F(Keyboard, PastEitherEndTheHostTakesTheKeysAndNoViewKeepsThem)
{
    platform->hostTakesTheKeyboard = true;
    // Starting on c makes the single Tab below step past the end; focusFirstView does the same for
    // Shift+Tab at the start.
    frame.focusLastView();
    frame.platformKeyDown(key(VKEY_TAB));
    // Once the host accepts, the focus is dropped instead of wrapped.
    EXPECT_EQ(frame.getFocusView(), nullptr);
    frame.focusFirstView();
    frame.platformKeyDown(key(VKEY_TAB, kShift));
    EXPECT_EQ(frame.getFocusView(), nullptr);
    EXPECT_EQ(platform->handBacks, (std::vector<bool>{true, false}));
}

TEST_F(Keyboard, OnlyAFocusTheKeyboardMovedIsMarked)
{
    frame.setFocusView(b); // a click
    EXPECT_FALSE(frame.isFocusMarked());
    frame.platformKeyDown(key(VKEY_TAB));
    EXPECT_TRUE(frame.isFocusMarked());
    // Losing the keyboard hides the mark without forgetting it: when the keys come back, c is
    // marked again with no further Tab.
    frame.setKeyboardFocus(false);
    EXPECT_FALSE(frame.isFocusMarked()) << "no mark while the keys are elsewhere";
    frame.setKeyboardFocus(true);
    EXPECT_TRUE(frame.isFocusMarked());
    frame.setFocusView(a);
    EXPECT_FALSE(frame.isFocusMarked());
}

TEST_F(Keyboard, ATextFieldHoldsTheKeyboardWhileItHasTheFocus)
{
    auto* field = new CTextEdit(CRect(100, 100, 180, 120), "2000");
    frame.addView(field);
    frame.setFocusView(a);
    EXPECT_TRUE(platform->holds.empty()) << "a control takes no keyboard of its own";
    frame.setFocusView(field);
    frame.setFocusView(a);
    frame.setFocusView(field);
    // Removing the field while it has the focus must release the hold too. The four focus changes
    // give true, false, true and then this last false.
    frame.removeView(field, true);
    EXPECT_EQ(platform->holds, (std::vector<bool>{true, false, true, false}));
}

TEST_F(Keyboard, TheSameKeyFromHostAndWindowAtOnceIsTakenOnce)
{
    using Source = CFrame::KeySource;
    frame.setFocusView(a);
    // Window then host, and below host then window: each pair is one press, whichever side comes
    // first, so the count goes to 1 and then 2.
    frame.platformKeyDown(key(VKEY_UP), Source::window);
    frame.platformKeyDown(key(VKEY_UP), Source::host);
    EXPECT_EQ(a->ups, 1);
    frame.platformKeyDown(key(VKEY_UP), Source::host);
    frame.platformKeyDown(key(VKEY_UP), Source::window);
    EXPECT_EQ(a->ups, 2);
    // Repeats from one source are presses of their own, and so is a third arrival.
    frame.platformKeyDown(key(VKEY_UP), Source::window);
    // This second window press counts as 4, the host's arrival is its copy, and the window press
    // after that pair starts anew as 5.
    frame.platformKeyDown(key(VKEY_UP), Source::window);
    frame.platformKeyDown(key(VKEY_UP), Source::host);
    frame.platformKeyDown(key(VKEY_UP), Source::window);
    EXPECT_EQ(a->ups, 5);
    // The last arrival came from the window, so a plain Up from the host would pass for its copy
    // here; Shift makes it a different key.
    frame.platformKeyDown(key(VKEY_UP, kShift), Source::host);
    EXPECT_EQ(a->ups, 6) << "another key is no copy";
}

struct ClipboardCase
{
    const char* name;
    std::optional<std::string> clipboard;
    std::vector<VstKeyCode> keys;
    std::string text;
    std::optional<std::string> clipboardAfter;
};

// Keyboard is already a test fixture, so just the parameter interface is added; TestWithParam
// would bring in a second Test base.
class FieldClipboard : public Keyboard, public ::testing::WithParamInterface<ClipboardCase>
{
};

TEST_P(FieldClipboard, ShortcutsCopyCutAndPaste)
{
    const ClipboardCase& c = GetParam();
    auto* field = new CTextEdit(CRect(100, 100, 180, 120), "2000");
    frame.addView(field);
    // Taking the focus leaves the whole text selected, and the cases rely on it: Ctrl+C straight
    // away copies 2000, while a leading End key drops the selection and puts the caret after the
    // last digit.
    frame.setFocusView(field);
    platform->clipboard = c.clipboard;
    for (VstKeyCode k : c.keys)
        EXPECT_TRUE(frame.platformKeyDown(k));
    EXPECT_EQ(field->getText(), c.text);
    EXPECT_EQ(platform->clipboard, c.clipboardAfter);
}

// One character of three bytes in UTF-8. The broken-sequence case uses the first two of them
// without the last.
const char kEuro[] = "\xE2\x82\xAC";

// With the caret after 2000, pasting 5 gives 20005; with 2000 still selected, pasting 1500
// replaces it. The capital V checks that the shortcut ignores letter case. Pasting changes the
// field but leaves the clipboard's own text as it was, tab and second line included.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldClipboard,
    ::testing::Values(
        ClipboardCase{
            "copy_takes_the_selection", std::nullopt, {character('c', kControl)}, "2000", "2000"},
        ClipboardCase{"copy_without_a_selection_keeps_the_clipboard",
                      "x",
                      {key(VKEY_END), character('c', kControl)},
                      "2000",
                      "x"},
        ClipboardCase{
            "cut_empties_the_field", std::nullopt, {character('x', kControl)}, "", "2000"},
        ClipboardCase{
            "paste_replaces_the_selection", "1500", {character('v', kControl)}, "1500", "1500"},
        ClipboardCase{
            "paste_at_the_caret", "5", {key(VKEY_END), character('V', kControl)}, "20005", "5"},
        ClipboardCase{"paste_takes_the_first_line_only",
                      "12\n34",
                      {character('v', kControl)},
                      "12",
                      "12\n34"},
        ClipboardCase{"paste_keeps_whole_characters_and_drops_control_ones",
                      std::string("1\t") + kEuro,
                      {character('v', kControl)},
                      std::string("1") + kEuro,
                      std::string("1\t") + kEuro},
        ClipboardCase{"paste_stops_at_a_broken_sequence",
                      "7\xE2\x82",
                      {character('v', kControl)},
                      "7",
                      "7\xE2\x82"},
        ClipboardCase{"copy_after_select_all",
                      "x",
                      {key(VKEY_END), character('a', kControl), character('c', kControl)},
                      "2000",
                      "2000"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
