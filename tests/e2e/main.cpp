#include <gtest/gtest.h>

#include "tests/e2e/rig.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    e2e::parse_rig_arguments(argc, argv);
    return RUN_ALL_TESTS();
}
