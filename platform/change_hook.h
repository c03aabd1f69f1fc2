// The change hook: every call of this layer that changes a file, a folder, a
// profile or the registry tells it before the change and after it, with what
// was done to what and the result. Nothing else in the program changes them,
// so what an observer hears is what the run did to the machine; the test
// build's cut points and change trace (platform/win32/cut_points.h) are
// observers.
//
// Left out, as they change nothing a later look at the machine could see:
// the write-access probe (a file that goes when its handle closes,
// platform/folder_access.h) and the flushes of a key or of a profile's
// cached copy, which write what an earlier change already made.
#pragma once

namespace platform {

enum class ChangeKind : unsigned char {
    file_copied,      // subject: the target; detail: the file copied
    file_created,     // subject: the new, empty file (never one that was there)
    file_moved,       // subject: the target; detail: the file moved (gone after)
    file_replaced,    // a move over a file of the target's name
    file_deleted,     // subject: the file
    attributes_set,   // subject: the file
    folder_made,      // subject: the folder
    folder_removed,   // subject: the folder
    profile_written,  // subject: the profile file; detail: the section; name:
                      // the key (null: the section removed); text: the value
                      // (null: the key removed)
    key_created,      // subject: the parent key's path; name: the new key's path below it
    key_deleted,      // subject: the parent key's path; name: the key deleted below it
    value_set,        // subject: the key's path; name: the value; text: a
                      // text value's code page 932 text (null for other types)
    value_deleted,    // subject: the key's path; name: the value
};

// One change as the hook is told it. Paths and names are the program's own
// code page 932 texts, as given to the system call; a key's path starts
// with its root ("HKCU\Software\..."), see platform/registry.h. Each
// changing call fills in what it has at hand as a text; the bytes of a
// binary or number value and the attributes set are not carried.
struct Change {
    ChangeKind kind;
    bool fail_if_exists = false;  // a copy that must not replace its target
    const char* subject;
    const char* name = nullptr;
    const char* detail = nullptr;
    const char* text = nullptr;
};

// Told before the change is tried and after it with its error code (0 when
// it was made). Either may be null. An observer is not to change anything
// through this layer, and the last error it leaves is put back.
struct ChangeObserver {
    void (*before)(const Change& change);
    void (*after)(const Change& change, unsigned long error);
    ChangeObserver* next;
};

// Adds an observer, to be told before those added earlier (the test build's
// observers are there from the start and are told last, so that one that
// records a change has recorded it before a cut after the change ends the
// run). Lives as long as the program.
void watch_changes(ChangeObserver& observer);

// The pair every changing call goes through.
void before_change(const Change& change);
void after_change(const Change& change, unsigned long error);

// For the changing calls of this layer: after_change with the result of a
// call that says true or false (the error its last error) or gives a
// registry result code; the result passed on, the last error kept.
bool after_change_done(const Change& change, int done);
long after_change_status(const Change& change, long status);

// The kind's name for a log or a trace line ("file_copied").
const char* change_kind_name(ChangeKind kind);

}  // namespace platform
