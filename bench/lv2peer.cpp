/*
 * Finds one plug-in through lilv, checks that it has stereo audio ports, instantiates it with a
 * few host features and runs blocks through it. World holds the memory the instance is connected
 * to: control values are written where the plug-in reads them, and only the audio ports are
 * connected again for each block. load must succeed before setControl or run, and its early
 * returns leave the clean-up to World's destructor.
 */
#include "lv2peer.h"

#include <lilv/lilv.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <vector>

namespace kvbench
{

struct Lv2Peer::World
{
    LilvWorld* lilv = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;

    // URIDs for the plug-in's urid:map feature; only used while it instantiates.
    std::vector<std::string> uris;
    // Holds this World's own address, as mapFeature holds that of map, so a World must stay where
    // it was made; Lv2Peer keeps it on the heap.
    LV2_URID_Map map{this, &World::mapUri};
    LV2_Feature mapFeature{LV2_URID__map, &map};
    int32_t maxBlock = 0;
    std::vector<LV2_Options_Option> options;
    LV2_Feature optionsFeature{LV2_OPTIONS__options, nullptr};
    LV2_Feature boundedFeature{LV2_BUF_SIZE__boundedBlockLength, nullptr};

    // The slots are connected by address in load, so this must not be resized while the instance
    // lives.
    std::vector<float> controls;             // one slot per port; audio ports unused
    std::vector<std::string> controlSymbols; // empty for non-control ports
    uint32_t audioIn[2] = {0, 0};
    uint32_t audioOut[2] = {0, 0};

    // A URID is the string's index plus one, since zero is reserved for no mapping. In load the
    // atom Int type is mapped first and gets 1, the block-length key gets 2, and mapping either
    // again finds the same number.
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri)
    {
        World* w = static_cast<World*>(handle);
        for (size_t i = 0; i < w->uris.size(); ++i)
            if (w->uris[i] == uri)
                return static_cast<LV2_URID>(i + 1);
        w->uris.emplace_back(uri);
        return static_cast<LV2_URID>(w->uris.size());
    }

    ~World()
    {
        // A non-null instance is also an active one, because load has no return between
        // instantiating and activating. It must go before the world that holds its plug-in's data.
        if (instance)
        {
            lilv_instance_deactivate(instance);
            lilv_instance_free(instance);
        }
        if (lilv)
            lilv_world_free(lilv);
    }
};

Lv2Peer::Lv2Peer() : world(std::make_unique<World>()) {}
Lv2Peer::~Lv2Peer() = default;

std::unique_ptr<Lv2Peer> Lv2Peer::load(const std::string& uri, double sampleRate, int maxBlockSize,
                                       std::string& error, const std::string& bundle)
{
    std::unique_ptr<Lv2Peer> peer(new Lv2Peer);
    World& w = *peer->world;
    w.lilv = lilv_world_new();
    if (bundle.empty())
        lilv_world_load_all(w.lilv);
    else
    {
        // lilv takes a bundle's URI with its trailing slash.
        LilvNode* bundleNode = lilv_new_file_uri(w.lilv, nullptr, (bundle + "/").c_str());
        lilv_world_load_bundle(w.lilv, bundleNode);
        lilv_node_free(bundleNode);
    }
    LilvNode* uriNode = lilv_new_uri(w.lilv, uri.c_str());
    w.plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(w.lilv), uriNode);
    lilv_node_free(uriNode);
    if (!w.plugin)
    {
        error = uri + " is not installed";
        return nullptr;
    }

    // Ports: two audio inputs, two audio outputs, every control input at its default.
    LilvNode* audioClass = lilv_new_uri(w.lilv, LV2_CORE__AudioPort);
    LilvNode* controlClass = lilv_new_uri(w.lilv, LV2_CORE__ControlPort);
    LilvNode* inputClass = lilv_new_uri(w.lilv, LV2_CORE__InputPort);
    const uint32_t ports = lilv_plugin_get_num_ports(w.plugin);
    std::vector<float> defaults(ports, 0.0f);
    lilv_plugin_get_port_ranges_float(w.plugin, nullptr, nullptr, defaults.data());
    w.controls.assign(ports, 0.0f);
    w.controlSymbols.assign(ports, std::string());
    int ins = 0;
    int outs = 0;
    // The first two audio ports each way become left and right, in port order. A mono plug-in ends
    // with a count of one and is refused below. Control outputs get a slot too, as the plug-in
    // needs somewhere to write them.
    for (uint32_t i = 0; i < ports; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(w.plugin, i);
        const bool input = lilv_port_is_a(w.plugin, port, inputClass);
        if (lilv_port_is_a(w.plugin, port, audioClass))
        {
            if (input && ins < 2)
                w.audioIn[ins++] = i;
            else if (!input && outs < 2)
                w.audioOut[outs++] = i;
        }
        else if (lilv_port_is_a(w.plugin, port, controlClass))
        {
            w.controls[i] = defaults[i] == defaults[i] ? defaults[i] : 0.0f; // NaN: no default
            w.controlSymbols[i] = lilv_node_as_string(lilv_port_get_symbol(w.plugin, port));
        }
    }
    lilv_node_free(audioClass);
    lilv_node_free(controlClass);
    lilv_node_free(inputClass);
    if (ins != 2 || outs != 2)
    {
        error = uri + " is not a stereo effect";
        return nullptr;
    }

    w.maxBlock = maxBlockSize;
    const LV2_URID intType = World::mapUri(&w, "http://lv2plug.in/ns/ext/atom#Int");
    const LV2_URID maxKey = World::mapUri(&w, LV2_BUF_SIZE__maxBlockLength);
    // The second entry, all zero, ends the list. The value is passed by address, so it points at
    // the member maxBlock and not at the parameter.
    w.options = {{LV2_OPTIONS_INSTANCE, 0, maxKey, sizeof(int32_t), intType, &w.maxBlock},
                 {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    w.optionsFeature.data = w.options.data();
    const LV2_Feature* features[] = {&w.mapFeature, &w.optionsFeature, &w.boundedFeature, nullptr};
    w.instance = lilv_plugin_instantiate(w.plugin, sampleRate, features);
    if (!w.instance)
    {
        error = uri + " refused to instantiate";
        return nullptr;
    }
    for (uint32_t i = 0; i < ports; ++i)
        if (!w.controlSymbols[i].empty())
            lilv_instance_connect_port(w.instance, i, &w.controls[i]);
    lilv_instance_activate(w.instance);
    return peer;
}

// The plug-in sees the new value at its next run, through the connected slot. The value is not
// clamped to the port's range.
bool Lv2Peer::setControl(const std::string& symbol, float value)
{
    for (size_t i = 0; i < world->controlSymbols.size(); ++i)
        if (world->controlSymbols[i] == symbol)
        {
            world->controls[i] = value;
            return true;
        }
    return false;
}

// The buffers may differ from call to call, so the audio ports are reconnected first. frames must
// not exceed the maxBlockSize given to load, which the plug-in was told is its bound.
void Lv2Peer::run(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                  int frames)
{
    LilvInstance* instance = world->instance;
    lilv_instance_connect_port(instance, world->audioIn[0], const_cast<float*>(inLeft));
    lilv_instance_connect_port(instance, world->audioIn[1], const_cast<float*>(inRight));
    lilv_instance_connect_port(instance, world->audioOut[0], outLeft);
    lilv_instance_connect_port(instance, world->audioOut[1], outRight);
    lilv_instance_run(instance, static_cast<uint32_t>(frames));
}

} // namespace kvbench
