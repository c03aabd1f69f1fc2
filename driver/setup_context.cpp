#include "driver/setup_context.h"

#include <new>

namespace setup {

SetupContext::~SetupContext() = default;

void reset_pass_fields(SetupContext& context) {
    HINSTANCE instance = context.instance;
    EditorPresence editor_presence = context.editor_presence;
    bool overwrite_all = context.overwrite_all;
    bool files_only = context.files_only;
    SetupMode confirmed_mode = context.confirmed_mode;
    void* run_lock = context.run_lock.release();
    // The record starts afresh in place: what the pass read is freed with it.
    context.~SetupContext();
    new (&context) SetupContext();
    context.instance = instance;
    context.editor_presence = editor_presence;
    context.overwrite_all = overwrite_all;
    context.files_only = files_only;
    context.confirmed_mode = confirmed_mode;
    context.run_lock.reset(run_lock);
}

}  // namespace setup
