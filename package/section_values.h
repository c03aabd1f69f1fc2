// The keys of one section, read once, answering each read of a key as the
// system's profile functions answer it for the same file. The profile
// functions search the whole file again for every key, so a list of n
// entries read key by key costs n times the file; this costs the file once
// and a hash lookup per key.
//
// The input is the section as the system's whole-section read gives it
// (platform::ProfileSectionText): taken from the first section of the name,
// and converted as the per-key reads convert them. Systems differ in whether
// that text keeps the blanks around names and values, so the index trims
// them (spaces and tabs) itself, as the per-key reads do.
#pragma once

#include <cstddef>
#include <cstdint>

namespace setup {

struct SectionKey {
    std::uint32_t name;          // offset of the name in the text
    std::uint32_t name_length;
    std::uint32_t value;         // offset of the value, or kNoValue
    std::uint32_t value_length;
    // The name has another line in the section (with or without a value):
    // which line a system's per-key read takes is its own affair.
    bool repeated;
};
inline constexpr std::uint32_t kNoValue = 0xFFFFFFFF;

struct SectionValues {
    const char* text = nullptr;   // not owned; must outlive the record
    SectionKey* keys = nullptr;   // in file order
    std::size_t count = 0;
    // Open addressing by the ASCII-folded name: 1 + the index of the first
    // line of each name, 0 for an empty slot. Same block as `keys`.
    std::uint32_t* slots = nullptr;
    std::uint32_t slot_mask = 0;
};

// Indexes the lines of `text` (NUL-terminated lines, up to an empty line or
// `size` bytes). False, with no keys, when no memory could be had.
bool section_values_build(SectionValues& values, const char* text, std::size_t size);
void section_values_release(SectionValues& values);

// True for the section and key names this index answers as the system
// would: printable ASCII, no blank at either end, not a comment. The system
// folds the case of every letter it knows; for ASCII names that is the ASCII
// fold used here. Its whole-section read does not trim the section name as
// its per-key read does, so a name with blanks at its ends is not plain.
bool is_plain_profile_name(const char* key);

// False for a key whose name is on more than one line of the section: the
// index answers with the first, and a reader that must answer as the
// system does asks the system instead.
bool section_values_answers(const SectionValues& values, const char* key);

// As GetPrivateProfileStringA with a plain key, followed by the clearing of
// the buffer and the cut at the last whole character of
// platform::get_private_profile_string: the number of bytes copied, or
// out_size - 1 when the value filled the buffer, whole or cut.
unsigned section_values_string(const SectionValues& values, const char* key,
                               const char* fallback, char* out, std::size_t out_size);
// As GetPrivateProfileIntA with a plain key.
unsigned section_values_int(const SectionValues& values, const char* key, int fallback);

}  // namespace setup
