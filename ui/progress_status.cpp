#include "ui/progress_status.h"

#include <cstdint>

#include "ui/text_format.h"
#include "ui/texts.h"

namespace setup {

void format_progress_status(std::span<char> out, int done, int total) {
    // 32-bit arithmetic: the total is a 16-bit count.
    int percent = total > 0 ? int(std::uint32_t(done) * 100u / std::uint32_t(total)) : 0;
    fill_format(out, text_progress_status_format,
                {number_arg(done), number_arg(total), number_arg(percent)});
}

void pace_painted(PaintPace& pace, std::uint64_t now, bool paint_next) {
    pace.last_paint = now;
    pace.paint_next = paint_next;
}

void pace_copy_started(PaintPace& pace, std::uint64_t now, bool sized, std::uint64_t bytes) {
    pace.copy_started = now;
    pace.copy_bytes = sized && bytes >= kVisibleCopyBytes ? bytes : 0;
}

void pace_copy_ended(PaintPace& pace, std::uint64_t now) {
    if (pace.copy_bytes == 0) return;
    std::uint64_t ticks = now > pace.copy_started ? now - pace.copy_started : 1;
    // Slower: fewer bytes per tick than the slowest so far.
    if (pace.slowest_ticks == 0 || double(pace.copy_bytes) * double(pace.slowest_ticks) <
                                       double(pace.slowest_bytes) * double(ticks)) {
        pace.slowest_bytes = pace.copy_bytes;
        pace.slowest_ticks = ticks;
    }
    pace.copy_bytes = 0;
}

bool pace_paint_before_copy(const PaintPace& pace, std::uint64_t now, bool sized,
                            std::uint64_t bytes) {
    if (pace.paint_next || !sized) return true;
    // In floating point: 64-bit integer division would bring in a runtime helper.
    double frame_ticks = double(kFrameMs) * double(pace.ticks_per_second) / 1000.0;
    if (now < pace.last_paint || double(now - pace.last_paint) >= frame_ticks) return true;
    if (pace.slowest_ticks == 0) return bytes >= kVisibleCopyBytes;
    double expected_ticks = double(bytes) * double(pace.slowest_ticks) / double(pace.slowest_bytes);
    return expected_ticks >= frame_ticks;
}

}  // namespace setup
