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
// The same while a large entry is copied, with the percentage the bar shows:
// `thousandths` of an entry done in all (the entries before it and the part
// of its bytes copied), of total × 1000, rounded down.
void format_progress_status_in_entry(std::span<char> out, int done, int total, int thousandths);

// When the progress window, which runs without a message loop, paints: a
// change once a frame has passed since the last paint, and the last entry's
// change at once. A change made within a frame waits for the
// next change or for a report of the copy under way, which comes while the
// copy lasts (platform::copy_file_reporting: 50 ms at the latest); so while a
// copy runs, the screen shows an older state for 50 ms at the most, and no
// paint is spent on states the next replaces within a frame. Times are
// performance-counter ticks.
struct PaintPace {
    std::uint64_t ticks_per_second = 0;
    std::uint64_t last_paint = 0;
    bool paint_next = false;  // the change waiting is painted whatever the time
    bool waiting = false;     // a change has not been painted
};

constexpr unsigned kFrameMs = 16;

void pace_painted(PaintPace& pace, std::uint64_t now);
void pace_changed(PaintPace& pace);
// The last entry's change: painted whatever the time.
void pace_last_entry(PaintPace& pace);
// A change waits, and it is the last entry's or a frame has passed.
bool pace_paint_due(const PaintPace& pace, std::uint64_t now);

}  // namespace setup
