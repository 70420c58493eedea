// The LV2 bundle as a host finds it on LV2_PATH: its ports against the parameter table, its
// classes and features, the sample rates it takes, and its presets against the preset table.

#include "lv2testhost.h"

#include "factorypresets.h"
#include "lv2ports.h"
#include "paramtable.h"

#include <gtest/gtest.h>
#include <lv2/core/lv2.h>
#include <lv2/port-props/port-props.h>
#include <lv2/presets/presets.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace kvtest
{
namespace
{

using namespace Steinberg::Vst;

const char* const kUri = "https://www.korvel-soft.com/plugins/kv-filter";
const std::string kUnits = "http://lv2plug.in/ns/extensions/units#";

// Each UTF-16 unit is narrowed by a plain cast, so the result is right for ASCII titles and
// nothing else. A null pointer gives an empty string.
std::string ascii(const char16_t* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

// What each control port must be: its symbol (stored in hosts' projects and presets, so it
// never changes) and its unit as the table's unit text says it.
struct ExpectedControl
{
    // Besides naming the parameter, the id serves as the index into kParamTable and into the
    // values plainValues() returns, so both must be in id order.
    ParamID id;
    const char* symbol;
    const char* unit; // null: none
};

// Two tests walk this list, so a parameter without a row here has its port and its preset values
// left unchecked by name; the counts against kNumParams still include it.
const ExpectedControl kExpectedControls[] = {
    {kLevelId, "level", "db"},      {kFrequencyId, "frequency", "hz"},
    {kDepthId, "depth", "pc"},      {kDegreeId, "degree", "degree"},
    {kRateId, "rate", "hz"},        {kQFactorId, "q_factor", "pc"},
    {kMixId, "mix", "pc"},          {kHighPassId, "hp", nullptr},
    {kBypassId, "bypass", nullptr},
};

class Lv2Description : public testing::Test
{
  protected:
    // A fatal failure in SetUp() makes googletest skip the test body, which is why the tests below
    // may use world.plugin without checking it again.
    void SetUp() override { ASSERT_NE(world.plugin, nullptr) << kUri << " not found on LV2_PATH"; }
    Lv2World world{kUri};
};

TEST_F(Lv2Description, NamesItselfAsAStereoFilterAndModulator)
{
    const LilvPlugin* plugin = world.plugin;
    // The name comes back as a new node that the caller must free. The URI from
    // lilv_plugin_get_uri() stays the plug-in's own and must not be freed.
    LilvNode* name = lilv_plugin_get_name(plugin);
    EXPECT_STREQ(lilv_node_as_string(name), "kv Filter");
    lilv_node_free(name);

    const LilvNode* rdfType = world.uri("http://www.w3.org/1999/02/22-rdf-syntax-ns#type");
    // The bundle's triples are asked directly because a plug-in may state several types, while
    // lilv's own class lookup yields a single class.
    for (const char* cls : {LV2_CORE__FilterPlugin, LV2_CORE__ModulatorPlugin})
        EXPECT_TRUE(
            lilv_world_ask(world.world, lilv_plugin_get_uri(plugin), rdfType, world.uri(cls)))
            << cls;
    // The licence as packagers read it: the GPL, version 3 or any later one.
    EXPECT_TRUE(lilv_world_ask(world.world, lilv_plugin_get_uri(plugin),
                               world.uri("http://usefulinc.com/ns/doap#license"),
                               world.uri("http://spdx.org/licenses/GPL-3.0-or-later")));

    // With no required feature, a host that offers none at all can still load the plug-in.
    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    EXPECT_EQ(lilv_nodes_size(required), 0u);
    lilv_nodes_free(required);
    LilvNodes* optional = lilv_plugin_get_optional_features(plugin);
    EXPECT_TRUE(lilv_nodes_contains(optional, world.uri(LV2_CORE__hardRTCapable)));
    lilv_nodes_free(optional);

    // Two audio inputs, two audio outputs and one control port per parameter. Adding a port of
    // another kind changes the 4 here and the bound on the audio indices below.
    EXPECT_EQ(lilv_plugin_get_num_ports(plugin), 4u + kNumParams);
    Lv2Instance instance(world, 48000.0);
    for (uint32_t port :
         {instance.audioIn[0], instance.audioIn[1], instance.audioOut[0], instance.audioOut[1]})
        EXPECT_LT(port, 4u);
}

TEST_F(Lv2Description, HasOneControlPortPerParameterInItsPlainUnits)
{
    const LilvPlugin* plugin = world.plugin;
    const uint32_t ports = lilv_plugin_get_num_ports(plugin);
    // These arrays are indexed by port index, not by ParamID. lilv writes NaN where a port states
    // no value, and NaN equals nothing, so a missing minimum, maximum or default fails the
    // comparisons below.
    std::vector<float> minimum(ports), maximum(ports), defaults(ports);
    lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), defaults.data());
    const LilvNode* toggled = world.uri(LV2_CORE__toggled);
    const LilvNode* logarithmic = world.uri(LV2_PORT_PROPS__logarithmic);
    const LilvNode* unitProperty = world.uri((kUnits + "unit").c_str());
    const LilvNode* controlPort = world.uri(LV2_CORE__ControlPort);
    const LilvNode* inputPort = world.uri(LV2_CORE__InputPort);

    for (const ExpectedControl& expected : kExpectedControls)
    {
        SCOPED_TRACE(expected.symbol);
        const ParamSpec& param = kParamTable[expected.id];
        const uint32_t index = world.portIndex(expected.symbol);
        // This has to be fatal: the index is used on the three vectors below, and one outside them
        // would read past their end.
        ASSERT_LT(index, ports);
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
        EXPECT_TRUE(lilv_port_is_a(plugin, port, controlPort));
        EXPECT_TRUE(lilv_port_is_a(plugin, port, inputPort));

        LilvNode* name = lilv_port_get_name(plugin, port);
        EXPECT_EQ(std::string(lilv_node_as_string(name)), ascii(param.title));
        lilv_node_free(name);
        // The table's values are narrowed first, since the bundle's ranges are read as floats;
        // comparing against the unrounded value could fail on precision alone.
        EXPECT_FLOAT_EQ(minimum[index], static_cast<float>(param.minPlain));
        EXPECT_FLOAT_EQ(maximum[index], static_cast<float>(param.maxPlain));
        EXPECT_FLOAT_EQ(defaults[index], static_cast<float>(param.defaultPlain));

        // Comparing the two booleans checks both directions: a switch must be marked toggled, and
        // a parameter that is no switch must not be. The logarithmic mark is held to exponential
        // parameters in the same way.
        EXPECT_EQ(lilv_port_has_property(plugin, port, toggled), param.kind == ParamKind::Switch);
        EXPECT_EQ(lilv_port_has_property(plugin, port, logarithmic),
                  param.kind == ParamKind::Exponential);
        // The property's value is a full URI, the units prefix followed by the short name: for
        // Level, kUnits + "db". The size is asserted before the first node is read.
        LilvNodes* units = lilv_port_get_value(plugin, port, unitProperty);
        if (expected.unit)
        {
            ASSERT_EQ(lilv_nodes_size(units), 1u);
            EXPECT_EQ(std::string(lilv_node_as_uri(lilv_nodes_get_first(units))),
                      kUnits + expected.unit);
        }
        else
            EXPECT_EQ(lilv_nodes_size(units), 0u);
        lilv_nodes_free(units);
    }
}

TEST_F(Lv2Description, TakesTheSampleRatesTheVst3PluginTakes)
{
    struct RateCase
    {
        double rate;
        bool taken;
    };
    // 8000 and 768000 are the ends of the accepted range and are themselves taken; 7999 and 768001
    // lie one hertz outside. NaN has its own row because comparisons with it are false, so a test
    // for "too low or too high" alone would let it pass.
    const RateCase cases[] = {
        {8000.0, true},    {44100.0, true},
        {48000.0, true},   {96000.0, true},
        {768000.0, true},  {7999.0, false},
        {768001.0, false}, {0.0, false},
        {-44100.0, false}, {std::numeric_limits<double>::quiet_NaN(), false},
        {INFINITY, false},
    };
    for (const RateCase& c : cases)
    {
        Lv2Instance instance(world, c.rate);
        // A refused rate shows as a null instance, so the Lv2Instance object exists in either case
        // and only its member tells the outcome.
        EXPECT_EQ(instance.instance != nullptr, c.taken) << c.rate;
    }
}

// Presets are read as a host reads them: through lilv's state, values by port symbol.
class Lv2Presets : public Lv2Description
{
  protected:
    // Ids count up from 1, since 0 is no valid URID. Nothing is ever erased, so size() + 1 is
    // always unused, and a URI asked for again gets the id it had before.
    static LV2_URID map(LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& uris = *static_cast<std::map<std::string, LV2_URID>*>(handle);
        const auto found = uris.find(uri);
        if (found != uris.end())
            return found->second;
        const auto id = static_cast<LV2_URID>(uris.size() + 1);
        uris.emplace(uri, id);
        return id;
    }

    // lilv calls this for each port value in a preset, with the preset's own map as userData. A
    // value that is not the size of a float is dropped, and its missing symbol then fails the
    // count in the test.
    static void setValue(const char* symbol, void* userData, const void* value, uint32_t size,
                         uint32_t /*type*/)
    {
        auto& applied = *static_cast<std::map<std::string, float>*>(userData);
        if (size == sizeof(float))
            applied[symbol] = *static_cast<const float*>(value);
    }

    std::map<std::string, LV2_URID> uris;
    // The handle is the address of the fixture's own map, so ids stay the same across all presets
    // read in one test.
    LV2_URID_Map urid{&uris, map};
};

TEST_F(Lv2Presets, EachFactoryPresetAppliesWithItsTableValues)
{
    LilvNodes* presets = lilv_plugin_get_related(world.plugin, world.uri(LV2_PRESETS__Preset));
    ASSERT_EQ(lilv_nodes_size(presets), kvpresets::kFactoryPresets.size());
    // Two presets sharing a label would land in one inner map. As the number of presets must equal
    // the table's, some distinct table name would then find no match.
    std::map<std::string, std::map<std::string, float>> appliedByLabel;
    LILV_FOREACH(nodes, i, presets)
    {
        const LilvNode* preset = lilv_nodes_get(presets, i);
        // This must come before the state is built: lilv_state_new_from_world() sees only what the
        // world has loaded, and a preset's values may stand in a file of their own.
        lilv_world_load_resource(world.world, preset);
        LilvState* state = lilv_state_new_from_world(world.world, &urid, preset);
        ASSERT_NE(state, nullptr) << lilv_node_as_uri(preset);
        std::map<std::string, float>& applied = appliedByLabel[lilv_state_get_label(state)];
        // There is no instance to restore into, so the port values go to setValue alone. The label
        // was copied into the map's key above, so freeing the state next is harmless to it.
        lilv_state_restore(state, nullptr, setValue, &applied, 0, nullptr);
        lilv_state_free(state);
    }
    lilv_nodes_free(presets);

    for (const auto& preset : kvpresets::kFactoryPresets)
    {
        SCOPED_TRACE(preset.name);
        const auto found = appliedByLabel.find(preset.name);
        ASSERT_NE(found, appliedByLabel.end());
        const auto plain = kvpresets::plainValues(preset);
        // The exact size catches a preset that sets a port outside the list, which the loop over
        // known symbols would not notice.
        ASSERT_EQ(found->second.size(), static_cast<size_t>(kNumParams));
        for (const ExpectedControl& control : kExpectedControls)
        {
            ASSERT_EQ(found->second.count(control.symbol), 1u) << control.symbol;
            EXPECT_FLOAT_EQ(found->second.at(control.symbol), static_cast<float>(plain[control.id]))
                << control.symbol;
        }
    }
}

} // namespace
} // namespace kvtest
