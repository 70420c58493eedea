// The edit controller as a host sees it, through the built bundle, and the
// parameter classes' conversions in-process.

#include "kvrangeparameter.h"
#include "loadedbundle.h"
#include "memorystreams.h"
#include "typedvalues.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

using kvtest::kControllerCid;
using kvtest::kProcessorCid;

// Gives each test an initialized controller from the loaded bundle and checks at the end that
// nothing still holds a reference to it.
struct Controller : kvtest::LoadedBundle
{
    void SetUp() override
    {
        LoadedBundle::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before `module` is used.
        if (HasFatalFailure())
            return;
        controller = module->create<IEditController>(kControllerCid);
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(controller->initialize(&host), kResultOk);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after SetUp has failed, when there may be no controller to
        // release.
        if (controller)
        {
            controller->terminate();
            // The fixture holds the only reference, so a count above 0 means that the test or the
            // controller left one behind.
            EXPECT_EQ(controller->release(), 0u);
        }
    }

    // The text the controller shows for a normalized value. The buffer starts zeroed, so a refused
    // call gives an empty string along with the failure.
    std::u16string text(ParamID id, ParamValue value)
    {
        String128 out{};
        EXPECT_EQ(controller->getParamStringByValue(id, value, out), kResultOk);
        return out;
    }

    // The processor's state record, made by the processor itself.
    IPtr<MemoryStream> processorState(void (*edit)(std::vector<uint8_t>&) = nullptr)
    {
        // A throwaway processor that is initialized but never activated, so its record holds the
        // default values. `edit` may then alter the bytes before they are wrapped in a stream.
        auto* component = module->create<IComponent>(kProcessorCid);
        component->initialize(&host);
        std::vector<uint8_t> bytes = kvtest::stateOf(*component);
        component->terminate();
        component->release();
        if (edit)
            edit(bytes);
        return kvtest::streamOf(bytes);
    }

    // Created in SetUp and released in TearDown; tests use it without taking a reference.
    IEditController* controller = nullptr;
    HostApplication host; // not reference counted: it lives as long as its owner
};

using kvtest::putDouble;
using kvtest::putInt32;

} // namespace

