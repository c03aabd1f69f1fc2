#include "ui/file_description.h"

#include "ui/text_format.h"
#include "ui/texts.h"

namespace setup {

bool group_thousands(std::span<char> text) {
    std::size_t length = 0;
    while (length < text.size() && text[length] != '\0') ++length;
    if (length == 0 || length == text.size()) return length == 0;
    std::size_t commas = (length - 1) / 3;
    if (length + commas + 1 > text.size()) return false;
    // From the right end, so every digit moves at most once.
    std::size_t from = length;
    std::size_t to = length + commas;
    text[to] = '\0';
    for (std::size_t digits = 0; from > 0; ++digits) {
        if (digits > 0 && digits % 3 == 0) text[--to] = ',';
        text[--to] = text[--from];
    }
    return true;
}

void format_file_description(std::span<char> out, const platform::FileStamp* stamp) {
    if (!stamp) {
        const FormatArg unknown = text_arg("?");
        fill_format(out, text_file_description_format,
                    {unknown, unknown, unknown, unknown, unknown, unknown, unknown});
        return;
    }
    char size[kGroupedDecimalBuffer];
    char digits[kDecimal64Buffer];
    format_decimal64(digits, stamp->size);
    for (std::size_t i = 0; i < sizeof digits; ++i) size[i] = digits[i];
    group_thousands(size);
    fill_format(out, text_file_description_format,
                {text_arg(size), number_arg(stamp->year), number_arg(stamp->month),
                 number_arg(stamp->day), number_arg(stamp->hour), number_arg(stamp->minute),
                 number_arg(stamp->second)});
}

}  // namespace setup
