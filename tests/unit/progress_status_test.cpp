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

// While a large entry is copied the percent is the bar's: the entries
// before it and the part of its bytes, in thousandths of an entry.
TEST(ProgressStatus, InALargeEntryThePercentIsThePartOfTheBytesDone) {
    struct Case {
        int done, total, thousandths;
        const char* text;
    } cases[] = {
        {1, 2, 0, "1 / 2  0% 完了"},  // the first of two, just begun: not 50%
        {1, 2, 999, "1 / 2  49% 完了"},
        {2, 2, 1500, "2 / 2  75% 完了"},
        {11, 20, 10990, "11 / 20  54% 完了"},
        {65535, 65535, 65535 * 1000 - 1, "65535 / 65535  99% 完了"},  // no overflow
        {0, 0, 0, "0 / 0  0% 完了"},
    };
    for (const auto& c : cases) {
        char out[kProgressStatusBuffer];
        format_progress_status_in_entry(out, c.done, c.total, c.thousandths);
        EXPECT_EQ(std::string(out), c.text) << c.thousandths << " of " << c.total;
    }
}

// Ticks are microseconds here; the last paint was at 1 s.
constexpr std::uint64_t kSecond = 1000000, kMs = 1000;

TEST(PaintPace, AChangeIsPaintedOnceAFrameHasPassedAndTheLastEntrysAtOnce) {
    enum class Change { none, entry, last_entry };
    struct Case {
        Change change;
        std::uint64_t now;
        bool due;
    } cases[] = {
        {Change::none, kSecond + 500 * kMs, false},  // nothing to paint
        {Change::entry, kSecond + 1 * kMs, false},   // within a frame
        {Change::entry, kSecond + 15 * kMs, false},
        {Change::entry, kSecond + 16 * kMs, true},   // a frame has passed
        {Change::entry, kSecond - 1, true},          // a clock that went back
        {Change::last_entry, kSecond, true},
    };
    for (const auto& c : cases) {
        PaintPace pace;
        pace.ticks_per_second = kSecond;
        pace_painted(pace, kSecond);
        if (c.change == Change::entry) pace_changed(pace);
        if (c.change == Change::last_entry) pace_last_entry(pace);
        EXPECT_EQ(pace_paint_due(pace, c.now), c.due)
            << int(c.change) << " changed, " << c.now - kSecond << " ticks on";
    }
    // A paint takes the change, the last entry's too.
    PaintPace pace;
    pace.ticks_per_second = kSecond;
    pace_painted(pace, kSecond);
    pace_last_entry(pace);
    pace_painted(pace, kSecond);
    EXPECT_FALSE(pace_paint_due(pace, kSecond + 40 * kMs));
    pace_changed(pace);
    EXPECT_FALSE(pace_paint_due(pace, kSecond + 1 * kMs));
}

}  // namespace
}  // namespace setup