TEST_F(Controller, FactoryDescribesTheControllerClass)
{
    IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ(module->factory()->queryInterface(IPluginFactory2::iid,
                                                reinterpret_cast<void**>(&factory2)),
              kResultOk);
    PClassInfo2 ci;
    // Index 1: the processor class comes first in the factory, the controller second.
    ASSERT_EQ(factory2->getClassInfo2(1, &ci), kResultOk);
    EXPECT_EQ(std::memcmp(ci.cid, kControllerCid, sizeof(TUID)), 0);
    EXPECT_EQ(ci.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(ci.category, "Component Controller Class");
    EXPECT_STREQ(ci.name, "kv Filter Controller");
    EXPECT_EQ(ci.classFlags, 0u);
    EXPECT_STREQ(ci.subCategories, "");
    EXPECT_STREQ(ci.version, "3.1.0.1");
    EXPECT_STREQ(ci.sdkVersion, "VST 3.7.3");
    factory2->release();
    EXPECT_EQ(module->factory()->countClasses(), 2);
}

// A parameter's place in the table is both its index and its id, so the order of the rows matters.
TEST_F(Controller, PublishesTheNineParameters)
{
    struct Expected
    {
        const char16_t* title;
        const char16_t* units;
        int32 stepCount;
        double defaultValue;
        int32 flags;
    };
    // The defaults are normalized. Level runs from -36 to 12 dB, so 0.75 is -36 + 0.75 * 48 = 0
    // dB; Frequency's 0.8239 is log10(2000 / 300), or 2000 Hz. The last row's flags are 65536 + 1,
    // kIsBypass with kCanAutomate.
    const Expected table[] = {
        {u"Level", u"dB", 0, 0.75, 1},
        {u"Frequency", u"Hz", 0, 0.8239087409443187, 1},
        {u"Depth", u"%", 0, 0.5, 1},
        {u"Degree", u"deg", 0, 0.5, 1},
        {u"Rate", u"Hz", 0, 0.6666666666666666, 1},
        {u"Q Factor", u"%", 0, 0.7, 1},
        {u"Mix", u"%", 0, 1.0, 1},
        {u"HP", u"", 1, 0.0, 1},
        {u"Bypass", u"", 1, 0.0, 65537},
    };
    // A second initialize registers nothing twice.
    EXPECT_EQ(controller->initialize(&host), kResultOk);
    ASSERT_EQ(controller->getParameterCount(), 9);
    for (int32 i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(i);
        ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(i, info), kResultOk);
        EXPECT_EQ(info.id, static_cast<ParamID>(i));
        EXPECT_EQ(std::u16string(info.title), table[i].title);
        EXPECT_EQ(std::u16string(info.units), table[i].units);
        EXPECT_EQ(std::u16string(info.shortTitle), u"");
        EXPECT_EQ(info.stepCount, table[i].stepCount);
        // A tolerance, as the default may be calculated from the plain value and differ from the
        // literal in the last digit.
        EXPECT_NEAR(info.defaultNormalizedValue, table[i].defaultValue, 1e-15);
        EXPECT_EQ(info.flags, table[i].flags);
        EXPECT_EQ(info.unitId, kRootUnitId);
        // Exact, because a new controller must start at the very default it publishes.
        EXPECT_EQ(controller->getParamNormalized(static_cast<ParamID>(i)),
                  info.defaultNormalizedValue);
    }
    ParameterInfo info{};
    // One past the last index and one before the first; both are refused.
    EXPECT_EQ(controller->getParameterInfo(9, info), kResultFalse);
    EXPECT_EQ(controller->getParameterInfo(-1, info), kResultFalse);
}

// Pins the scale, rounding and number of decimals of each parameter's text.
TEST_F(Controller, ShowsValuesAsText)
{
    struct Case
    {
        ParamID id;
        double value;
        const char16_t* expected;
    };
    // Level is -36 + 48 * v with two decimals. Frequency is 300 * 10^v without decimals, so 0.25
    // gives 533.48, shown as 533. A switch is on only above 0.5, so 0.5 itself still reads Off. A
    // negative level as good as zero loses its minus sign, while -0.004 dB keeps it.
    const Case cases[] = {
        {0, 0.0, u"-36.00"},       {0, 0.5, u"-12.00"},     {0, 0.75, u"0.00"},
        {0, 1.0, u"12.00"},        {0, 0.7499999, u"0.00"}, // about -0.0000048 dB
        {0, 0.74991667, u"-0.00"},                          // about -0.004 dB
        {1, 0.0, u"300"},          {1, 0.25, u"533"},       {1, 0.5, u"949"},
        {1, 1.0, u"3000"},         {1, 0.823909, u"2000"},  {1, 0.8239087409443187, u"2000"},
        {2, 0.5, u"50"},           {3, 0.5, u"90"},         {4, 1.0, u"6.00"},
        {4, 0.666667, u"4.00"},    {5, 0.7, u"70"},         {6, 1.0, u"100"},
        {7, 0.0, u"Off"},          {7, 0.5, u"Off"},        {7, 0.51, u"On"},
        {7, 1.0, u"On"},           {8, 0.5, u"Off"},        {8, 0.51, u"On"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.id << " @ " << c.value);
        EXPECT_EQ(text(c.id, c.value), c.expected);
    }
    String128 out{};
    // An id that belongs to no parameter is refused.
    EXPECT_EQ(controller->getParamStringByValue(42, 0.5, out), kResultFalse);
}

