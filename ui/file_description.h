// The size-and-date text of the overwrite confirmation.
#pragma once

#include <cstddef>
#include <span>

#include "platform/files.h"

namespace setup {

// Room for a 64-bit size grouped: 20 digits, 6 commas and the NUL.
constexpr std::size_t kGroupedDecimalBuffer = 27;
constexpr std::size_t kFileDescriptionBuffer = 256;

// Puts "," before every group of three digits counted from the right, in
// place. False, text unchanged, when the grouped text would not fit.
bool group_thousands(std::span<char> text);

// "ｻｲｽﾞ : 1,234 Byte\n更新日時 : 1997年3月5日、9:07:03" for a file's size and
// local last-write time; without a stamp (the file could not be opened) every
// number reads "?".
void format_file_description(std::span<char> out, const platform::FileStamp* stamp);

}  // namespace setup
