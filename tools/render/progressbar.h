#pragma once

// A one-line progress bar on stderr, drawn only when stderr is a terminal.

#include <cstdint>

namespace kvrender
{

class ProgressBar
{
  public:
    explicit ProgressBar(bool wanted);
    // `done` of `total` units; redraws only when the shown percentage changes.
    void update(int64_t done, int64_t total);
    // Ends the line so that later messages start on a fresh one.
    void finish();

  private:
    bool enabled;
    int shownPercent = -1;
};

} // namespace kvrender
