# Modules that call no operating-system service. They are part of SETUP.EXE
# and are also built on the host, where their tests run under the sanitizers.
set(SETUP_PURE_SOURCES
    package/cp932_text.cpp
    registration/byte_string.cpp
    registration/menu_slots.cpp
)
