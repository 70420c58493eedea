/*
 * Redraws a single stderr line in place by starting with a carriage return, and remembers the last
 * percentage drawn so that repeated calls cost little.
 */
#include "progressbar.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace kvrender
{

ProgressBar::ProgressBar(bool wanted) : enabled(wanted && isatty(STDERR_FILENO)) {}

void ProgressBar::update(int64_t done, int64_t total)
{
    if (!enabled || total <= 0)
        return;
    const int percent = static_cast<int>(100 * std::min(done, total) / total);
    if (percent == shownPercent)
        return;
    shownPercent = percent;
    constexpr int kWidth = 40;
    // Rounds down, so 37 percent fills 14 of the 40 cells.
    const int filled = percent * kWidth / 100;
    std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(kWidth - filled), ' ').c_str(), percent);
    std::fflush(stderr);
}

void ProgressBar::finish()
{
    // A bar that was never drawn needs no newline.
    if (enabled && shownPercent >= 0)
        std::fputc('\n', stderr);
    shownPercent = -1;
}

} // namespace kvrender
