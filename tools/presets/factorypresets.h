#pragma once

// kv Filter's factory presets: one table of named settings in the parameters'
// own units, and the writer that turns an entry into a .vstpreset file holding
// the processor's state record, exactly as a host saves one.

#include "pluginterfaces/vst/vsttypes.h"
#include "plugids.h"

#include <array>
#include <string>

namespace kvpresets
{

struct FactoryPreset
{
    const char* name;        // as hosts list it; also the file name
    const char* description; // one line, for the README
    double level;            // dB
    double frequency;        // Hz, centre of the sweep
    double depth;            // %
    double degree;           // deg, how far the right channel's sweep runs ahead
    double rate;             // Hz; 0 stops the sweep at the centre
    double qFactor;          // %
    double mix;              // % wet
    bool highPass;
};

// clang-format off
inline constexpr std::array<FactoryPreset, 6> kFactoryPresets = {{
    {"Slow Stereo Sweep", "a deep low-pass sweep every four seconds, the channels moving in opposite directions",
     0.0, 900.0, 80.0, 180.0, 0.25, 60.0, 100.0, false},
    {"Fast Wah", "a quick, strongly resonant low-pass sweep on both channels together, like a wah pedal rocked fast",
     0.0, 1100.0, 90.0, 0.0, 5.0, 90.0, 100.0, false},
    {"High-Pass Riser", "a resonant high-pass climbing and falling over ten seconds, thinning the sound out",
     0.0, 1500.0, 100.0, 30.0, 0.1, 75.0, 100.0, true},
    {"Subtle Widener", "a gentle sweep in opposite phase mixed under the dry sound: a wider stereo image, no obvious effect",
     0.0, 2500.0, 25.0, 180.0, 0.3, 20.0, 35.0, false},
    {"Resonant Centre", "a still, resonant low-pass at 1 kHz, the LFO stopped",
     -3.0, 1000.0, 0.0, 90.0, 0.0, 85.0, 100.0, false},
    {"Throbbing Bass", "a dark low-pass pumping below 600 Hz twice a second, the right channel a quarter turn ahead",
     2.0, 350.0, 60.0, 90.0, 2.0, 70.0, 100.0, false},
}};
// clang-format on

// The preset's plain values in parameter id order ("Bypass" off).
std::array<double, Steinberg::Vst::kNumParams> plainValues(const FactoryPreset& preset);

// "<vendor>/<plug-in name>": the folder under a VST 3 preset location that hosts
// look in for our presets.
std::string presetFolder();

// "<name>.vstpreset", with the characters that the preset locations forbid in
// file names replaced by '_'.
std::string presetFileName(const FactoryPreset& preset);

// Writes `preset` into `path` as a VST 3 preset for the processor class; false
// with `error` set when it cannot.
bool writePreset(const FactoryPreset& preset, const std::string& path, std::string& error);

} // namespace kvpresets
