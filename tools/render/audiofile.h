#pragma once

// Audio files through libsndfile: the formats it knows (WAV, FLAC, AIFF, ...),
// read and written as interleaved 64-bit samples.

#include <sndfile.h>

#include <memory>
#include <string>

namespace kvrender
{

class AudioFile
{
  public:
    static std::unique_ptr<AudioFile> openRead(const std::string& path, std::string& error);
    // The container follows the extension of `path`; the sample format is the
    // one of `likeFormat` where the container takes it.
    static std::unique_ptr<AudioFile> openWrite(const std::string& path, int sampleRate,
                                                int channels, int likeFormat, std::string& error);
    ~AudioFile();

    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

    int channels() const { return info.channels; }
    int sampleRate() const { return info.samplerate; }
    sf_count_t frames() const { return info.frames; }
    int format() const { return info.format; }

    // Answers the frames read: fewer than asked only at the end of the file.
    sf_count_t read(double* interleaved, sf_count_t frames);
    bool write(const double* interleaved, sf_count_t frames);

  private:
    AudioFile() = default;
    SNDFILE* file = nullptr;
    SF_INFO info{};
};

// True when both paths name the same existing file (links and spellings included).
bool sameFile(const std::string& a, const std::string& b);

} // namespace kvrender
