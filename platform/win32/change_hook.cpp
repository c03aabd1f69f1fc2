#include "platform/change_hook.h"

#include <windows.h>

#include "platform/win32/cut_points.h"

namespace platform {

namespace {

// A chain through the observers themselves: no list to allocate, and in
// SETUP.EXE, where none is added unless asked for, each change costs a test
// of one pointer.
ChangeObserver* observers = SETUP_FIRST_CHANGE_OBSERVER;

}  // namespace

void watch_changes(ChangeObserver& observer) {
    observer.next = observers;
    observers = &observer;
}

void before_change(const Change& change) {
    if (!observers) return;
    DWORD kept = GetLastError();
    for (ChangeObserver* o = observers; o; o = o->next)
        if (o->before) o->before(change);
    SetLastError(kept);
}

void after_change(const Change& change, unsigned long error) {
    if (!observers) return;
    DWORD kept = GetLastError();
    for (ChangeObserver* o = observers; o; o = o->next)
        if (o->after) o->after(change, error);
    SetLastError(kept);
}

bool after_change_done(const Change& change, int done) {
    after_change(change, done ? ERROR_SUCCESS : GetLastError());
    return done != 0;
}

long after_change_status(const Change& change, long status) {
    after_change(change, static_cast<unsigned long>(status));
    return status;
}

const char* change_kind_name(ChangeKind kind) {
    static const char* const names[] = {
        "file_copied",   "file_created",   "file_moved",     "file_replaced",   "file_deleted",
        "attributes_set", "folder_made",   "folder_removed",  "profile_written",
        "key_created",   "key_deleted",    "value_set",       "value_deleted",
    };
    static_assert(sizeof names / sizeof names[0] == int(ChangeKind::value_deleted) + 1);
    return names[int(kind)];
}

}  // namespace platform
