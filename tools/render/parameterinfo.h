#pragma once

// The parameters a controller publishes, looked up and converted the way a user
// meets them in a host: by title, with values typed as text.

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <string>
#include <vector>

namespace kvrender
{

struct ParameterRecord
{
    Steinberg::Vst::ParamID id = 0;
    std::string title;
    std::string shortTitle;
    std::string units;
    Steinberg::int32 stepCount = 0;
    double defaultValue = 0.0; // normalized
    Steinberg::int32 flags = 0;
};

std::vector<ParameterRecord> listParameters(Steinberg::Vst::IEditController& controller);

// By title or short title, ignoring case; null when no parameter has that name.
const ParameterRecord* findParameter(const std::vector<ParameterRecord>& parameters,
                                     const std::string& name);

// The controller's own text entry; for a stepped parameter a step's display text
// ("On", "Off") is accepted too. False when the text does not parse.
bool valueFromText(Steinberg::Vst::IEditController& controller, const ParameterRecord& parameter,
                   const std::string& text, double& normalized);

std::string displayText(Steinberg::Vst::IEditController& controller, Steinberg::Vst::ParamID id,
                        double normalized);

// The parameter-information flags as words ("automate", "bypass", ...).
std::string flagNames(Steinberg::int32 flags);

} // namespace kvrender
