// One run of the program: start-up, the passes, the install and uninstall.
#pragma once

#include <windows.h>

#include "driver/setup_context.h"

namespace setup {

// The entry: returns the exit code, 0 on every path.
int setup_main(HINSTANCE instance, const char* parameter_text);

// Start-up and package location; each shows its own refusal before false.
bool is_editor_running();
bool read_editor_folder(SetupContext& context);
bool locate_package(SetupContext& context, const char* parameter_text);
bool check_package(SetupContext& context);

// The loop of passes; returns when the run is over.
void run_passes(SetupContext& context, const char* parameter_text);

// The install or update the confirmed pass runs; the run is over after it.
void install_package(SetupContext& context);

enum class UninstallAnswer { run_over, read_again };
UninstallAnswer uninstall_package(SetupContext& context);

}  // namespace setup
