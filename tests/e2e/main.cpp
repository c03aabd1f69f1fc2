#include <windows.h>

#include <gtest/gtest.h>

#include "tests/common/entry_filter.h"
#include "tests/common/framework_thread.h"
#include "tests/e2e/rig.h"

int main(int argc, char** argv) {
    // The rig measures and captures windows in the display's own pixels,
    // whatever its scale.
    SetProcessDPIAware();
    testing::InitGoogleTest(&argc, argv);
    e2e::parse_rig_arguments(argc, argv);
    apply_list_tests_variable();
    if (!apply_entry_filter()) return 1;
    if (!start_framework_thread()) return 1;
    return RUN_ALL_TESTS();
}
