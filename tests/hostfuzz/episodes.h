#pragma once

// Runs one area's episodes against the built bundle until its time is up, each from its own
// seed, and names the first episode that failed so that it can be run again alone.

#include "fuzzing.h"
#include "pluginmodule.h"

#include <functional>
#include <memory>
#include <string>

namespace kvfuzz
{

enum Area
{
    kProcessorArea = 1,
    kControllerArea,
    kModuleArea,
    kLv2Area,
};

// The bundle under test: the build's own, or KV_FUZZ_BUNDLE (e.g. an installed one).
std::string bundlePath();

// Loads the bundle once for the area; `episode` drives it with the dice of one episode.
void runEpisodes(Area area, const std::function<void(kvhost::PluginModule&, Dice&)>& episode);

// The same for an area that loads what it drives by itself.
void runEpisodes(Area area, const std::function<void(Dice&)>& episode);

} // namespace kvfuzz
