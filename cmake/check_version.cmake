# The version is set once, by project() in CMakeLists.txt; the program's banner
# and the tests take it from there as SETUP_VERSION_TEXT. This script checks
# the one text that has to name it in words: the guide's line
# "対象: SETUP.EXE ver.X" near its top.
#
#   cmake -DSOURCE_DIR=<tree> -DVERSION=<x.y> [-DREQUIRE_GUIDE=ON] -P check_version.cmake
#
# Without REQUIRE_GUIDE a tree that has no guide yet passes the guide check.

foreach(var SOURCE_DIR VERSION)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "check_version.cmake: -D${var}=... is missing")
    endif()
endforeach()

set(guide ${SOURCE_DIR}/docs/package-guide.md)
if(EXISTS ${guide})
    file(STRINGS ${guide} head LIMIT_COUNT 20 ENCODING UTF-8)
    set(named "")
    foreach(line IN LISTS head)
        if(line MATCHES "^対象: SETUP\\.EXE ver\\.([0-9][0-9.]*)$")
            set(named ${CMAKE_MATCH_1})
            break()
        endif()
    endforeach()
    if(named STREQUAL "")
        message(FATAL_ERROR "docs/package-guide.md: no line \"対象: SETUP.EXE ver.${VERSION}\" in its first 20 lines")
    elseif(NOT named STREQUAL VERSION)
        message(FATAL_ERROR "docs/package-guide.md names ver.${named}, the project is ${VERSION}")
    endif()
elseif(REQUIRE_GUIDE)
    message(FATAL_ERROR "docs/package-guide.md is missing: the release ships the package author's guide")
endif()
