# The release's checks in the test run: every text that names the version
# names the project's.
add_test(NAME version_named_alike COMMAND ${CMAKE_COMMAND}
    -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
    -P ${CMAKE_SOURCE_DIR}/cmake/check_version.cmake)
