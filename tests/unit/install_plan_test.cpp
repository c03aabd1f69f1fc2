#include <gtest/gtest.h>

#include "driver/install_plan.h"

namespace setup {
namespace {

TEST(InstallPlan, WhatEachInstallModeDoesWithTheMenu) {
    struct Case {
        const char* what;
        bool update, files_only;
        int group;
        InstallPlan plan;  // entries, write menu, name group, write names, count
    } cases[] = {
        {"full, main menu", false, false, 0, {true, true, false, false, true}},
        {"full, group 1", false, false, 1, {true, true, true, true, true}},
        {"full, group 7", false, false, 7, {true, true, true, true, true}},
        {"full, but no room left", false, false, 8, {false, true, false, true, true}},
        {"files only", false, true, 8, {false, true, false, true, true}},
        // Accepted as files-only, then the menu had room: still nothing in the
        // menu, and no name for a group the package does not occupy.
        {"files only, room found later", false, true, 3, {false, true, false, true, true}},
        {"files only, main menu later", false, true, 0, {false, true, false, false, true}},
        {"update, group", true, false, 2, {false, false, false, false, false}},
        {"update, files only", true, true, 8, {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InstallPlan p =
            plan_install({.update = c.update, .files_only = c.files_only, .group = c.group});
        EXPECT_EQ(p.menu_entries, c.plan.menu_entries);
        EXPECT_EQ(p.write_menu, c.plan.write_menu);
        EXPECT_EQ(p.name_group, c.plan.name_group);
        EXPECT_EQ(p.write_group_names, c.plan.write_group_names);
        EXPECT_EQ(p.count_install, c.plan.count_install);
    }
}

}  // namespace
}  // namespace setup
