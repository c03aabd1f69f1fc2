#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ui/progress_status.h"

namespace setup {
namespace {

TEST(ProgressStatus, CountsTheEntryBeingCopiedAndRoundsDown) {
    struct Case {
        int done, total;
        const char* text;
    } cases[] = {
        {0, 5, "0 / 5  0% 完了"},     // right after the window opens
        {1, 1, "1 / 1  100% 完了"},
        {1, 3, "1 / 3  33% 完了"},
        {2, 3, "2 / 3  66% 完了"},    // 66.6 rounds down
        {3, 3, "3 / 3  100% 完了"},
        {7, 20, "7 / 20  35% 完了"},
        {11, 20, "11 / 20  55% 完了"},
        {19, 20, "19 / 20  95% 完了"},
        {0, 0, "0 / 0  0% 完了"},     // no entries: no division by zero
        {65535, 65535, "65535 / 65535  100% 完了"},
    };
    for (const auto& c : cases) {
        char out[kProgressStatusBuffer];
        format_progress_status(out, c.done, c.total);
        EXPECT_EQ(std::string(out), c.text) << c.done << " of " << c.total;
    }
}

// Ticks are microseconds here; the last paint was at 1 s.
constexpr std::uint64_t kSecond = 1000000, kMs = 1000, kMiB = 1 << 20;

PaintPace painted_at_one_second() {
    PaintPace pace;
    pace.ticks_per_second = kSecond;
    pace_painted(pace, kSecond, false);
    return pace;
}

TEST(PaintPace, BeforeAnyTimedCopyJudgesBySizeAndFrame) {
    struct Case {
        std::uint64_t after_paint;
        bool sized;
        std::uint64_t bytes;
        bool paint;
    } cases[] = {
        {1 * kMs, true, kVisibleCopyBytes - 1, false},  // a small copy within a frame
        {1 * kMs, true, kVisibleCopyBytes, true},
        {1 * kMs, false, 0, true},                        // size unknown
        {15 * kMs, true, 10, false},
        {16 * kMs, true, 10, true},                       // a frame has passed
    };
    for (const auto& c : cases) {
        PaintPace pace = painted_at_one_second();
        EXPECT_EQ(pace_paint_before_copy(pace, kSecond + c.after_paint, c.sized, c.bytes), c.paint)
            << c.after_paint << " ticks after the paint, " << c.bytes << " bytes";
    }
    PaintPace pace = painted_at_one_second();
    pace_painted(pace, kSecond, true);
    EXPECT_TRUE(pace_paint_before_copy(pace, kSecond, true, 10)) << "after the last entry";
}

TEST(PaintPace, TheSlowestTimedCopyPredictsTheNext) {
    PaintPace pace = painted_at_one_second();
    // 1 MiB in 8 ms: a frame holds 2 MiB.
    pace_copy_started(pace, kSecond, true, kMiB);
    pace_copy_ended(pace, kSecond + 8 * kMs);
    std::uint64_t now = kSecond + 9 * kMs;
    pace_painted(pace, now, false);
    EXPECT_FALSE(pace_paint_before_copy(pace, now, true, 2 * kMiB - 4096));
    EXPECT_TRUE(pace_paint_before_copy(pace, now, true, 2 * kMiB));

    // A faster copy leaves the estimate; small copies are not timed.
    pace_copy_started(pace, now, true, 4 * kMiB);
    pace_copy_ended(pace, now + 1 * kMs);
    pace_copy_started(pace, now, true, kVisibleCopyBytes - 1);
    pace_copy_ended(pace, now + 500 * kMs);
    EXPECT_FALSE(pace_paint_before_copy(pace, now, true, 2 * kMiB - 4096));

    // A slower one replaces it: 1 MiB in 16 ms, a frame holds 1 MiB.
    pace_copy_started(pace, now, true, kMiB);
    pace_copy_ended(pace, now + 16 * kMs);
    EXPECT_FALSE(pace_paint_before_copy(pace, now, true, kMiB - 4096));
    EXPECT_TRUE(pace_paint_before_copy(pace, now, true, kMiB));
}

}  // namespace
}  // namespace setup
