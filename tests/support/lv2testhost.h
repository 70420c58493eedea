#pragma once

// A small LV2 host on lilv, for the tests: finds the plug-in where LV2 hosts look (LV2_PATH),
// and runs instances of it with a float buffer behind every control port.

#include <lilv/lilv.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest
{

class Lv2World
{
  public:
    // Loads every bundle on LV2_PATH (or the default places) and looks for `uri`.
    explicit Lv2World(const char* uri);
    ~Lv2World();
    Lv2World(const Lv2World&) = delete;
    Lv2World& operator=(const Lv2World&) = delete;

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr; // null when not found

    // A URI node owned by the world (freed with it).
    const LilvNode* uri(const char* text);
    // The index of the port with this symbol, or UINT32_MAX.
    uint32_t portIndex(const std::string& symbol) const;

  private:
    std::vector<LilvNode*> nodes;
};

class Lv2Instance
{
  public:
    // Instantiates at `sampleRate`; instance stays null when the plug-in refuses. Every control
    // port is connected to its own value, starting at the port's default.
    Lv2Instance(Lv2World& world, double sampleRate);
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    // Sets the value behind the control port with this symbol (false: no such port).
    bool setControl(const std::string& symbol, float value);
    float control(const std::string& symbol) const;
    void connectAudio(const float* inLeft, const float* inRight, float* outLeft, float* outRight);
    void activate();
    void deactivate(); // only when active
    void run(uint32_t frames) { lilv_instance_run(instance, frames); }

    LilvInstance* instance = nullptr;
    std::vector<float> controls; // by port index; audio ports' slots unused
    uint32_t audioIn[2] = {UINT32_MAX, UINT32_MAX};
    uint32_t audioOut[2] = {UINT32_MAX, UINT32_MAX};

  private:
    Lv2World& world;
    bool active = false;
};

} // namespace kvtest
