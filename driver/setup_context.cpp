#include "driver/setup_context.h"

namespace setup {

void reset_pass_fields(SetupContext& context) {
    SetupContext fresh;
    fresh.instance = context.instance;
    fresh.pass_state = context.pass_state;
    fresh.overwrite_all = context.overwrite_all;
    fresh.run_lock = context.run_lock;
    release_context(context);
    context = fresh;
}

void release_context(SetupContext& context) {
    byte_string_release(context.uninstall_string);
    byte_string_release(context.editor_folder);
    byte_string_release(context.group_names);
    byte_string_release(context.macro_list);
}

}  // namespace setup
