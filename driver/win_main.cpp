#include <windows.h>

#include "driver/setup_driver.h"
#include "package/cp932_text.h"
#include "platform/system_info.h"
#include "platform/window_services.h"

// The parameter text is cut from the full command line by the program's own
// rule, not by the runtime's argument split, so quotes stay part of it.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    platform::init_common_controls();
    return setup::setup_main(instance, setup::cut_parameter_text(platform::get_command_line()));
}
