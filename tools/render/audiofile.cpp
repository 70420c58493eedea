/*
 * Opens sound files through libsndfile and moves whole frames of doubles in and out of them.
 * Reading takes the format from the file itself; writing derives the container from the extension,
 * then looks for a sample format it can hold. Both ways of opening give a ready object, or null
 * with the error text set. The object owns the handle, so destroying it closes the file.
 */
#include "audiofile.h"

#include <algorithm>
#include <cctype>
#include <sys/stat.h>

namespace kvrender
{

namespace
{

std::string extensionOf(const std::string& path)
{
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "/mix.d/take" has its dot at 4 and its
    // slash at 6, so it has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

int containerFor(const std::string& extension)
{
    struct Entry
    {
        const char* extension;
        int container;
    };
    static const Entry kContainers[] = {
        {"wav", SF_FORMAT_WAV},  {"wave", SF_FORMAT_WAV},  {"flac", SF_FORMAT_FLAC},
        {"aif", SF_FORMAT_AIFF}, {"aiff", SF_FORMAT_AIFF}, {"aifc", SF_FORMAT_AIFF},
        {"caf", SF_FORMAT_CAF},  {"w64", SF_FORMAT_W64},   {"rf64", SF_FORMAT_RF64},
        {"ogg", SF_FORMAT_OGG},  {"au", SF_FORMAT_AU},
    };
    for (const auto& entry : kContainers)
        if (extension == entry.extension)
            return entry.container;
    // Zero is no container in libsndfile, so openWrite can read it as an unknown extension.
    return 0;
}

} // namespace

std::unique_ptr<AudioFile> AudioFile::openRead(const std::string& path, std::string& error)
{
    std::unique_ptr<AudioFile> audio(new AudioFile);
    audio->file = sf_open(path.c_str(), SFM_READ, &audio->info);
    if (!audio->file)
    {
        // With no handle to ask, a null argument fetches the error of the failed open.
        error = "cannot read audio file " + path + ": " + sf_strerror(nullptr);
        return nullptr;
    }
    return audio;
}

std::unique_ptr<AudioFile> AudioFile::openWrite(const std::string& path, int sampleRate,
                                                int channels, int likeFormat, std::string& error)
{
    const int container = containerFor(extensionOf(path));
    if (!container)
    {
        error = "cannot tell the audio format of " + path +
                " from its extension (wav, flac, aiff, caf, w64, rf64, ogg, au)";
        return nullptr;
    }

    std::unique_ptr<AudioFile> audio(new AudioFile);
    audio->info.samplerate = sampleRate;
    audio->info.channels = channels;
    // Keep the input's sample format where the container takes it; otherwise the
    // container's richest common one.
    const int candidates[] = {container | (likeFormat & SF_FORMAT_SUBMASK),
                              container | SF_FORMAT_FLOAT, container | SF_FORMAT_PCM_24,
                              container | SF_FORMAT_VORBIS, container | SF_FORMAT_PCM_16};
    // The first accepted candidate wins. A float WAV going to .flac is refused twice as float and
    // becomes 24-bit PCM; .ogg gets down to Vorbis.
    for (int format : candidates)
    {
        audio->info.format = format;
        // The check weighs channels and rate along with the format, so both are filled in before
        // the loop.
        if (sf_format_check(&audio->info))
            break;
        audio->info.format = 0;
    }
    if (!audio->info.format)
    {
        error = "libsndfile cannot write " + std::to_string(channels) + " channels at " +
                std::to_string(sampleRate) + " Hz to " + path;
        return nullptr;
    }

    audio->file = sf_open(path.c_str(), SFM_WRITE, &audio->info);
    if (!audio->file)
    {
        error = "cannot write audio file " + path + ": " + sf_strerror(nullptr);
        return nullptr;
    }
    // Integer formats clip out-of-range samples instead of wrapping them around.
    sf_command(audio->file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return audio;
}

AudioFile::~AudioFile()
{
    // Null when the open failed and the half-made object is dropped.
    if (file)
        sf_close(file);
}

sf_count_t AudioFile::read(double* interleaved, sf_count_t frames)
{
    // Counts are in frames: the buffer must hold frames times channels() doubles.
    return sf_readf_double(file, interleaved, frames);
}

bool AudioFile::write(const double* interleaved, sf_count_t frames)
{
    return sf_writef_double(file, interleaved, frames) == frames;
}

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    // Inode numbers are unique only within one device, hence the pair. A path that cannot be
    // looked up, such as an output not yet created, makes the answer false.
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace kvrender
