// The controller as a careless or hostile host drives it: values of any kind, text of any
// UTF-16, state records of any bytes, ids that do not exist, calls in any order. What must
// hold throughout: no exception comes back, every value the controller reports is finite and
// within 0..1 (plain values within the parameter's range), every value shows as a text, and
// values are the ones set.

#include "episodes.h"
#include "hostcalls.h"
#include "storemodel.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <array>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace kvfuzz
{
namespace
{

// Drives a controller through random sequences of host calls and compares it with a small model
// after each step. A ControllerEpisode picks an action by dice, carries it out, updates its
// expected values where the call should have taken effect, then reads the parameters back. The
// model's own state is the initialized flag and the nine expected values; while the flag is off,
// no id counts as known. The test builds a fresh episode for each run and stops stepping at the
// first fatal failure.
constexpr int32 kParameters = 9;

// What a host may see of a normalized value.
double inRange(double v)
{
    // NaN fails both comparisons and ends as 0.0; 1.7 becomes 1.0 and -0.2 becomes 0.0.
    return v > 1.0 ? 1.0 : v >= 0.0 ? v : 0.0;
}

struct ControllerEpisode
{
    ControllerEpisode(kvhost::PluginModule& module, Dice& dice)
        : dice(dice), controller(module.create<IEditController>(kControllerCid))
    {
    }
    ~ControllerEpisode()
    {
        if (!controller)
            return;
        // Terminates in about seven of ten runs, whatever state the steps left; in the others the
        // controller must bear a release without it.
        if (dice.chance(0.7))
            controller->terminate();
        controller->release();
    }

    ParamID anyId()
    {
        // Mostly an id from 0 to 9: the nine parameters and the first id past them. The rest are
        // any 32 bits.
        return dice.chance(0.85) ? static_cast<ParamID>(dice.below(10)) : dice.bits32();
    }
    bool known(ParamID id) const { return initialized && id < static_cast<ParamID>(kParameters); }

    void step()
    {
        switch (dice.below(11))
        {
        case 0:
        {
            const tresult answer = controller->initialize(dice.chance(0.5) ? &host : nullptr);
            EXPECT_EQ(answer, kResultOk);
            // Defaults are loaded on the first call only; a repeated one must keep the values that
            // were set.
            if (!initialized)
                for (int32 i = 0; i < kParameters; ++i)
                {
                    ParameterInfo info{};
                    controller->getParameterInfo(i, info);
                    expected[static_cast<size_t>(i)] = info.defaultNormalizedValue;
                }
            initialized = true;
            break;
        }
        case 1:
            controller->terminate();
            initialized = false;
            break;
        case 2:
        {
            const ParamID id = anyId();
            const double value = dice.anyValue();
            EXPECT_EQ(controller->setParamNormalized(id, value),
                      known(id) ? kResultOk : kResultFalse);
            if (known(id))
                expected[id] = inRange(value);
            break;
        }
        case 3:
            setComponentState();
            break;
        case 4:
        {
            const std::u16string text = dice.anyText();
            const ParamID id = anyId();
            // Outside 0..1, so it can be told from an answer: a call that fails must leave it in
            // place.
            ParamValue value = -7.0;
            const tresult answer = controller->getParamValueByString(id, sdkText(text), value);
            // Ids 7 and 8 are the high-pass and bypass switches; a text may give them 0 or 1 and
            // nothing between.
            const bool isSwitch = id == 7 || id == 8;
            EXPECT_TRUE(answer == kResultOk ? value >= 0.0 && value <= 1.0 : value == -7.0)
                << value;
            EXPECT_TRUE(answer != kResultOk || !isSwitch || value == 0.0 || value == 1.0) << value;
            break;
        }
        case 5:
        {
            String128 text;
            // Fills the buffer with non-zero units, so a length below 128 shows that the call
            // wrote a terminator.
            std::memset(text, 0xFF, sizeof text);
            const ParamID id = anyId();
            const double value = dice.anyValue();
            const tresult answer = controller->getParamStringByValue(id, value, text);
            EXPECT_TRUE(answer != kResultOk || std::char_traits<TChar>::length(text) < 128u);
            // Every value has a text, one beyond the range that of its nearest end.
            EXPECT_TRUE(answer != kResultOk || text[0] != 0) << id << " @ " << value;
            break;
        }
        case 6:
        {
            const ParamID id = anyId();
            // The factor reaches plain values in the thousands: 0.5 becomes 2000. The bounds must
            // hold for unknown ids as well.
            const double normalized =
                controller->plainParamToNormalized(id, dice.anyValue() * 4000.0);
            EXPECT_TRUE(normalized >= 0.0 && normalized <= 1.0) << normalized;
            const double plain = controller->normalizedParamToPlain(id, dice.anyValue());
            EXPECT_TRUE(std::isfinite(plain)) << plain;
            break;
        }
        case 7:
        {
            ParameterInfo info{};
            const int32 index = dice.between(-2, 11);
            const tresult answer = controller->getParameterInfo(index, info);
            EXPECT_EQ(answer == kResultOk, initialized && index >= 0 && index < kParameters);
            break;
        }
        case 8:
            sendTextMessage(controller, dice);
            break;
        case 9:
            if (dice.chance(0.2))
                openView();
            else
                setKnobMode();
            break;
        default:
            break;
        }
        expectValues();
    }

    void setComponentState()
    {
        const std::vector<uint8_t> record = dice.anyRecord();
        StoreModel stored;
        // The model reads the same bytes on its own, so the controller's answer is checked against
        // a second reading of the record.
        const bool whole = stored.takeRecord(record);
        EXPECT_EQ(controller->setComponentState(streamOf(record)),
                  whole ? kResultOk : kResultFalse);
        // A refused record must change nothing, so expected stays; without initialize() there are
        // no values to follow.
        if (!whole || !initialized)
            return;
        for (size_t i = 0; i < stored.values.size(); ++i)
            expected[i] = inRange(stored.values[i]);
        expected[7] = stored.highPass ? 1.0 : 0.0;
        expected[8] = stored.bypass ? 1.0 : 0.0;
    }

    void setKnobMode()
    {
        IEditController2* controller2 = nullptr;
        if (controller->queryInterface(IEditController2::iid,
                                       reinterpret_cast<void**>(&controller2)) != kResultOk)
            return;
        // The answers are ignored: -1 is no knob mode of the SDK, and the calls just must not
        // disturb the parameters.
        controller2->setKnobMode(dice.between(-1, 3));
        controller2->openHelp(dice.chance(0.5));
        controller2->openAboutBox(dice.chance(0.5));
        controller2->release();
    }

    void openView()
    {
        const char* names[] = {"editor", "Editor", "", "other"};
        const char* name = names[dice.below(4)];
        IPlugView* view = controller->createView(name);
        // A view for any other spelling fails, "Editor" included; getting no view for "editor" is
        // accepted.
        EXPECT_TRUE(!view || std::strcmp(name, "editor") == 0);
        if (view)
            view->release();
    }

    void expectValues()
    {
        // Runs to id 9, one past the last parameter, which must still report a value within 0..1.
        for (ParamID id = 0; id < static_cast<ParamID>(kParameters) + 1; ++id)
        {
            const double value = controller->getParamNormalized(id);
            ASSERT_TRUE(value >= 0.0 && value <= 1.0) << "id " << id << ": " << value;
            // Exact equality, with no tolerance: a value must come back just as it was set after
            // clamping.
            ASSERT_TRUE(!known(id) || value == expected[id])
                << "id " << id << ": " << value << ", set " << expected[id];
        }
        EXPECT_EQ(controller->getParameterCount(), initialized ? kParameters : 0);
    }

    Dice& dice;
    IEditController* controller;
    // Destroyed after the destructor's body has released the controller, so the context given to
    // initialize() is still there at that point.
    HostApplication host;
    bool initialized = false;
    // Indexed by parameter id; compared only while initialized is true.
    std::array<double, kParameters> expected{};
};

TEST(HostFuzz, Controller)
{
    runEpisodes(kControllerArea,
                [](kvhost::PluginModule& module, Dice& dice)
                {
                    ControllerEpisode episode(module, dice);
                    ASSERT_NE(episode.controller, nullptr);
                    const int steps = dice.between(10, 200);
                    // HasFatalFailure() covers the whole test, so after one failure any later
                    // episode takes no steps.
                    for (int i = 0; i < steps && !testing::Test::HasFatalFailure(); ++i)
                        episode.step();
                });
}

} // namespace
} // namespace kvfuzz
