// Cut points, for the test build SETUP_CUT.EXE alone: the run ends before the
// SETUP_CUT_AT-th call that changes a file, a profile or the registry (with
// SETUP_CUT_MID set: in the middle of the SETUP_CUT_AT-th copy, half the file
// written), as a power cut or an ended process would end it. In SETUP.EXE
// every hook is empty.
#pragma once

#ifdef SETUP_CUT_POINTS
namespace platform {
void cut_before_change();
void cut_copy(const char* source, const char* target, bool fail_if_exists);
}  // namespace platform
#define SETUP_CUT_BEFORE_CHANGE() ::platform::cut_before_change()
#define SETUP_CUT_COPY(source, target, fail) ::platform::cut_copy(source, target, fail)
#else
#define SETUP_CUT_BEFORE_CHANGE() ((void)0)
#define SETUP_CUT_COPY(source, target, fail) ((void)0)
#endif
