/*
 * Fetches and indexes the section on construction, then routes each read to that index or to a
 * per-key system call.
 */
#include "package/section_reader.h"

namespace setup {

SectionReader::SectionReader(const char* package_path, const char* section)
    : package_path_(package_path), section_(section) {
    // The index keeps a pointer into text_, so text_ is filled first.
    indexed_ = is_plain_profile_name(section) &&
               platform::get_private_profile_section(section, package_path, text_) &&
               section_values_build(values_, text_.data(), text_.size());
}

SectionReader::~SectionReader() { section_values_release(values_); }

unsigned SectionReader::read_string(const char* key, const char* fallback, char* out,
                                    std::size_t out_size) const {
    // Without the indexed_ test, an empty index would report every key as absent and give the
    // fallback; a repeated key goes to the system.
    if (indexed_ && is_plain_profile_name(key) && section_values_answers(values_, key))
        return section_values_string(values_, key, fallback, out, out_size);
    return platform::get_private_profile_string(section_, key, fallback, out, out_size,
                                                package_path_);
}

unsigned SectionReader::read_int(const char* key, int fallback) const {
    // An indexed key with an empty value, as in "A=", gives the fallback, not 0.
    if (indexed_ && is_plain_profile_name(key) && section_values_answers(values_, key))
        return section_values_int(values_, key, fallback);
    return platform::get_private_profile_int(section_, key, fallback, package_path_);
}

}  // namespace setup
