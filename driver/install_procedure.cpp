#include "driver/setup_driver.h"

namespace setup {

void install_package(SetupContext&) {}

}  // namespace setup
