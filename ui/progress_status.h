// The status line of the progress window ("done / total  percent% 完了") and
// the pace at which the window paints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace setup {

constexpr std::size_t kProgressStatusBuffer = 64;

// The percentage is done × 100 / total rounded down (0 for a total of 0).
void format_progress_status(std::span<char> out, int done, int total);

// When the progress window, which runs without a message loop, paints. It may
// leave unpainted states that follow each other within a frame, but never an
// older state on screen while a copy that lasts long enough to be seen runs.
// Times are performance-counter ticks.
struct PaintPace {
    std::uint64_t ticks_per_second = 0;
    std::uint64_t last_paint = 0;
    bool paint_next = false;  // the next change is painted whatever it is
    // The copy under way, while it is being timed (0 bytes: it is not).
    std::uint64_t copy_started = 0, copy_bytes = 0;
    // The slowest timed copy of the run: its bytes and its ticks.
    std::uint64_t slowest_bytes = 0, slowest_ticks = 0;
};

constexpr unsigned kFrameMs = 16;
// Until a copy of the run has been timed, a copy of less than this counts as
// ending within a frame (it does even at 4 MB/s, a slow disk); smaller copies
// are not timed, their time being mostly the work around them.
constexpr std::uint64_t kVisibleCopyBytes = 64 << 10;

void pace_painted(PaintPace& pace, std::uint64_t now, bool paint_next);
// The time of a copy runs from its start to the window's next change, so it
// includes the work around it and errs on the long side.
void pace_copy_started(PaintPace& pace, std::uint64_t now, bool sized, std::uint64_t bytes);
void pace_copy_ended(PaintPace& pace, std::uint64_t now);
// Whether to paint before a copy of `bytes` (`sized` false: of unknown size):
// when it may last a frame or more, judged from the slowest timed copy or,
// before any, from its size; or when a frame has passed since the last paint.
bool pace_paint_before_copy(const PaintPace& pace, std::uint64_t now, bool sized,
                            std::uint64_t bytes);

}  // namespace setup
