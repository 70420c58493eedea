// Typed parameter text through the built bundle on Windows, where wide characters are wchar_t
// and the C library reads numbers its own way: a host's text entry and the editor's both end
// in getParamValueByString, which must read the same table as on Linux (typedvalues.h) and
// refuse text that holds no number.

#include "loadedbundle.h"
#include "plugids.h"
#include "typedvalues.h"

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

    tresult read(ParamID id, const char16_t* text, ParamValue& value)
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
    for (const kvtest::TypedValueCase& c : kvtest::typedValueCases())
    {
        SCOPED_TRACE(testing::Message() << c.id);
        ParamValue value = -1;
        ASSERT_EQ(read(c.id, c.typed, value), kResultTrue);
        EXPECT_NEAR(value, c.normalized, 1e-12);
    }
}

TEST_F(ParameterText, TextWithoutANumberIsRefused)
{
    for (ParamID id : kvtest::kNumericParameters)
        for (const char16_t* text : kvtest::kTextsWithoutANumber)
        {
            ParamValue value = -1;
            EXPECT_EQ(read(id, text, value), kResultFalse) << id;
            EXPECT_EQ(value, -1);
        }
}

} // namespace
