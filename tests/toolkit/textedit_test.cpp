// Typing into a text field and a value display: editing keys, committing and cancelling, and
// the field's life in the view tree.

#include "testhelpers.h"

#include "vstgui/lib/cframe.h"
#include "vstgui/lib/controls/cparamdisplay.h"
#include "vstgui/lib/controls/ctextedit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace VSTGUI;

namespace
{

using kvtest::character;
using kvtest::key;

// One row of the key table: the text the field is built with, the keys sent in order, and the text
// and caret position they must leave.
struct EditCase
{
    const char* name;
    const char* initial;
    std::vector<VstKeyCode> keys;
    const char* expected;
    size_t caret;
};

class TextEditKeys : public ::testing::TestWithParam<EditCase>
{
};

// The field stands alone here, with no frame, so keys go straight to onKeyDown. A new field starts
// with its whole text selected: typing '1' into "2000" leaves "1", and '2' then gives "12" with
// the caret at 2.
TEST_P(TextEditKeys, EditTheText)
{
    const EditCase& c = GetParam();
    CTextEdit edit(CRect(0, 0, 80, 20), c.initial);
    // The key is taken by copy because the case is const and shared, and the call gets a key of
    // its own.
    for (VstKeyCode k : c.keys)
        edit.onKeyDown(k);
    EXPECT_EQ(edit.getText(), c.expected);
    EXPECT_EQ(edit.getCaret(), c.caret);
}

const char kEuro[] = "\xE2\x82\xAC"; // one character, three bytes

// Cases that need a plain caret start with End or Home, which drops the initial selection. In the
// multibyte case the caret stands behind the euro sign and '5'; two Lefts bring it to 0 and Delete
// takes the sign whole, leaving "5". A bytewise caret would stop inside the sign. The last case
// presses End first so that an accepted key would show as added text; 0xD800 is half of a
// surrogate pair and has no valid UTF-8 form.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextEditKeys,
    ::testing::Values(
        EditCase{
            "typing_replaces_the_selected_text", "2000", {character('1'), character('2')}, "12", 2},
        EditCase{"backspace_clears_the_selection", "2000", {key(VKEY_BACK)}, "", 0},
        EditCase{
            "end_then_backspace_erases_one", "2000", {key(VKEY_END), key(VKEY_BACK)}, "200", 3},
        EditCase{"home_then_typing_inserts_in_front",
                 "200",
                 {key(VKEY_HOME), character('-')},
                 "-200",
                 1},
        EditCase{"delete_at_the_caret",
                 "1234",
                 {key(VKEY_HOME), key(VKEY_RIGHT), key(VKEY_DELETE)},
                 "134",
                 1},
        EditCase{"left_and_right_stop_at_the_ends",
                 "ab",
                 {key(VKEY_LEFT), key(VKEY_LEFT), key(VKEY_LEFT), key(VKEY_RIGHT), key(VKEY_RIGHT),
                  key(VKEY_RIGHT), character('c')},
                 "abc",
                 3},
        EditCase{
            "multibyte_characters_move_and_erase_whole",
            "",
            {character(0x20AC), character('5'), key(VKEY_LEFT), key(VKEY_LEFT), key(VKEY_DELETE)},
            "5",
            0},
        EditCase{"backspace_erases_a_whole_multibyte_character",
                 "",
                 {character('1'), character(0x20AC), key(VKEY_BACK)},
                 "1",
                 1},
        EditCase{"ctrl_a_selects_all_again",
                 "12",
                 {key(VKEY_END), character('a', kControl), character('7')},
                 "7",
                 1},
        EditCase{"control_characters_and_shortcuts_type_nothing",
                 "5",
                 {key(VKEY_END), character('\t'), character(0x7F), character('x', kAlt),
                  character(0xD800)},
                 "5",
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The table cases erase the euro sign again before they compare, so this test is the one that
// looks at the stored bytes: code point 0x20AC must come out as the three bytes of kEuro.
TEST(TextEdit, TypedTextIsUTF8)
{
    CTextEdit edit(CRect(0, 0, 80, 20), "");
    VstKeyCode euro = character(0x20AC);
    edit.onKeyDown(euro);
    EXPECT_EQ(edit.getText(), kEuro);
}

// A value display bound to a 0..100 range the way an editor binds one to a parameter.
struct TypedDisplay : ::testing::Test
{
    // Setting the value must not reach the listener: LeaveTheValueAsItWas expects the log to be
    // still empty after this setup and a cancelled edit.
    void SetUp() override
    {
        frame.addView(display);
        display->setListener(&log);
        // The argument is ignored and the normalized value read from the display instead, then cut
        // to a whole number: 0.5 shows as "50".
        display->setValueToStringFunction(
            [this](float) { return std::to_string(int(display->getValueNormalized() * 100)); });
        display->setStringToValueFunction(
            [](const std::string& text, float& normalized)
            {
                char* end = nullptr;
                const double v = std::strtod(text.c_str(), &end);
                // Two ways to fail: no number at the start, as in "abc" or an empty text, or
                // something left over behind it, as in "25x". The caller's value is not touched in
                // either case.
                if (end == text.c_str() || *end != '\0')
                    return false;
                normalized = static_cast<float>(v / 100);
                return true;
            });
        display->setValueNormalized(0.5f);
    }

    // The point lies inside the display's rectangle (60 to 140, 10 to 30). Going through the frame
    // rather than the display makes hit testing and focus part of the test.
    CMouseEventResult doubleClick()
    {
        CPoint where(100, 20);
        return frame.platformMouseDown(where, CButtonState(kLButton | kDoubleClick));
    }

    // '\b' stands for Backspace.
    void type(const std::string& text)
    {
        for (char c : text)
            frame.platformKeyDown(c == '\b' ? key(VKEY_BACK) : character(c));
    }

    CFrame frame{CRect(0, 0, 300, 200)};
    // The frame owns it once SetUp has added it, so the fixture does not delete it.
    CParamDisplay* display = new CParamDisplay(CRect(60, 10, 140, 30));
    kvtest::ControlLog log;
};

// The first press is a plain click, to show that the double click is what opens the field. The
// second double click goes to the same point, where the field now covers the display, and must
// find the field already open.
TEST_F(TypedDisplay, DoubleClickOpensAFieldWithTheShownText)
{
    CPoint where(100, 20);
    EXPECT_EQ(frame.platformMouseDown(where, CButtonState(kLButton)), kMouseEventNotHandled)
        << "a single click opens nothing";
    EXPECT_EQ(display->getTextEdit(), nullptr);
    doubleClick();
    CTextEdit* edit = display->getTextEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->getText(), "50");
    EXPECT_TRUE(edit->isAllSelected());
    EXPECT_EQ(edit->getViewSize(), display->getViewSize());
    EXPECT_EQ(frame.getFocusView(), edit);
    EXPECT_EQ(frame.getViewAt(CPoint(100, 20)), edit) << "on top of the display";
    doubleClick();
    EXPECT_EQ(display->getTextEdit(), edit) << "one field at a time";
}

// The field opens with "50" selected, so typing "25" replaces it and Enter converts 25 / 100 to
// 0.25. One begin, one changed and one end mean that the listener hears of a single edit at the
// commit, not of one for each typed digit.
TEST_F(TypedDisplay, EnterSetsTheValueAsOneEdit)
{
    doubleClick();
    type("25");
    frame.platformKeyDown(key(VKEY_RETURN));
    EXPECT_EQ(display->getTextEdit(), nullptr);
    EXPECT_EQ(frame.getNbViews(), 1u) << "the field is gone";
    EXPECT_EQ(frame.getFocusView(), nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"begin", "changed", "end"}));
    EXPECT_FLOAT_EQ(display->getValueNormalized(), 0.25f);
}

