// Environment service: the expansion of %NAME% references in a text.
#pragma once

#include <cstddef>

namespace platform {

// ExpandEnvironmentStringsA: the size the expansion needs, its NUL counted
// (the expansion is in `out` when that is no more than `out_size`); 0 on
// failure.
unsigned long expand_environment_strings(const char* text, char* out, std::size_t out_size);

}  // namespace platform
