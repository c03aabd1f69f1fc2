# Cross build: SETUP.EXE, the tests that run under Wine, and (optionally) the
# host and fuzz builds, whose tests join this tree's test run.

# Keep the program small: no unwinding tables, no RTTI, unused sections dropped.
set(SETUP_PRODUCT_FLAGS -Os -ffunction-sections -fdata-sections -fno-exceptions -fno-rtti
    -fno-asynchronous-unwind-tables -fno-threadsafe-statics)
set(SETUP_PRODUCT_LINK -static -s -Wl,--gc-sections)
# The GUI programs start at their own entry, without the C runtime's start-up.
set(SETUP_ENTRY_SOURCE ${CMAKE_SOURCE_DIR}/platform/win32/entry.cpp)
set(SETUP_ENTRY_LINK -nostartfiles -Wl,--entry,_program_entry)

file(GLOB SETUP_ENGINE_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/driver/*.cpp
    ${CMAKE_SOURCE_DIR}/package/*.cpp
    ${CMAKE_SOURCE_DIR}/registration/*.cpp
    ${CMAKE_SOURCE_DIR}/transfer/*.cpp
    ${CMAKE_SOURCE_DIR}/ui/*.cpp
    ${CMAKE_SOURCE_DIR}/platform/win32/*.cpp)
list(REMOVE_ITEM SETUP_ENGINE_SOURCES ${CMAKE_SOURCE_DIR}/driver/win_main.cpp ${SETUP_ENTRY_SOURCE})

set(SETUP_SYSTEM_LIBS user32 gdi32 comctl32 shell32 advapi32 kernel32)

# The engine as a library, so the tests under Wine drive the same code.
add_library(setup_engine STATIC ${SETUP_ENGINE_SOURCES})
target_compile_options(setup_engine PRIVATE ${SETUP_PRODUCT_FLAGS})
target_link_libraries(setup_engine PUBLIC ${SETUP_SYSTEM_LIBS})

add_executable(setup WIN32 driver/win_main.cpp ${SETUP_ENTRY_SOURCE} resources/setup.rc)
set_target_properties(setup PROPERTIES OUTPUT_NAME SETUP SUFFIX .EXE)
target_compile_options(setup PRIVATE ${SETUP_PRODUCT_FLAGS})
target_link_options(setup PRIVATE ${SETUP_PRODUCT_LINK} ${SETUP_ENTRY_LINK})
target_link_libraries(setup PRIVATE setup_engine)
set_source_files_properties(resources/setup.rc PROPERTIES
    OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/resources/setup.ico;${CMAKE_SOURCE_DIR}/resources/setup_side.bmp;${CMAKE_SOURCE_DIR}/resources/uninstall_side.bmp;${CMAKE_SOURCE_DIR}/resources/setup.manifest;${CMAKE_SOURCE_DIR}/resources/resource_ids.h")

# The package author's checker, from the same package-reading code.
add_library(zmscheck_checks STATIC checker/package_checks.cpp)
target_compile_options(zmscheck_checks PRIVATE ${SETUP_PRODUCT_FLAGS})
target_link_libraries(zmscheck_checks PUBLIC setup_engine)
add_executable(zmscheck checker/zmscheck_main.cpp)
set_target_properties(zmscheck PROPERTIES OUTPUT_NAME ZMSCHECK SUFFIX .EXE)
target_compile_options(zmscheck PRIVATE ${SETUP_PRODUCT_FLAGS})
target_link_options(zmscheck PRIVATE ${SETUP_PRODUCT_LINK} -mconsole)
target_link_libraries(zmscheck PRIVATE zmscheck_checks)

include(cmake/windows_tests.cmake)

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
        add_test(NAME ${host} COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${CMAKE_BINARY_DIR}/host-${host} --output-on-failure)
    endforeach()
endif()
