// One section of a package description file, read at once: its keys are then
// read without another search of the file, with the answers the per-key
// profile reads would give. Where the index cannot promise that (a section or
// key name it does not answer for, no memory for the whole section), each
// read goes to the system as before.
//
// The section is read when the reader is made; reads see the file as it was
// then, as the system's own cached copy of it does.
#pragma once

#include <cstddef>

#include "package/section_values.h"
#include "platform/profile.h"

namespace setup {

class Package;

// Made by Package::section (package/package.h).
class SectionReader {
public:
    ~SectionReader();
    SectionReader(const SectionReader&) = delete;
    SectionReader& operator=(const SectionReader&) = delete;

    // As platform::get_private_profile_string and _int for this section.
    unsigned read_string(const char* key, const char* fallback, char* out,
                         std::size_t out_size) const;
    unsigned read_int(const char* key, int fallback) const;

    const char* package_path() const { return package_path_; }
    const char* section() const { return section_; }

private:
    friend class Package;
    SectionReader(const char* package_path, const char* section);

    const char* package_path_;
    const char* section_;
    platform::ProfileSectionText text_;
    SectionValues values_;
    bool indexed_ = false;
};

}  // namespace setup