TEST_F(Controller, ShowsValuesBeyondTheRangeAsItsNearestEnd)
{
    // Only a faulty host asks; printed as they are, the huge ones would not fit the text.
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double value;
        double nearestEnd;
    };
    // NaN has no nearest end; it is expected to read like 0.0.
    const Case cases[] = {{-1e300, 0.0}, {-inf, 0.0},  {-0.5, 0.0}, {std::nan(""), 0.0},
                          {1.5, 1.0},    {1e300, 1.0}, {inf, 1.0}};
    // The two switches take part as well: -0.5 must read like Off and 1.5 like On.
    for (ParamID id = 0; id < 9; ++id)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << id << " @ " << c.value);
            const std::u16string shown = text(id, c.value);
            EXPECT_FALSE(shown.empty());
            // Compared with the controller's own text for the end of the range, so no expected
            // texts need repeating here.
            EXPECT_EQ(shown, text(id, c.nearestEnd));
        }
}

TEST_F(Controller, ReadsTypedValues)
{
    for (const kvtest::TypedValueCase& c : kvtest::typedValueCases())
    {
        SCOPED_TRACE(testing::Message() << c.id);
        // -1.0 lies outside the normalized range, so a call that succeeds without writing a value
        // is noticed.
        ParamValue value = -1.0;
        ASSERT_EQ(controller->getParamValueByString(c.id, const_cast<TChar*>(c.typed), value),
                  kResultOk);
        EXPECT_NEAR(value, c.normalized, 1e-12);
    }
    for (ParamID id : kvtest::kNumericParameters)
        for (const char16_t* typed : kvtest::kTextsWithoutANumber)
        {
            ParamValue value = -1.0;
            EXPECT_EQ(controller->getParamValueByString(id, const_cast<TChar*>(typed), value),
                      kResultFalse)
                << id;
            // A refused text must leave the caller's value untouched, not set it to 0.
            EXPECT_EQ(value, -1.0);
        }
}

