/*
 * Formats the count-and-percent line and decides when to repaint: a change marks the PaintPace as
 * waiting, pace_paint_due tests it, and pace_painted after the paint clears the marks and restarts
 * the frame.
 */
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

void format_progress_status_in_entry(std::span<char> out, int done, int total, int thousandths) {
    // Dividing by total × 10 turns thousandths of an entry into percent: 1500 with a total of 4
    // gives 1500 / 40 = 37.
    int percent = total > 0 && thousandths > 0
                      ? int(std::uint32_t(thousandths) / (std::uint32_t(total) * 10u))
                      : 0;
    fill_format(out, text_progress_status_format,
                {number_arg(done), number_arg(total), number_arg(percent)});
}

void pace_painted(PaintPace& pace, std::uint64_t now) {
    pace.last_paint = now;
    pace.paint_next = false;
    pace.waiting = false;
}

void pace_changed(PaintPace& pace) { pace.waiting = true; }

void pace_last_entry(PaintPace& pace) {
    // Needed beside paint_next, because pace_paint_due returns false first when nothing waits.
    pace.waiting = true;
    pace.paint_next = true;
}

bool pace_paint_due(const PaintPace& pace, std::uint64_t now) {
    if (!pace.waiting) return false;
    // A time before the last paint counts as due, since the unsigned subtraction below would wrap.
    if (pace.paint_next || now < pace.last_paint) return true;
    // In floating point: 64-bit integer division would bring in a runtime helper.
    double frame_ticks = double(kFrameMs) * double(pace.ticks_per_second) / 1000.0;
    return double(now - pace.last_paint) >= frame_ticks;
}

}  // namespace setup
