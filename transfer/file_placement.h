// Putting a file in place only once it is whole: every copy the install makes
// is written beside its target under a temporary name, and the package file
// copy's counter is written into a copy of that file, so that a full disk or
// a failing medium leaves the file that was there as it was.
#pragma once

#include <cstdint>

#include "platform/files.h"

namespace setup {

// The name a copy is written under in its target's folder before it is put
// in place. One fixed name: a copy left by a run that was cut off is written
// over by the next copy into that folder.
inline constexpr char kCopyingName[] = "~ZMSCOPY.TMP";

// Copies `source` to `target`; `replace` says whether an existing target is
// replaced (otherwise the copy fails with kErrorFileExists). True only when
// the whole file, as long as its source, is in place; on failure the target
// is as it was and no temporary file is left.
// With `progress`, the copy reports as platform::copy_file_reporting does.
bool copy_into_place(const char* source, const char* target, bool replace,
                     platform::CopyProgress progress = nullptr, void* context = nullptr);

// Copies the package description file `source` (which may be the copy
// itself) to the package file copy with the InstalledUsers counter written
// into it, and puts it in place once it reads back whole: nothing but the
// counter differs from the source. False, with the copy as it was, when it
// cannot be copied, written or replaced (a full disk, a file held open by
// another program). The copy is never read-only: it receives the counter.
bool copy_with_installed_users(const char* source, const char* package_copy_path,
                               std::uint32_t count);
inline bool write_installed_users_in_place(const char* package_copy_path, std::uint32_t count) {
    return copy_with_installed_users(package_copy_path, package_copy_path, count);
}

}  // namespace setup