TEST_F(Controller, ConvertsBetweenPlainAndNormalized)
{
    // Halfway on the logarithmic scale is the geometric mean of the ends: 300 * sqrt(10) = 948.68
    // Hz, not 1650.
    EXPECT_NEAR(controller->normalizedParamToPlain(1, 0.5), 948.683298, 1e-6);
    EXPECT_NEAR(controller->plainParamToNormalized(1, 2000.0), 0.8239087409443187, 1e-15);
    EXPECT_DOUBLE_EQ(controller->normalizedParamToPlain(0, 0.25), -24.0);
    // Degree runs linearly from 0 to 180, so 45 / 180 = 0.25.
    EXPECT_DOUBLE_EQ(controller->plainParamToNormalized(3, 45.0), 0.25);
    // Plain values with no logarithm answer a finite value at the end of the range.
    for (double plain : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(controller->plainParamToNormalized(1, plain), 0.0) << plain;
    // Infinity goes to the upper end, whereas the NaN above goes to the lower one.
    EXPECT_EQ(controller->plainParamToNormalized(1, std::numeric_limits<double>::infinity()), 1.0);
}

TEST_F(Controller, FollowsTheProcessorsState)
{
    ASSERT_EQ(controller->setComponentState(processorState()), kResultOk);
    // The processor's record holds 0.823909, a rounded form of the controller's own default
    // 0.8239087409443187. The exact comparison therefore shows that the value came from the
    // record.
    EXPECT_EQ(controller->getParamNormalized(1), 0.823909);
    EXPECT_EQ(controller->getParamNormalized(4), 0.666667);
    // The rounding does not reach the display: both values still read as the round defaults.
    EXPECT_EQ(text(1, controller->getParamNormalized(1)), u"2000");
    EXPECT_EQ(text(4, controller->getParamNormalized(4)), u"4.00");

    // The offsets follow the processor's record: doubles from 8 on, then the int32 switches at 64
    // and 68.
    auto odd = processorState(
        [](std::vector<uint8_t>& b)
        {
            putDouble(b, 56, 1.5); // Mix above the range
            putDouble(b, 8, -0.2); // Level below it
            putInt32(b, 64, 2);    // HP: any positive value is on
            putInt32(b, 68, -1);   // Bypass: negative is off
        });
    ASSERT_EQ(controller->setComponentState(odd), kResultOk);
    // An odd value does not make the controller refuse the record. Doubles are brought to the
    // nearest end of 0 to 1, and the switches go by sign.
    EXPECT_EQ(controller->getParamNormalized(6), 1.0);
    EXPECT_EQ(controller->getParamNormalized(0), 0.0);
    EXPECT_EQ(controller->getParamNormalized(7), 1.0);
    EXPECT_EQ(controller->getParamNormalized(8), 0.0);
}

TEST_F(Controller, AShortRecordChangesNothing)
{
    // A value that differs from the default, so that either a reset or a partly applied record
    // would show.
    controller->setParamNormalized(2, 0.125);
    // One byte short, 71 instead of 72. Only the last field is cut, yet the values before it must
    // not be applied either.
    auto stream = processorState([](std::vector<uint8_t>& b) { b.pop_back(); });
    EXPECT_EQ(controller->setComponentState(stream), kResultFalse);
    EXPECT_EQ(controller->setComponentState(nullptr), kResultFalse);
    EXPECT_EQ(controller->getParamNormalized(2), 0.125);
    // Still the full-precision default; had the start of the record been applied, this would read
    // 0.823909.
    EXPECT_EQ(controller->getParamNormalized(1), 0.8239087409443187);
}

// Tests the parameter classes directly. They extend their scale beyond both ends; the limits seen
// in the tests above come from the controller's own conversions.
TEST(RangeParameters, ConvertWithoutClampingAndStoreTheirDefault)
{
    KVExpRangeParameter frequency(u"Frequency", 1, u"Hz", 1, 300.0, 3000.0, 2000.0);
    EXPECT_EQ(frequency.toNormalized(300.0), 0.0);
    EXPECT_EQ(frequency.toNormalized(3000.0), 1.0);
    EXPECT_EQ(frequency.toPlain(0.0), 300.0);
    EXPECT_NEAR(frequency.toPlain(1.0), 3000.0, 1e-9);
    // 300 * 10^1.2 = 4754.68, well above the maximum of 3000: the formula simply continues.
    EXPECT_NEAR(frequency.toPlain(1.2), 4754.679577, 1e-5);
    // log10(30000 / 300) = 2, the way back from a plain value ten times the maximum.
    EXPECT_NEAR(frequency.toNormalized(30000.0), 2.0, 1e-12);
    EXPECT_DOUBLE_EQ(frequency.getInfo().defaultNormalizedValue, 0.8239087409443187);
    EXPECT_EQ(frequency.getNormalized(), frequency.getInfo().defaultNormalizedValue);
    // The bounds are read at every call.
    frequency.setMax(30000.0);
    // With the new maximum the ratio is 100, so 1.0 gives 300 * 100 = 30000. A ratio calculated
    // once in the constructor would still give 3000.
    EXPECT_NEAR(frequency.toPlain(1.0), 30000.0, 1e-8);

    // Null units become an empty text. The plain default 0.5 on the range -1 to 1 is stored
    // normalized as (0.5 + 1) / 2 = 0.75, and the list flag does not add any steps.
    KVRangeParameter bare(u"Bare", 3, nullptr, ParameterInfo::kIsList, -1.0, 1.0, 0.5);
    EXPECT_EQ(std::u16string(bare.getInfo().units), u"");
    EXPECT_EQ(bare.getInfo().stepCount, 0);
    EXPECT_EQ(bare.getInfo().defaultNormalizedValue, 0.75);
    // -1 + 1.5 * 2 = 2, again without a limit at the maximum.
    EXPECT_EQ(bare.toPlain(1.5), 2.0);
    EXPECT_STREQ(bare.isA(), "RangeParameter");
}
