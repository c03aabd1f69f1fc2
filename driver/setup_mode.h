// What a run does with its package, and the rule that picks it.
#pragma once

#include <cstdint>

namespace setup {

enum class SetupMode { install, update, uninstall, refuse };

// `recorded_version` is the install record's (0: not installed for this user),
// `copy_version` the package file copy's (0: no usable copy). The record says
// that the package is installed; the copy's version is compared. A copy of
// this version with an older version recorded is an update that was cut off
// after the copy was placed (or another user's update): the package run
// again finishes it, while the program copy itself (`from_copy`) still
// offers the uninstall.
SetupMode mode_for_versions(std::uint32_t package_version, std::uint32_t recorded_version,
                            std::uint32_t copy_version, bool from_copy);

}  // namespace setup
