#include <windows.h>

#include "base/cp932_text.h"
#include "driver/setup_driver.h"
#include "platform/system_info.h"
#include "platform/system_library.h"
#include "platform/window_services.h"

// The parameter text is cut from the full command line by the program's own
// rule, not by the runtime's argument split, so quotes stay part of it.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // Before anything can load a DLL: none may come from the program's folder.
    platform::restrict_dll_search_to_system_folder();
    platform::init_common_controls();
    return setup::setup_main(instance, setup::cut_parameter_text(platform::get_command_line()));
}
