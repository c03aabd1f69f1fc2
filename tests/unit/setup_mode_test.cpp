#include "driver/setup_mode.h"

#include <gtest/gtest.h>

namespace setup {
namespace {

const char* name_of(SetupMode mode) {
    switch (mode) {
    case SetupMode::install: return "install";
    case SetupMode::update: return "update";
    case SetupMode::uninstall: return "uninstall";
    case SetupMode::refuse: return "refuse";
    }
    return "?";
}

TEST(SetupMode, ChosenByTheCopyOnceARecordExists) {
    struct { std::uint32_t recorded, copy, package; SetupMode mode; bool from_copy = false; } cases[] = {
        {0, 0, 3, SetupMode::install},
        {0, 3, 3, SetupMode::install},    // a copy without a record is not looked at
        {0, 9, 3, SetupMode::install},
        {3, 3, 3, SetupMode::uninstall},
        {5, 2, 3, SetupMode::update},     // the recorded 5 plays no part
        {3, 4, 3, SetupMode::refuse},
        {3, 0, 3, SetupMode::install},    // the uninstall info folder was emptied
        // An update cut off after its copy was placed: finished by the
        // package, uninstalled by the program copy.
        {1, 3, 3, SetupMode::update},
        {1, 3, 3, SetupMode::uninstall, true},
        {4, 3, 3, SetupMode::uninstall},
        // Unsigned comparisons: 0x80000000 is above 0x7FFFFFFF.
        {1, 0x7FFFFFFF, 0x80000000, SetupMode::update},
        {1, 0xFFFFFFFF, 0x80000000, SetupMode::refuse},
        {1, 0x80000000, 0x7FFFFFFF, SetupMode::refuse},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(name_of(mode_for_versions(c.package, c.recorded, c.copy, c.from_copy)), name_of(c.mode))
            << "record " << c.recorded << ", copy " << c.copy << ", package " << c.package
            << (c.from_copy ? ", from the copy" : "");
    }
}

}  // namespace
}  // namespace setup
