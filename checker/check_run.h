// One run of the package checks: the file, what the checks have learnt of
// it so far, and the findings held until all are known. Shared by the
// checks' rooms (form_checks.cpp, package_checks.cpp); not for other code.
#pragma once

#include <cstddef>

#include "checker/install_view.h"
#include "checker/package_checks.h"

#include "base/cp932_text.h"
#include "package/package.h"
#include "package/package_file.h"

namespace zmscheck {

using namespace setup;

inline constexpr std::size_t kTextBuffer = std::size_t(1) << 20;  // a package file is far smaller
inline constexpr int kMaxKept = 256;

// A finding held until all are known, so that they can be given in line order.
struct Kept {
    Level level;
    unsigned line;
    char section[64];
    char key[kPathBuffer];
    char message[1400];
};

inline constexpr int kKnownSections = 7;
inline constexpr const char* kKnownSectionNames[kKnownSections] = {
    kSectionSetup, kSectionInstallMacros, kSectionInstallFiles, kSectionUninstallFiles,
    kSectionMakeDirectory, kSectionGroup, kSectionShellExecute};

// Names as the profile functions match them.
bool same_name(const char* a, std::size_t na, const char* b);
bool same_name(const char* a, const char* b);
// The index of a known section in kKnownSectionNames, found by its name; -1 for another.
int known_section_index(const char* name, std::size_t n);
int known_section_index(const char* name);

// A misspelt key taken for the key it was meant to be: the checks read the
// value from it, so that the slip gives its one finding and no others.
struct KeyAlias {
    const char* section;  // as the installer names it
    char key[kEntryKeyBuffer];
    char in_file[kEntryKeyBuffer + 16];
};

inline constexpr int kMaxLines = 8192;

// One run of the checks: the file, what the checks have learnt of it so
// far, and the findings held for the end. Zero-filled when a run begins.
struct Checker {
    Package package;
    char file_text[kTextBuffer];
    PackageLines file_lines;        // over file_text, once read
    ProfileLine lines[kMaxLines];   // the file's lines, for the checks of its form
    int line_count;
    char folder[kPathBuffer];  // the package's own folder
    Counts counts;
    Kept kept[kMaxKept];
    int kept_count;
    InstallFolders folders;  // with the [Make Directory] folders the install really makes
    char installed[2 * kMaxEntries + 2][kPathBuffer];  // expanded targets of every copy
    char installed_by[2 * kMaxEntries + 2][160];       // "[section] key" of each, as the file names them
    bool installed_macro[2 * kMaxEntries + 2];
    int installed_count;
    // The name each section has in the file: its own, or the misspelt name
    // of a section the file lacks.
    char section_in_file[kKnownSections][64];
    bool section_slipped[kKnownSections];
    bool section_hidden[kKnownSections];  // opened in full-width brackets: never read
    KeyAlias aliases[32];
    int alias_count;
    char key_list[32768];  // a section's key names, NUL-separated

    // A finding, held; counted even when no room is left to hold it.
    void report(Level level, const char* section, const char* key, const char* message);
    void report_at(Level level, unsigned line, const char* section, const char* key,
                   const char* message);

    const char* sec(const char* section) const {
        int i = known_section_index(section);
        return i >= 0 ? section_in_file[i] : section;
    }
    bool slipped_section(const char* section) const {
        int i = known_section_index(section);
        return i >= 0 && section_slipped[i];
    }
    const KeyAlias* alias(const char* section, const char* key) const {
        for (int i = 0; i < alias_count; ++i)
            if (same_name(aliases[i].section, section) && equal_ignoring_ascii_case(aliases[i].key, key))
                return &aliases[i];
        return nullptr;
    }
    // The key's name in the file: the misspelt one that stands for it, or its own.
    const char* key_in_file(const char* section, const char* key) const {
        const KeyAlias* a = alias(section, key);
        return a ? a->in_file : key;
    }
    bool slipped(const char* section, const char* key) const { return alias(section, key) != nullptr; }
    void read_value(const char* section, const char* key, const char* fallback, char* out,
                    std::size_t size) const {
        package.read_value(sec(section), key_in_file(section, key), fallback, out, size);
    }

    // `section` and `key` as the installer names them.
    template <std::size_t N>
    void read(const char* section, const char* key, char (&out)[N]) const {
        read_value(section, key, "", out, N);
    }
    // The held findings to `sink` in line order.
    void hand_over(FindingSink sink, void* context) const;
};

// The checks of the file's own form (checker/form_checks.cpp), run before
// those of its values (checker/package_checks.cpp): check_form also learns
// the misspelt names that the later checks read through.
void check_encoding(Checker& c);
void check_form(Checker& c);

}  // namespace zmscheck
