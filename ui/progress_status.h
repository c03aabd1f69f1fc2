// The status line of the progress window: "done / total  percent% 完了".
#pragma once

#include <cstddef>
#include <span>

namespace setup {

constexpr std::size_t kProgressStatusBuffer = 64;

// The percentage is done × 100 / total rounded down (0 for a total of 0).
void format_progress_status(std::span<char> out, int done, int total);

}  // namespace setup
