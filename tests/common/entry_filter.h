// The share of a gtest program's tests that one ctest entry runs. The entry
// names it in TEST_ENTRY_FILTER (a GoogleTest filter) rather than on the
// command line, where it would replace the filter the person running the
// tests gave (--gtest_filter or GTEST_FILTER): the run takes the tests that
// both filters pass. Call after testing::InitGoogleTest; false, with a
// message, when the entry's filter passes no test of the program at all (a
// renamed suite must not leave an entry running nothing).
#pragma once

bool apply_entry_filter();

// GoogleTest takes --gtest_list_tests from the command line alone; this
// takes it from GTEST_LIST_TESTS too, as scripts/test.sh passes flags
// (`-- --gtest_list_tests` lists what a filter picks in every entry).
void apply_list_tests_variable();
