// The test build's observers of the change hook (platform/change_hook.h),
// for SETUP_CUT.EXE alone; SETUP.EXE starts with none.
//
// Cut points: the run ends before the SETUP_CUT_AT-th change (with
// SETUP_CUT_MID set: in the middle of the SETUP_CUT_AT-th copy, half the
// file written; with SETUP_CUT_AFTER set: right after the change, its
// result on the machine), as a power cut or an ended process would end it.
//
// Change trace: with SETUP_CHANGE_TRACE naming a file, each change tried is
// appended to it as one line once its result is known:
//     kind TAB subject TAB source TAB error CR LF
// the subject a path, or a key's path joined with the value's or sub key's
// name by a backslash; the source the file copied or moved, the key's path
// for a registry change, "[section]key" for a profile write; the error 0
// when the change was made.
#pragma once

#ifdef SETUP_CUT_POINTS
namespace platform {
struct ChangeObserver;
extern ChangeObserver test_build_observers;
}  // namespace platform
#define SETUP_FIRST_CHANGE_OBSERVER (&::platform::test_build_observers)
#else
#define SETUP_FIRST_CHANGE_OBSERVER nullptr
#endif