// Tab in a field keeps what was typed, like Enter, and then moves the focus to the control
// after the value (Shift + Tab: before it), as in a desktop form: the field stands in the Tab
// order where its display does, not at the end of its container.
struct TabCase
{
    const char* name;
    int32_t modifier;
    bool landsAfter;
};

class TabOutOfTheField : public TypedDisplay, public ::testing::WithParamInterface<TabCase>
{
  protected:
    // The base setup comes first because before is inserted in front of display, which must
    // already be in the frame. The child order is then before, display, after, matching their
    // places from left to right.
    void SetUp() override
    {
        TypedDisplay::SetUp();
        // The focus has to be asked for on plain views, or Tab would have nowhere to land.
        before->setWantsFocus(true);
        after->setWantsFocus(true);
        frame.addView(before, display);
        frame.addView(after);
    }

    CView* before = new CView(CRect(0, 10, 50, 30));
    CView* after = new CView(CRect(150, 10, 200, 30));
};

// Three views are left: the display and its two neighbours. The focus is checked last, after the
// commit, since removing the focused field must not undo the move.
TEST_P(TabOutOfTheField, TakesTheTypedValueAndMovesOn)
{
    doubleClick();
    type("25");
    frame.platformKeyDown(key(VKEY_TAB, GetParam().modifier));
    EXPECT_EQ(display->getTextEdit(), nullptr);
    EXPECT_EQ(frame.getNbViews(), 3u) << "the field is gone";
    EXPECT_EQ(log.lines, (std::vector<std::string>{"begin", "changed", "end"}));
    EXPECT_FLOAT_EQ(display->getValueNormalized(), 0.25f);
    EXPECT_EQ(frame.getFocusView(), GetParam().landsAfter ? after : before);
}

