#pragma once

// What editor tests ask of a controller and of the edits its editor reported: whether they form
// one gesture, a parameter's default and its text, and what typed text reads as.

#include "componenthandler.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <string>

namespace kvtest
{

// The edits since the handler was last cleared are one gesture on `id`: a begin, performs, an
// end. Answers the last value performed (-1 when there is none).
inline double expectOneGesture(const kvhost::ComponentHandler& handler, Steinberg::Vst::ParamID id)
{
    using Kind = kvhost::ComponentHandler::Kind;
    const auto& edits = handler.edits;
    EXPECT_GE(edits.size(), 3u);
    if (edits.size() < 3)
        return -1;
    EXPECT_EQ(edits.front().kind, Kind::Begin);
    EXPECT_EQ(edits.back().kind, Kind::End);
    for (const auto& e : edits)
        EXPECT_EQ(e.id, id);
    return edits[edits.size() - 2].value;
}

inline Steinberg::Vst::ParamValue defaultOf(Steinberg::Vst::IEditController& controller,
                                            Steinberg::Vst::ParamID id)
{
    for (Steinberg::int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        Steinberg::Vst::ParameterInfo info{};
        if (controller.getParameterInfo(i, info) == Steinberg::kResultOk && info.id == id)
            return info.defaultNormalizedValue;
    }
    ADD_FAILURE() << "no parameter " << id;
    return -1;
}

// The parameter's current value as the controller shows it (ASCII).
inline std::string textOf(Steinberg::Vst::IEditController& controller, Steinberg::Vst::ParamID id)
{
    Steinberg::Vst::String128 text{};
    controller.getParamStringByValue(id, controller.getParamNormalized(id), text);
    std::string ascii;
    for (int i = 0; text[i]; ++i)
        ascii += static_cast<char>(text[i]);
    return ascii;
}

// What the controller reads ASCII `text` as, the way a host reads typed text.
inline Steinberg::Vst::ParamValue valueOfText(Steinberg::Vst::IEditController& controller,
                                              Steinberg::Vst::ParamID id, const char* text)
{
    Steinberg::Vst::String128 typed{};
    for (int i = 0; text[i] && i < 127; ++i)
        typed[i] = static_cast<Steinberg::Vst::TChar>(text[i]);
    Steinberg::Vst::ParamValue value = -1;
    EXPECT_EQ(controller.getParamValueByString(id, typed, value), Steinberg::kResultTrue) << text;
    return value;
}

} // namespace kvtest
