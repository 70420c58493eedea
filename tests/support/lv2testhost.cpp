/*
 * Loads the installed LV2 bundles through lilv, picks one plug-in by URI and runs it with its
 * control ports wired to floats a test can set and read. An instance borrows the world for its
 * port lookups, so the world must outlive it. Audio buffers are connected and the instance
 * activated before frames are run.
 */
#include "lv2testhost.h"

#include <lv2/core/lv2.h>

#include <cmath>

namespace kvtest
{

Lv2World::Lv2World(const char* pluginUri)
{
    world = lilv_world_new();
    lilv_world_load_all(world);
    plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri(pluginUri));
}

Lv2World::~Lv2World()
{
    // The nodes belong to this world, so they are freed before it.
    for (LilvNode* node : nodes)
        lilv_node_free(node);
    lilv_world_free(world);
}

const LilvNode* Lv2World::uri(const char* text)
{
    nodes.push_back(lilv_new_uri(world, text));
    return nodes.back();
}

uint32_t Lv2World::portIndex(const std::string& symbol) const
{
    LilvNode* node = lilv_new_string(world, symbol.c_str());
    const LilvPort* port = plugin ? lilv_plugin_get_port_by_symbol(plugin, node) : nullptr;
    lilv_node_free(node);
    return port ? lilv_port_get_index(plugin, port) : UINT32_MAX;
}

Lv2Instance::Lv2Instance(Lv2World& w, double sampleRate) : world(w)
{
    if (!world.plugin)
        return;
    const uint32_t ports = lilv_plugin_get_num_ports(world.plugin);
    // Sized once, before any port is connected: the plug-in keeps pointers into this vector, and a
    // later resize would leave them dangling.
    controls.assign(ports, 0.0f);
    std::vector<float> defaults(ports, NAN);
    lilv_plugin_get_port_ranges_float(world.plugin, nullptr, nullptr, defaults.data());
    const LilvNode* audio = world.uri(LV2_CORE__AudioPort);
    const LilvNode* control = world.uri(LV2_CORE__ControlPort);
    const LilvNode* input = world.uri(LV2_CORE__InputPort);
    int ins = 0;
    int outs = 0;
    instance = lilv_plugin_instantiate(world.plugin, sampleRate, nullptr);
    for (uint32_t i = 0; i < ports; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(world.plugin, i);
        const bool isInput = lilv_port_is_a(world.plugin, port, input);
        if (lilv_port_is_a(world.plugin, port, audio))
        {
            // Ports are taken in index order, so the first audio input becomes left and the second
            // right.
            if (isInput && ins < 2)
                audioIn[ins++] = i;
            else if (!isInput && outs < 2)
                audioOut[outs++] = i;
        }
        else if (lilv_port_is_a(world.plugin, port, control))
        {
            // NaN marks a port that states no default; it starts at 0.
            controls[i] = std::isnan(defaults[i]) ? 0.0f : defaults[i];
            if (instance)
                lilv_instance_connect_port(instance, i, &controls[i]);
        }
    }
}

Lv2Instance::~Lv2Instance()
{
    if (!instance)
        return;
    deactivate();
    lilv_instance_free(instance);
}

bool Lv2Instance::setControl(const std::string& symbol, float value)
{
    const uint32_t index = world.portIndex(symbol);
    // An unknown symbol arrives as UINT32_MAX and fails this same bounds check.
    if (index >= controls.size())
        return false;
    // The port is already connected to this float, so the next run sees the new value without
    // another call.
    controls[index] = value;
    return true;
}

float Lv2Instance::control(const std::string& symbol) const
{
    const uint32_t index = world.portIndex(symbol);
    return index < controls.size() ? controls[index] : NAN;
}

void Lv2Instance::connectAudio(const float* inLeft, const float* inRight, float* outLeft,
                               float* outRight)
{
    lilv_instance_connect_port(instance, audioIn[0], const_cast<float*>(inLeft));
    lilv_instance_connect_port(instance, audioIn[1], const_cast<float*>(inRight));
    lilv_instance_connect_port(instance, audioOut[0], outLeft);
    lilv_instance_connect_port(instance, audioOut[1], outRight);
}

void Lv2Instance::activate()
{
    lilv_instance_activate(instance);
    active = true;
}

void Lv2Instance::deactivate()
{
    // The flag lets the destructor call this again after a test has already deactivated.
    if (active)
        lilv_instance_deactivate(instance);
    active = false;
}

} // namespace kvtest
