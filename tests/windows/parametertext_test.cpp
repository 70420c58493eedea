// Typed parameter text through the built bundle on Windows, where wide characters are wchar_t
// and the C library reads numbers its own way: a host's text entry and the editor's both end
// in getParamValueByString, which must refuse text that holds no number.

#include "loadedbundle.h"
#include "plugids.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

struct ParameterText : kvtest::LoadedBundle
{
    void SetUp() override
    {
        LoadedBundle::SetUp();
        controller = module->create<IEditController>(kvtest::kControllerCid);
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(controller->initialize(&host), kResultOk);
    }
    void TearDown() override
    {
        if (controller)
        {
            controller->terminate();
            controller->release();
        }
    }

    tresult read(ParamID id, const wchar_t* text, ParamValue& value)
    {
        String128 typed{};
        for (int i = 0; text[i] && i < 127; ++i)
            typed[i] = static_cast<TChar>(text[i]);
        return controller->getParamValueByString(id, typed, value);
    }

    HostApplication host;
    IEditController* controller = nullptr;
};

TEST_F(ParameterText, NumbersAreReadWithOrWithoutTheirUnit)
{
    struct Case
    {
        ParamID id;
        const wchar_t* text;
        double plain;
    };
    for (const Case& c :
         {Case{kFrequencyId, L"1200", 1200}, Case{kFrequencyId, L" 850 Hz", 850},
          Case{kLevelId, L"-6", -6}, Case{kLevelId, L"-6 dB", -6}, Case{kDegreeId, L"90", 90}})
    {
        ParamValue value = -1;
        ASSERT_EQ(read(c.id, c.text, value), kResultTrue) << c.text;
        EXPECT_NEAR(value, controller->plainParamToNormalized(c.id, c.plain), 1e-9) << c.text;
    }
}

TEST_F(ParameterText, TextWithoutANumberIsRefused)
{
    for (ParamID id : {kLevelId, kFrequencyId, kDegreeId})
        for (const wchar_t* text : {L"loud", L"", L"dB", L"nan", L"\u00b190"})
        {
            ParamValue value = -1;
            EXPECT_EQ(read(id, text, value), kResultFalse) << id;
            EXPECT_EQ(value, -1);
        }
}

} // namespace
