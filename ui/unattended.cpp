#include "ui/unattended.h"

#include <windows.h>

#include "base/cp932_text.h"
#include "platform/change_hook.h"
#include "platform/run_log.h"
#include "ui/texts.h"

namespace setup {

namespace {

// Null before attend (the engine's own tests): a run with no switch.
Unattended* run = nullptr;

// A change names two paths and a value name or a section and key besides.
constexpr std::size_t kLogLineBuffer = 4 * kPathBuffer + 64;

// A message's text on one line of the log.
void flatten(char* text) {
    for (; *text != '\0'; ++text)
        if (*text == '\n' || *text == '\r' || *text == '\t') *text = ' ';
}

// The line of one change: as the test build's trace writes it (a key's path
// and the value's name joined by a backslash; the file copied or moved, or
// the section and key written), the error, and the text written if any.
void log_change(const platform::Change& change, unsigned long error) {
    using platform::ChangeKind;
    if (error == 0 && run) ++run->changes_made;
    if (!platform::run_log_open()) return;
    bool named_below = change.kind == ChangeKind::key_created ||
                       change.kind == ChangeKind::key_deleted ||
                       change.kind == ChangeKind::value_set ||
                       change.kind == ChangeKind::value_deleted;
    char subject[2 * kPathBuffer];
    join_texts(subject, {change.subject, named_below ? "\\" : "", named_below ? change.name : ""});
    char source[2 * kPathBuffer];
    if (change.kind == ChangeKind::profile_written)
        join_texts(source, {"[", change.detail, "]", change.name ? change.name : ""});
    else
        copy_text(source, named_below ? change.subject : change.detail ? change.detail : "");
    char code[kDecimalBuffer];
    format_decimal(code, std::uint32_t(error));
    if (change.text)
        log_line({"change", platform::change_kind_name(change.kind), subject, source, code,
                  change.text});
    else
        log_line({"change", platform::change_kind_name(change.kind), subject, source, code});
}

platform::ChangeObserver change_log{nullptr, log_change, nullptr};

bool ends_with(const char* text, const char* tail) {
    std::size_t n = text_length(text), m = text_length(tail);
    if (m > n) return false;
    for (std::size_t k = 0; k < m; ++k)
        if (text[n - m + k] != tail[k]) return false;
    return true;
}

// The messages that end the run otherwise than as a failure: the text
// itself, or (`after_name`) its end after the package's name.
struct Ending {
    const char* text;
    RunOutcome outcome;
    bool after_name = false;
};
constexpr Ending kEndings[] = {
    {text_win32s_refused, RunOutcome::refused},
    {text_editor_not_installed, RunOutcome::refused},
    {text_folder_name_not_in_code_page, RunOutcome::refused},
    {text_banner, RunOutcome::refused},
    {text_package_utf8, RunOutcome::refused},
    {text_package_utf16, RunOutcome::refused},
    {text_no_macro_entry, RunOutcome::refused},
    {text_other_user_than_desktop, RunOutcome::refused},
    {text_macro_version_invalid, RunOutcome::refused},
    {text_internal_name_invalid, RunOutcome::refused},
    {text_newer_version_installed, RunOutcome::refused, true},
    {text_folder_of_other_package_tail, RunOutcome::refused, true},
    {text_not_installed_here, RunOutcome::refused},
    {text_not_installed_here_others_use, RunOutcome::refused, true},
    {text_another_setup_running, RunOutcome::locked},
    {text_setup_cancelled, RunOutcome::cancelled},
    {text_uninstall_cancelled, RunOutcome::cancelled},
    {text_copying_cancelled, RunOutcome::cancelled},
    {text_close_editor, RunOutcome::editor_running},
};

bool same_text(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}

const char* const kOutcomeNames[] = {"done", "nothing to do", "refused", "failed",
                                     "failed part-way", "cancelled", "locked", "editor running"};

const char* answer_name(int answer) {
    switch (answer) {
    case IDOK: return "OK";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "Cancel";
    }
}

}  // namespace

void attend(Unattended& attended_run) {
    run = &attended_run;
    platform::watch_changes(change_log);
}

bool run_is_quiet() { return run && run->switches.quiet; }

void settle_outcome(RunOutcome outcome) {
    if (!run || run->outcome != RunOutcome::done) return;
    if (outcome == RunOutcome::failed && run->changes_made != 0) outcome = RunOutcome::failed_part_way;
    run->outcome = outcome;
    log_line({"outcome", kOutcomeNames[int(outcome)]});
}

void log_line(std::initializer_list<const char*> parts) {
    if (!platform::run_log_open()) return;
    char line[kLogLineBuffer];
    line[0] = '\0';
    bool first = true;
    for (const char* part : parts) {
        if (!first) append_text(line, "\t");
        first = false;
        append_text(line, part);
    }
    platform::write_run_log_line(line);
}

QuietAnswer quiet_answer(const char* text, bool yes_no) {
    bool keep = run && run->switches.keep_files &&
                (text == text_ask_remove_files || text == text_really_remove_files);
    int agree = yes_no ? IDYES : IDOK, decline = yes_no ? IDNO : IDCANCEL;
    if (keep) return {decline, kBySwitch};
    // Only a run with the switch gets as far as the uninstall's question.
    if (ends_with(text, text_confirm_uninstall)) return {agree, kBySwitch};
    return {agree, kByRule};
}

void note_message(const char* text, unsigned style, int answer, const char* by,
                  std::span<const char* const> parts) {
    if (platform::run_log_open()) {
        char flat[kLogLineBuffer];
        copy_text(flat, text);
        flatten(flat);
        if (by)
            log_line({"question", flat, answer_name(answer), by});
        else
            log_line({"message", flat});
    }
    if (by) return;
    // Attended, the reminder to close the editor is followed by a new pass.
    if (text == text_close_editor && !run_is_quiet()) return;
    for (const Ending& ending : kEndings) {
        for (const char* part : parts)
            if (part == ending.text) return settle_outcome(ending.outcome);
        if (ending.after_name ? ends_with(text, ending.text) : same_text(text, ending.text))
            return settle_outcome(ending.outcome);
    }
    unsigned icon = style & MB_ICONMASK;
    if (icon == MB_ICONERROR || icon == MB_ICONWARNING) settle_outcome(RunOutcome::failed);
}

bool overwrite_answered() {
    return run && (run->switches.quiet || run->switches.overwrite != OverwriteSwitch::rule);
}

bool quiet_replaces(const char* source, const char* target, const char*& by) {
    by = kBySwitch;
    if (!run) return false;
    if (run->switches.overwrite != OverwriteSwitch::rule)
        return run->switches.overwrite == OverwriteSwitch::yes;
    by = kByRule;
    return run->unchanged_package_file &&
           run->unchanged_package_file(source, target, run->package_file_context);
}

}  // namespace setup
