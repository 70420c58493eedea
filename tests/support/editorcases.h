#pragma once

// The gestures on the plug-in's editor that every platform's editor tests play, with what each
// must leave: Ctrl + click back to a parameter's own default, values typed in place, and typing
// that must change nothing. Keys are ASCII: '\n' is Return, '\r' the keypad's Enter, '\b'
// Backspace, '\x1b' Escape.

#include "editorlayout.h"
#include "plugids.h"

namespace kvtest
{

// Dragged away from its default first, then Ctrl + clicked where the drag began.
struct DefaultGestureCase
{
    Steinberg::Vst::ParamID id;
    int dragFromX, dragFromY, dragToX, dragToY;
    const char* defaultText;
};
inline constexpr DefaultGestureCase kDefaultGestureCases[] = {
    {Steinberg::Vst::kFrequencyId, EditorLayout::kFrequencyX, EditorLayout::kFrequencyY,
     EditorLayout::kFrequencyX, EditorLayout::kFrequencyY + 50, "2000"},
    {Steinberg::Vst::kLevelId, EditorLayout::kLevelHandleX, EditorLayout::kLevelY, 150,
     EditorLayout::kLevelY, "0.00"},
};

// A double-click on a value at (x, y), then `keys`.
struct TypedEntryCase
{
    Steinberg::Vst::ParamID id;
    int x, y;
    const char* keys;
    const char* text; // what the keys leave in the field, read as the host reads typed values
    const char* shown;
};
inline constexpr TypedEntryCase kTypedEntryCases[] = {
    {Steinberg::Vst::kFrequencyId, EditorLayout::kFrequencyX, EditorLayout::kFrequencyTextY,
     "1200\n", "1200", "1200"},
    {Steinberg::Vst::kFrequencyId, EditorLayout::kFrequencyX, EditorLayout::kFrequencyTextY,
     "850 Hz\n", "850 Hz", "850"},
    {Steinberg::Vst::kFrequencyId, EditorLayout::kFrequencyX, EditorLayout::kFrequencyTextY,
     "2577\b\b00\n", "2500", "2500"},
    {Steinberg::Vst::kFrequencyId, EditorLayout::kFrequencyX, EditorLayout::kFrequencyTextY,
     "640\r", "640", "640"},
    {Steinberg::Vst::kLevelId, EditorLayout::kLevelTextX, EditorLayout::kLevelY, "-6\n", "-6",
     "-6.00"},
};

// Typed into the Depth value, then Tab or Shift + Tab: the value is taken as with Enter, and the
// keys go on to the control after the value in the description's order (Degree's knob), or to
// the one before it (Depth's knob).
struct TabOutOfFieldCase
{
    const char* typed;
    bool shift;
    size_t nextStop; // in kFocusOrder
};
inline constexpr TabOutOfFieldCase kTabOutOfFieldCases[] = {{"12", false, 2}, {"34", true, 1}};

// Typed into the Frequency value: Escape, and text that is no value, leave it as it was.
inline constexpr const char* kEntriesThatChangeNothing[] = {"1200\x1b", "abc\n"};

} // namespace kvtest
