#include "driver/setup_mode.h"

namespace setup {

SetupMode mode_for_versions(std::uint32_t package_version, std::uint32_t recorded_version,
                            std::uint32_t copy_version, bool from_copy) {
    if (recorded_version == 0 || copy_version == 0) return SetupMode::install;
    if (copy_version == package_version)
        return recorded_version < package_version && !from_copy ? SetupMode::update
                                                                 : SetupMode::uninstall;
    return copy_version > package_version ? SetupMode::refuse : SetupMode::update;
}

}  // namespace setup
