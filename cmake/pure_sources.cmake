# Modules that call no operating-system service. They are part of SETUP.EXE
# and are also built on the host, where their tests run under the sanitizers.
set(SETUP_PURE_SOURCES
    driver/install_plan.cpp
    driver/setup_mode.cpp
    package/cp932_text.cpp
    package/path_rules.cpp
    package/section_values.cpp
    registration/byte_string.cpp
    registration/menu_slots.cpp
    transfer/file_description.cpp
    ui/progress_status.cpp
    ui/text_format.cpp
)