INSTANTIATE_TEST_SUITE_P(Keys, TabOutOfTheField,
                         ::testing::Values(TabCase{"tab", 0, true},
                                           TabCase{"shift_tab", kShift, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// One way of ending an edit that must not change the value. endKey is read only when
// pressElsewhere is false.
struct EndCase
{
    const char* name;
    std::string typed;
    bool pressElsewhere;
    int32_t endKey;
};

class TypedDisplayEnds : public TypedDisplay, public ::testing::WithParamInterface<EndCase>
{
};

// The log must be empty, without even a begin: an edit that comes to nothing must not look like a
// touched control to the listener.
TEST_P(TypedDisplayEnds, LeaveTheValueAsItWas)
{
    const EndCase& c = GetParam();
    doubleClick();
    type(c.typed);
    if (c.pressElsewhere)
    {
        // Outside both the display and the field, on bare frame.
        CPoint where(250, 150);
        frame.platformMouseDown(where, CButtonState(kLButton));
    }
    else
    {
        frame.platformKeyDown(key(c.endKey));
    }
    EXPECT_EQ(display->getTextEdit(), nullptr);
    EXPECT_EQ(frame.getNbViews(), 1u);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FLOAT_EQ(display->getValueNormalized(), 0.5f);
}

// "\b" erases the selected "50", so Enter finds an empty text that does not convert.
// "the_same_value" types nothing, so Enter converts "50" back to 0.5, and an unchanged value is
// not reported. Pressing elsewhere drops the typed "25" rather than committing it.
INSTANTIATE_TEST_SUITE_P(Cases, TypedDisplayEnds,
                         ::testing::Values(EndCase{"escape", "25", false, VKEY_ESCAPE},
                                           EndCase{"text_that_is_no_value", "abc", false,
                                                   VKEY_RETURN},
                                           EndCase{"empty_text", "\b", false, VKEY_RETURN},
                                           EndCase{"the_same_value", "", false, VKEY_RETURN},
                                           EndCase{"press_elsewhere", "25", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The press clears the selection and leaves the caret at the end of "50": a 5 typed there gives
// "505", while at position 0 or 1 it would give "550".
TEST_F(TypedDisplay, PressInsideTheFieldKeepsEditing)
{
    doubleClick();
    CPoint where(70, 20);
    frame.platformMouseDown(where, CButtonState(kLButton));
    ASSERT_NE(display->getTextEdit(), nullptr);
    EXPECT_FALSE(display->getTextEdit()->isAllSelected());
    type("5");
    EXPECT_EQ(display->getTextEdit()->getText(), "505");
}

// Without a conversion from text, typed input could not become a value, so the double click is
// left unhandled and no field opens.
TEST_F(TypedDisplay, ReadOnlyWithoutAConversionBack)
{
    display->setStringToValueFunction(nullptr);
    EXPECT_EQ(doubleClick(), kMouseEventNotHandled);
    EXPECT_EQ(display->getTextEdit(), nullptr);
}

TEST_F(TypedDisplay, ClosingTheFrameWhileTypingLeavesNothing)
{
    doubleClick();
    ASSERT_NE(display->getTextEdit(), nullptr);
    frame.removeAll(); // ASan and LSan watch for the field outliving its display
    // The focused field is gone with the rest, so a focus still set would point at a deleted view.
    EXPECT_EQ(frame.getFocusView(), nullptr);
}

// The display has to notice that its field was taken away by someone else; a kept pointer would
// dangle, and the next double click would find a field that no longer exists instead of opening a
// new one.
TEST_F(TypedDisplay, FieldRemovedByOthersIsForgotten)
{
    doubleClick();
    frame.removeView(display->getTextEdit());
    EXPECT_EQ(display->getTextEdit(), nullptr);
    doubleClick();
    EXPECT_NE(display->getTextEdit(), nullptr);
}

} // namespace
