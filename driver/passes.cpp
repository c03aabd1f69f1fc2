#include "base/cp932_text.h"
#include "driver/setup_driver.h"
#include "driver/write_access.h"
#include "package/entry_paths.h"
#include "package/package.h"
#include "registration/install_record.h"
#include "registration/menu_slots.h"
#include "registration/settings_store.h"
#include "registration/uninstall_entry.h"
#include "platform/files.h"
#include "transfer/removal.h"
#include "ui/message_dialogs.h"
#include "ui/texts.h"
#include "ui/unattended.h"

namespace setup {

namespace {

constexpr std::size_t kConfirmationBuffer = 512;

PassResult setup_cancelled() {
    show_box(text_setup_cancelled, MB_ICONINFORMATION);
    return PassResult::run_over;
}

// Asks with SetupName followed by the given parts; true only for OK.
bool ask(const SetupContext& context, std::initializer_list<const char*> parts) {
    char text[kConfirmationBuffer];
    join_texts(text, parts);
    return ask_setup_question(context.instance, text);
}

bool no_room_for_install(const SetupContext& context) {
    return context.mode == SetupMode::install && context.slot_choice.group == kNoRoomGroup;
}

// The first steps of a pass, up to the macro folder: the editor's settings
// and the package, read afresh.
bool read_system_and_package(SetupContext& context, const char* parameter_text) {
    if (!read_editor_folder(context)) return false;
    SettingsRead read = load_group_name_table(context.group_names);
    if (read == SettingsRead::loaded) read = load_macro_list(context.macro_list);
    if (read != SettingsRead::loaded) {
        // The run cannot go on without the lists, nor write over lists it could not read.
        show_box(read == SettingsRead::unreadable ? text_menu_key_not_opened : text_setup_cancelled,
                 MB_ICONERROR);
        return false;
    }
    if (!locate_package(context, parameter_text) || !check_package(context)) return false;

    char to_main_group[kInstallToMainGroupBuffer];
    Package(context.package_path).read_install_to_main_group(to_main_group);
    context.slot_choice = choose_menu_slots(context.macro_list, context.group_names,
                                            context.macro_count, to_main_group);

    char macro_path[kPathBuffer];
    if (!read_macro_path(macro_path) ||
        !choose_macro_folder(macro_path, context.macro_list, editor_folder_text(context),
                             context.macro_folder, context.make_macro_folder)) {
        show_box(text_env_key_not_opened, MB_ICONWARNING);
        return false;
    }
    choose_per_user_macro_folder(context);
    return true;
}

// The uninstall info folder's copy paths, SetupName, InternalName and the
// package's MacroVersion; false after the refusal has been shown.
bool read_package_identity(SetupContext& context, const FolderSources& folders) {
    const Package package(context.package_path);
    char folder[kPathBuffer];
    package.read_uninstall_info_folder(folder);
    // A folder or copy path that does not fit would name another place: the
    // package cannot be set up (nor taken out again) from there.
    if (!expand_in_macro_folder(folder, folders) ||
        !join_texts(context.package_copy_path, {folder, after_last_backslash(package.path())}) ||
        !join_texts(context.program_copy_path, {folder, after_last_backslash(context.program_path)}))
        return refuse_package(context);

    package.read_setup_name(context.setup_name);
    package.read_internal_name(context.internal_name);
    // Without a name the record path would be the key of every package's records.
    if (context.internal_name[0] == '\0') return refuse_package(context);
    // Used as a key name, it would otherwise reach into another package's keys
    // or make a list entry that cannot be made.
    if (!is_key_name(context.internal_name)) {
        show_box(text_internal_name_invalid, MB_ICONERROR);
        return false;
    }

    context.package_version = package.macro_version();
    if (context.package_version == 0) {
        show_box(text_macro_version_invalid, MB_ICONERROR);
        return false;
    }
    return true;
}

// Reads the record's and the copy's versions and sets `mode`.
SetupMode decide_mode(SetupContext& context) {
    install_record_path(context.internal_name, context.record_key_path);
    context.recorded_version = read_recorded_version(context.record_key_path);
    context.copy_version = 0;
    if (context.recorded_version != 0)
        context.copy_version = Package(context.package_copy_path).macro_version();
    context.mode = mode_for_versions(context.package_version, context.recorded_version,
                                     context.copy_version,
                                     names_one_file(context.package_path, context.package_copy_path));
    return context.mode;
}

// Run from the uninstall info folder, where the package's sources are not.
bool sources_gone(const SetupContext& context) {
    if (context.mode != SetupMode::install ||
        !names_one_file(context.package_path, context.package_copy_path))
        return false;
    const Package package(context.package_path);
    bool missing = false;
    for (const char* section : {kSectionInstallMacros, kSectionInstallFiles}) {
        if (missing) break;
        const SectionReader entries = package.section(section);
        for (int n = 1; n <= kMaxEntries && !missing; ++n) {
            char source[kPathBuffer];
            EntryKeys keys = entry_keys(std::uint32_t(n));
            EntryStatus status =
                resolve_source_path(entries, keys.file, context.source_folder, source);
            if (status == EntryStatus::missing) break;
            missing = status != EntryStatus::resolved || !platform::is_file(source);
        }
    }
    return missing;
}

// Nothing of the package is left for this user but its package file copy:
// an uninstall cut off at its very end, which deleting the copy finishes.
bool only_copy_left(const SetupContext& context, const FolderSources& folders) {
    if (!sources_gone(context)) return false;
    const Package copy(context.package_copy_path);
    Leftovers kept;
    list_package_files(copy, folders, kept);
    return copy.read_installed_users() == 0 && kept.count == 0;
}

// A program copy left in the uninstall info folder after its package was
// taken out for this user (the files kept), started again: the package's
// sources are not there, so an install from there cannot succeed. Names what
// was kept instead, and writes nothing; only a copy left alone by an
// uninstall cut off at its end is deleted, which finishes that uninstall.
// True when the run is over so.
bool refused_without_sources(const SetupContext& context, const FolderSources& folders) {
    if (!sources_gone(context)) return false;
    const Package copy(context.package_copy_path);
    // Other users still have the package: its files and the copy that
    // counts them are theirs, and nothing invites deleting them.
    if (copy.read_installed_users() != 0) {
        char text[kSetupNameBuffer + sizeof text_not_installed_here_others_use];
        join_texts(text, {context.setup_name, text_not_installed_here_others_use});
        show_box(text, MB_ICONINFORMATION);
        return true;
    }
    Leftovers kept;
    list_package_files(copy, folders, kept);
    // Nothing but the copy left: an uninstall was cut off at its very end,
    // and deleting the copy finishes it.
    if (kept.count != 0) {
        add_leftover(kept, context.package_copy_path);
    } else if (remove_package_copy(context.package_copy_path, kept)) {
        show_removal_done(context);
        return true;
    }
    add_leftover(kept, context.program_copy_path);
    show_box_of({box_words(context.setup_name), box_words(text_not_installed_here),
                 box_list(kept.text, kept.count, text_more_files_in_package_copy)},
                MB_ICONINFORMATION);
    return true;
}

// The program copy, started by the list's entry after this user's uninstall
// kept the files (or was cut off before the copy went): no user has the
// package, and the entry, which lives as long as this user's install has
// something to remove, is still there. It offers the removal again, not an
// install.
bool removal_left_to_finish(const SetupContext& context) {
    return context.mode == SetupMode::install &&
           names_one_file(context.package_path, context.package_copy_path) && is_listed(context) &&
           Package(context.package_copy_path).read_installed_users() == 0;
}

// The log's lines for the pass's decision: the mode, the versions it was
// decided by and, for an install or update, the menu slots chosen.
void log_decision(const SetupContext& context) {
    static const char* const modes[] = {"install", "update", "uninstall", "refuse"};
    char package[kDecimalBuffer], copy[kDecimalBuffer];
    format_decimal(package, context.package_version);
    format_decimal(copy, context.copy_version);
    log_line({"mode", modes[int(context.mode)], package, copy});
    if (context.mode != SetupMode::install && context.mode != SetupMode::update) return;
    char slots[4 * kMaxEntries + 8], number[kDecimalBuffer];
    format_decimal(number, std::uint32_t(context.slot_choice.group));
    join_texts(slots, {"group ", number});
    for (int n = 1; n <= context.macro_count && n <= kMaxEntries; ++n) {
        format_decimal(number, std::uint32_t(context.slot_choice.slots[std::size_t(n - 1)]));
        append_text(slots, " ");
        append_text(slots, number);
    }
    log_line({"slots", slots});
}

// A quiet run of the installed version takes it out only with /uninstall;
// /uninstall takes out only the installed version.
PassResult nothing_to_do() {
    settle_outcome(RunOutcome::nothing_to_do);
    return PassResult::run_over;
}

// The confirmation of an install or update, with the wait for the editor.
PassResult confirm_setup(SetupContext& context) {
    SetupQuestion question = setup_question(context.pass_state, no_room_for_install(context));
    if (question == SetupQuestion::files_only) {
        if (!ask(context, {context.setup_name, text_confirm_files_only})) return setup_cancelled();
    } else if (question == SetupQuestion::install_or_update) {
        const char* head = context.mode == SetupMode::update ? text_confirm_update_head
                                                             : text_confirm_install_head;
        if (!ask(context, {context.setup_name, head, text_confirm_tail})) return setup_cancelled();
    }
    setup_agreed(context.pass_state, question);
    return wait_for_editor(context, text_program_title);
}

PassResult make_pass(SetupContext& context, const char* parameter_text) {
    reset_pass_fields(context);
    if (!read_system_and_package(context, parameter_text)) return PassResult::run_over;
    // The editor and macro folders stay as read for the rest of the pass.
    const FolderSources folders = pass_folders(context);
    if (!read_package_identity(context, folders)) return PassResult::run_over;

    mode_decided(context.pass_state, decide_mode(context));
    log_decision(context);
    const RunSwitches& switches = context.unattended.switches;

    switch (context.mode) {
    case SetupMode::refuse: {
        char text[kConfirmationBuffer];
        join_texts(text, {context.setup_name, text_newer_version_installed});
        show_setup_notice(context.instance, text);
        return PassResult::run_over;
    }
    case SetupMode::uninstall:
        if (switches.quiet && !switches.uninstall) return nothing_to_do();
        return uninstall_package(context, folders);
    case SetupMode::install:
    case SetupMode::update:
        break;
    }
    bool removal_left = removal_left_to_finish(context);
    // An uninstall asked for again after it was cut off at its very end.
    if (switches.uninstall && !removal_left && only_copy_left(context, folders)) {
        refused_without_sources(context, folders);
        return PassResult::run_over;
    }
    if (removal_left ? switches.quiet && !switches.uninstall : switches.uninstall)
        return nothing_to_do();
    if (removal_left) return remove_files_asked(context, folders);
    if (refuse_copy_of_other_package(context)) return PassResult::run_over;
    if (refused_without_sources(context, folders)) return PassResult::run_over;
    PassResult confirmed = confirm_setup(context);
    if (confirmed != PassResult::go_on) return confirmed;
    install_package(context, folders);
    return PassResult::run_over;
}

}  // namespace

void run_passes(SetupContext& context, const char* parameter_text) {
    while (make_pass(context, parameter_text) == PassResult::read_again) {
    }
}

PassResult wait_for_editor(SetupContext& context, const char* caption) {
    if (!waits_for_editor(context.pass_state, context.mode)) return PassResult::go_on;
    bool still_running = is_editor_running();
    if (still_running) {
        show_box_captioned(text_close_editor, caption, MB_ICONINFORMATION);
        // Quiet, the run does not wait: it ends having written nothing.
        if (run_is_quiet()) return PassResult::run_over;
    }
    editor_probed(context.pass_state, context.mode, still_running);
    return PassResult::read_again;
}

}  // namespace setup
