# Cross build: SETUP.EXE, the tests that run under Wine, and (optionally) the
# host and fuzz builds, whose tests join this tree's test run.

# Keep the program small: no unwinding tables, no RTTI, unused sections dropped.
set(SETUP_PRODUCT_FLAGS -Os -ffunction-sections -fdata-sections -fno-exceptions -fno-rtti
    -fno-asynchronous-unwind-tables -fno-threadsafe-statics)
set(SETUP_PRODUCT_LINK -static -s -Wl,--gc-sections)
# The GUI programs start at their own entry, without the C runtime's start-up.
set(SETUP_ENTRY_SOURCE ${CMAKE_SOURCE_DIR}/platform/win32/entry.cpp)
set(SETUP_ENTRY_LINK -nostartfiles -Wl,--entry,_program_entry)

# Reproducible binaries: the same sources give the same bytes whatever the
# build folder and the hour, so a release can be checked by rebuilding it.
list(APPEND SETUP_PRODUCT_FLAGS
    -ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
list(APPEND SETUP_PRODUCT_LINK -Wl,--no-insert-timestamp)

file(GLOB SETUP_ENGINE_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/base/*.cpp
    ${CMAKE_SOURCE_DIR}/driver/*.cpp
    ${CMAKE_SOURCE_DIR}/package/*.cpp
    ${CMAKE_SOURCE_DIR}/registration/*.cpp
    ${CMAKE_SOURCE_DIR}/transfer/*.cpp
    ${CMAKE_SOURCE_DIR}/ui/*.cpp
    ${CMAKE_SOURCE_DIR}/platform/win32/*.cpp)
list(REMOVE_ITEM SETUP_ENGINE_SOURCES ${CMAKE_SOURCE_DIR}/driver/win_main.cpp ${SETUP_ENTRY_SOURCE})

# Only DLLs the system always takes from its own folder are imported; common
# controls and the shell are loaded at run time (platform/system_library.h).
set(SETUP_SYSTEM_LIBS user32 gdi32 advapi32 kernel32)

# The engine as a library, so the tests under Wine drive the same code.
add_library(setup_engine STATIC ${SETUP_ENGINE_SOURCES})
target_compile_options(setup_engine PRIVATE ${SETUP_PRODUCT_FLAGS})
target_link_libraries(setup_engine PUBLIC ${SETUP_SYSTEM_LIBS})

# The resource script: its UTF-8 source with the project version filled in,
# written as the code page 932 bytes that windres reads.
set(SETUP_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
if(PROJECT_VERSION_PATCH)
    set(SETUP_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
endif()
string(REPLACE "." ", " SETUP_VERSION_COMMAS ${SETUP_VERSION_QUAD})
set(SETUP_RC_DIR ${CMAKE_BINARY_DIR}/resources)
configure_file(resources/setup.rc.in ${SETUP_RC_DIR}/setup.utf8.rc @ONLY)
configure_file(resources/setup.manifest.in ${SETUP_RC_DIR}/setup.manifest @ONLY)
# For scripts/release.sh, which names its files with the version.
file(WRITE ${CMAKE_BINARY_DIR}/setup_version.txt "${PROJECT_VERSION}\n")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${SETUP_RC_DIR}/setup.rc
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/make_resources.py
        --rc ${SETUP_RC_DIR}/setup.utf8.rc ${SETUP_RC_DIR}/setup.rc
    DEPENDS ${SETUP_RC_DIR}/setup.utf8.rc ${CMAKE_SOURCE_DIR}/scripts/make_resources.py
    COMMENT "Writing the resource script as code page 932")

# The program over an engine library: SETUP.EXE, and the tests' build with cut points.
function(add_setup_program target output_name engine)
    add_executable(${target} WIN32 driver/win_main.cpp ${SETUP_ENTRY_SOURCE} ${SETUP_RC_DIR}/setup.rc)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${output_name} SUFFIX .EXE)
    target_compile_options(${target} PRIVATE ${SETUP_PRODUCT_FLAGS})
    target_link_options(${target} PRIVATE ${SETUP_PRODUCT_LINK} ${SETUP_ENTRY_LINK})
    target_link_libraries(${target} PRIVATE ${engine})
    target_include_directories(${target} PRIVATE
        $<$<COMPILE_LANGUAGE:RC>:${CMAKE_SOURCE_DIR}/resources;${SETUP_RC_DIR}>)
endfunction()
add_setup_program(setup SETUP setup_engine)
set_source_files_properties(${SETUP_RC_DIR}/setup.rc PROPERTIES
    OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/resources/setup.ico;${CMAKE_SOURCE_DIR}/resources/setup_side.bmp;${CMAKE_SOURCE_DIR}/resources/uninstall_side.bmp;${SETUP_RC_DIR}/setup.manifest;${CMAKE_SOURCE_DIR}/resources/resource_ids.h")

# The package author's checker, from the same package-reading code.
add_library(zmscheck_checks STATIC checker/package_checks.cpp checker/plan_report.cpp
    checker/check_run.cpp checker/form_checks.cpp checker/install_view.cpp)
# Without data sections the checker's zero-filled buffers stay out of the file.
target_compile_options(zmscheck_checks PRIVATE ${SETUP_PRODUCT_FLAGS} -fno-data-sections)
target_link_libraries(zmscheck_checks PUBLIC setup_engine)
add_executable(zmscheck checker/zmscheck_main.cpp)
set_target_properties(zmscheck PROPERTIES OUTPUT_NAME ZMSCHECK SUFFIX .EXE)
target_compile_options(zmscheck PRIVATE ${SETUP_PRODUCT_FLAGS})
target_link_options(zmscheck PRIVATE ${SETUP_PRODUCT_LINK} -mconsole)
target_link_libraries(zmscheck PRIVATE zmscheck_checks)

include(cmake/windows_tests.cmake)
include(cmake/release_tests.cmake)

if(SETUP_HOST_TESTS)
    include(ExternalProject)
    foreach(host native fuzz)
        if(host STREQUAL native)
            set(host_args -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc -DSETUP_SANITIZE=ON)
        else()
            set(host_args -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DSETUP_FUZZ=ON)
        endif()
        ExternalProject_Add(host_${host}
            SOURCE_DIR ${CMAKE_SOURCE_DIR}
            BINARY_DIR ${CMAKE_BINARY_DIR}/host-${host}
            CMAKE_ARGS -DCMAKE_BUILD_TYPE=Debug ${host_args}
            INSTALL_COMMAND ""
            BUILD_ALWAYS ON
            USES_TERMINAL_BUILD ON)
        add_test(NAME ${host} COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${CMAKE_BINARY_DIR}/host-${host} --output-on-failure --parallel 2)
    endforeach()
    set_tests_properties(native PROPERTIES TIMEOUT 60)
    # A minute of fuzzing per target, two at a time: the quick loop leaves it out.
    set_tests_properties(fuzz PROPERTIES LABELS slow TIMEOUT 180)
endif()
