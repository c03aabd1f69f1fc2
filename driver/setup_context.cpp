#include "driver/setup_context.h"

namespace setup {

void reset_pass_fields(SetupContext& context) {
    SetupContext fresh;
    fresh.instance = context.instance;
    fresh.editor_presence = context.editor_presence;
    fresh.overwrite_all = context.overwrite_all;
    fresh.files_only = context.files_only;
    fresh.confirmed_mode = context.confirmed_mode;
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
