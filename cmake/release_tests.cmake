# The release's checks in the test run: every text that names the version
# names the project's, and the programs signed with a throwaway certificate
# verify and still run (the sample package's life cycle and the checker's
# agreement, under Wine, with the signed copies).
add_test(NAME version_named_alike COMMAND ${CMAKE_COMMAND}
    -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
    -P ${CMAKE_SOURCE_DIR}/cmake/check_version.cmake)
set_tests_properties(version_named_alike PROPERTIES TIMEOUT 30)

set(SETUP_SIGNED_DIR ${CMAKE_BINARY_DIR}/signed)
add_test(NAME sign_programs COMMAND ${CMAKE_SOURCE_DIR}/tests/release/sign_test.sh
    ${SETUP_SIGNED_DIR} $<TARGET_FILE:setup> $<TARGET_FILE:zmscheck>)
set_tests_properties(sign_programs PROPERTIES FIXTURES_SETUP signed_programs TIMEOUT 30)
add_test(NAME signed_programs_run COMMAND e2e_tests
    --setup-exe=${SETUP_SIGNED_DIR}/SETUP.EXE
    --zmscheck=${SETUP_SIGNED_DIR}/ZMSCHECK.EXE)
# Fails when none of the program's tests is of its share (the program says
# so) or one of those that ran was skipped or failed.
set_tests_properties(signed_programs_run PROPERTIES
    FIXTURES_REQUIRED signed_programs RESOURCE_LOCK wine_registry TIMEOUT 90
    ENVIRONMENT "TEST_ENTRY_FILTER=Demo.SamplePackageLifeCycle:CheckerAgreement.*"
    FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]|\\[  SKIPPED \\]")

# The release made twice, from two copies of the tree in two folders: the
# programs and the zip must come out byte for byte the same.
add_test(NAME release_reproducible COMMAND ${CMAKE_SOURCE_DIR}/tests/release/release_test.sh)
set_tests_properties(release_reproducible PROPERTIES LABELS slow TIMEOUT 120)
