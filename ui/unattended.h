// A run without a person at the desk: its switches (base/run_switches.h),
// the answers a quiet run gives in place of the user, the outcome that
// becomes the exit code, and the log of its decisions and changes. Every
// message and question of the program passes through here
// (ui/message_dialogs.cpp, ui/overwrite_dialog.cpp), so that a quiet run
// shows nothing and still ends with what the message would have said.
#pragma once

#include <initializer_list>
#include <span>

#include "base/run_switches.h"

namespace setup {

// The exit codes, in the order a script tests them.
enum class RunOutcome : unsigned char {
    done = 0,
    nothing_to_do = 1,    // the version is installed and no uninstall was asked for
    refused = 2,          // the package, the machine or the run cannot be set up
    failed = 3,           // before anything was changed
    failed_part_way = 4,  // after changes: the next run finishes
    cancelled = 5,        // by the user
    locked = 6,           // another run holds the lock
    editor_running = 7,   // quiet: the editor would have to be closed first
};

// Who answered a question, as the log says.
inline constexpr char kByUser[] = "user";
inline constexpr char kByRule[] = "rule";
inline constexpr char kBySwitch[] = "switch";

// The package's own file that the user has not changed since the package
// wrote it: a quiet run replaces it (the driver knows the package file copy).
using PackageFileTest = bool (*)(const char* source, const char* target, const void* context);

struct Unattended {
    RunSwitches switches;
    RunOutcome outcome = RunOutcome::done;
    unsigned long changes_made = 0;  // by the change hook, made without error
    PackageFileTest unchanged_package_file = nullptr;
    const void* package_file_context = nullptr;
};

// Makes `run` the one the messages answer to, and has it count (and, with a
// log open, log) every change; once, at the start of the run.
void attend(Unattended& run);
bool run_is_quiet();

// The first outcome that ends the run stays; failed becomes
// failed_part_way once anything has been changed.
void settle_outcome(RunOutcome outcome);

// One line of the log (its parts joined by tabs), when a log is open.
void log_line(std::initializer_list<const char*> parts);

// The answer a quiet run gives to a question of this text (IDOK or IDYES
// agree, IDCANCEL or IDNO decline) and who gave it.
struct QuietAnswer {
    int answer;
    const char* by;
};
QuietAnswer quiet_answer(const char* text, bool yes_no);

// After a message was shown (or, quiet, passed over) or a question answered
// (`answer`, null `by` for a notice): the log's line, and the outcome the
// message stands for settled.
// A box composed of parts is told by its parts (`parts`), which are looked
// at before the text.
void note_message(const char* text, unsigned style, int answer, const char* by,
                  std::span<const char* const> parts = {});

// Whether the overwrite question is answered without asking: quiet, or
// with /overwrite:yes|no, which answers it in any run.
bool overwrite_answered();
// That answer: the switch, else the rule.
bool quiet_replaces(const char* source, const char* target, const char*& by);

}  // namespace setup
