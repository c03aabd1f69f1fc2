#include "driver/setup_driver.h"

namespace setup {

void run_passes(SetupContext& context, const char* parameter_text) {
    reset_pass_fields(context);
    if (!read_editor_folder(context)) return;
    if (!locate_package(context, parameter_text)) return;
    if (!check_package(context)) return;
}

}  // namespace setup
