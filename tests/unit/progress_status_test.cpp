#include <gtest/gtest.h>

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

}  // namespace
}  // namespace setup
