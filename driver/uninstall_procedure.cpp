#include "driver/setup_driver.h"

namespace setup {

UninstallAnswer uninstall_package(SetupContext&) { return UninstallAnswer::run_over; }

}  // namespace setup
