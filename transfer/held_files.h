// Files another program holds for a moment: a virus scanner, an indexer or a
// sync client opens a file that was just written, and the editor or another
// program may have a target open. A copy, a replace or a delete then fails
// with a sharing violation or access denied, and succeeds a moment later.
#pragma once

#include "platform/files.h"
#include "platform/waiting.h"

namespace setup {

// About two seconds in all: longer than a scanner's look at a fresh file,
// short enough that the progress window is not taken for hung.
constexpr unsigned long kHeldRetryMs = 100;
constexpr unsigned long kHeldWaitMs = 2000;

// The errors of a file another program has open (sharing violation, lock
// violation, access denied: MoveFileEx over a target held open gives 5).
constexpr bool held_by_another_program(unsigned long error) {
    return error == platform::kErrorSharingViolation || error == platform::kErrorLockViolation ||
           error == platform::kErrorAccessDenied;
}

// The errors of a write that found no room on the disk.
constexpr bool disk_is_full(unsigned long error) {
    return error == platform::kErrorDiskFull || error == platform::kErrorHandleDiskFull;
}

// Calls `attempt` (a call that gives true for success and leaves the last
// error) again while it fails on a held file, until about kHeldWaitMs have
// passed. The result and the last error are the last attempt's.
template <class Attempt>
bool retry_while_held(Attempt attempt) {
    for (unsigned long waited = 0;; waited += kHeldRetryMs) {
        if (attempt()) return true;
        if (waited >= kHeldWaitMs || !held_by_another_program(platform::last_error())) return false;
        platform::sleep_milliseconds(kHeldRetryMs);
    }
}

}  // namespace setup
