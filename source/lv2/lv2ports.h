#pragma once

// The LV2 plug-in's identity and port layout: the stereo audio ports first, then one control
// port per parameter of the table, in id order. URIs and port symbols are stored in hosts'
// projects and presets: they never change.

#include "plugids.h"

#include <array>
#include <cstdint>

namespace kv
{
namespace lv2
{

inline constexpr const char* kPluginUri = "https://www.korvel-soft.com/plugins/kv-filter";
// The editor, an X11 UI.
inline constexpr const char* kUiUri = "https://www.korvel-soft.com/plugins/kv-filter#ui";
// A preset's URI is this followed by its slug.
inline constexpr const char* kPresetUriPrefix =
    "https://www.korvel-soft.com/plugins/kv-filter/presets/";

enum AudioPort : uint32_t
{
    kAudioInLeft = 0,
    kAudioInRight,
    kAudioOutLeft,
    kAudioOutRight,
    kNumAudioPorts
};

struct AudioPortInfo
{
    const char* symbol;
    const char* name;
    bool isInput;
};

inline constexpr std::array<AudioPortInfo, kNumAudioPorts> kAudioPorts = {{
    {"in_left", "Left In", true},
    {"in_right", "Right In", true},
    {"out_left", "Left Out", false},
    {"out_right", "Right Out", false},
}};

// Control port symbols by parameter id.
inline constexpr std::array<const char*, Steinberg::Vst::kNumParams> kControlSymbols = {
    "level", "frequency", "depth", "degree", "rate", "q_factor", "mix", "hp", "bypass"};

inline constexpr uint32_t kNumPorts = kNumAudioPorts + Steinberg::Vst::kNumParams;

inline constexpr uint32_t controlPortOf(Steinberg::Vst::ParamID id)
{
    return kNumAudioPorts + id;
}

} // namespace lv2
} // namespace kv
