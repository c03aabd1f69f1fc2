#include "ui/progress_status.h"

#include <cstdint>

#include "ui/text_format.h"
#include "ui/texts.h"

namespace setup {

void format_progress_status(std::span<char> out, int done, int total) {
    // 32-bit arithmetic: the total is a 16-bit count.
    int percent = total > 0 ? int(std::uint32_t(done) * 100u / std::uint32_t(total)) : 0;
    fill_format(out, text_progress_status_format,
                {number_arg(done), number_arg(total), number_arg(percent)});
}

}  // namespace setup
