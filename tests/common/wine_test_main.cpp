// The main of the gtest programs that run under Wine without a main of their
// own (tests/common/framework_thread.h says why it waits first).
#include <gtest/gtest.h>

#include "tests/common/entry_filter.h"
#include "tests/common/framework_thread.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    apply_list_tests_variable();
    if (!apply_entry_filter()) return 1;
    if (!start_framework_thread()) return 1;
    return RUN_ALL_TESTS();
}
