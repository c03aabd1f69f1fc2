#include "driver/setup_context.h"

#include <new>

namespace setup {

SetupContext::~SetupContext() = default;

void reset_pass_fields(SetupContext& context) {
    HINSTANCE instance = context.instance;
    PassState pass_state = context.pass_state;
    bool overwrite_all = context.overwrite_all;
    void* run_lock = context.run_lock.release();
    const Unattended unattended = context.unattended;
    // The record starts afresh in place: what the pass read is freed with it.
    context.~SetupContext();
    new (&context) SetupContext();
    context.instance = instance;
    context.pass_state = pass_state;
    context.overwrite_all = overwrite_all;
    context.run_lock.reset(run_lock);
    context.unattended = unattended;
}

}  // namespace setup
