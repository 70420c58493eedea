/*
 * Moves audio from file to plug-in to file in a loop that ends when a read yields no frames. The
 * files exchange interleaved doubles, while the plug-in gets one buffer per channel in the sample
 * type chosen by the precision.
 */
#include "renderer.h"

#include <vector>

namespace kvrender
{

namespace
{

template <typename Sample>
bool renderAs(HostedPlugin& plugin, AudioFile& input, AudioFile& output, int blockSize,
              ProgressBar& progress, std::string& error)
{
    const int inChannels = input.channels();
    const auto block = static_cast<size_t>(blockSize);
    std::vector<double> interleavedIn(block * static_cast<size_t>(inChannels));
    std::vector<double> interleavedOut(block * 2);
    std::vector<Sample> in[2] = {std::vector<Sample>(block), std::vector<Sample>(block)};
    std::vector<Sample> out[2] = {std::vector<Sample>(block), std::vector<Sample>(block)};
    // These pointers stay valid for the whole loop because the vectors are never resized.
    Sample* inPtr[2] = {in[0].data(), in[1].data()};
    Sample* outPtr[2] = {out[0].data(), out[1].data()};

    sf_count_t done = 0;
    for (;;)
    {
        const sf_count_t frames = input.read(interleavedIn.data(), blockSize);
        if (frames <= 0)
            break;
        for (sf_count_t i = 0; i < frames; ++i)
            for (size_t c = 0; c < 2; ++c)
            {
                // Channels past the second are skipped: in a six-channel file, frame 3 takes
                // samples 18 and 19.
                const size_t source = inChannels == 1 ? 0 : c;
                in[c][static_cast<size_t>(i)] = static_cast<Sample>(
                    interleavedIn[static_cast<size_t>(i) * static_cast<size_t>(inChannels) +
                                  source]);
            }
        // Passes the count actually read, since a block can be short: 100 frames in blocks of 64
        // come as 64, then 36.
        if (!plugin.process(inPtr, outPtr, static_cast<int>(frames)))
        {
            // Here done still excludes the current block, so it names that block's first frame.
            error = "the plug-in refused to process a block at frame " + std::to_string(done);
            return false;
        }
        for (sf_count_t i = 0; i < frames; ++i)
            for (size_t c = 0; c < 2; ++c)
                interleavedOut[static_cast<size_t>(i) * 2 + c] = out[c][static_cast<size_t>(i)];
        if (!output.write(interleavedOut.data(), frames))
        {
            error = "writing the output file failed (disk full?)";
            return false;
        }
        done += frames;
        progress.update(done, input.frames());
    }
    progress.finish();
    return true;
}

} // namespace

bool renderFile(HostedPlugin& plugin, AudioFile& input, AudioFile& output, int blockSize,
                int precision, ProgressBar& progress, std::string& error)
{
    // Any value other than 64 selects float.
    if (precision == 64)
        return renderAs<double>(plugin, input, output, blockSize, progress, error);
    return renderAs<float>(plugin, input, output, blockSize, progress, error);
}

} // namespace kvrender
