#include <gtest/gtest.h>

#include "tests/common/framework_thread.h"
#include "tests/e2e/rig.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    e2e::parse_rig_arguments(argc, argv);
    if (!start_framework_thread()) return 1;
    return RUN_ALL_TESTS();
}
