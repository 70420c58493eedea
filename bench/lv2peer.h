#pragma once

// An LV2 plug-in loaded through lilv as a host loads it, to be timed beside our own kernel:
// instantiated at a sample rate, every control at its default until set, two audio inputs and
// two audio outputs connected for each run.

#include <memory>
#include <string>

namespace kvbench
{

class Lv2Peer
{
  public:
    // Answers null and says why in `error` when the plug-in is not installed or will not load.
    // With `bundle` (a folder), the plug-in is looked for there alone, not among the installed
    // ones.
    static std::unique_ptr<Lv2Peer> load(const std::string& uri, double sampleRate,
                                         int maxBlockSize, std::string& error,
                                         const std::string& bundle = "");
    ~Lv2Peer();

    Lv2Peer(const Lv2Peer&) = delete;
    Lv2Peer& operator=(const Lv2Peer&) = delete;

    // Sets the control port with this symbol; false when there is none.
    bool setControl(const std::string& symbol, float value);
    void run(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
             int frames);

  private:
    struct World;
    Lv2Peer();
    std::unique_ptr<World> world;
};

} // namespace kvbench
