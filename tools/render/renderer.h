#pragma once

// Streams an audio file through a started plug-in, block by block.

#include "audiofile.h"
#include "hostedplugin.h"
#include "progressbar.h"

#include <string>

namespace kvrender
{

// Mono input feeds both channels; the output is stereo. `precision` is the one
// the plug-in was started with.
bool renderFile(HostedPlugin& plugin, AudioFile& input, AudioFile& output, int blockSize,
                int precision, ProgressBar& progress, std::string& error);

} // namespace kvrender
