#include "base/cp932_text.h"
#include "driver/setup_driver.h"
#include "package/package_file.h"
#include "package/path_rules.h"
#include "platform/files.h"
#include "platform/named_mutex.h"
#include "platform/system_info.h"
#include "platform/window_services.h"
#include "registration/settings_store.h"
#include "ui/message_dialogs.h"
#include "ui/texts.h"

namespace setup {

namespace {

constexpr char kEditorClass[] = "Zentrope32Class";
// One run at a time in a user's session, whatever the package: two runs that
// read the menu list before either writes it back lose one's entries, and a
// package confirmed twice counts its user twice.
constexpr char kRunMutex[] = "Local\\Wexly.ZenMacroSetup.Run";
constexpr std::size_t kSessionPrefix = sizeof "Local\\" - 1;

bool refuse_editor(SetupContext& context) {
    show_setup_notice(context.instance, text_editor_not_installed);
    return false;
}

// False when another run holds the lock. Systems without session namespaces
// refuse the prefix and get the bare name; where no mutex can be made at
// all, the run goes on unguarded rather than not at all.
bool take_run_lock(SetupContext& context) {
    bool created = false;
    context.run_lock = platform::take_named_mutex(kRunMutex, created);
    if (!created) context.run_lock = platform::take_named_mutex(kRunMutex + kSessionPrefix, created);
    return context.run_lock || !created;
}

}  // namespace

bool refuse_package(const SetupContext& context) {
    show_setup_notice(context.instance, text_banner);
    return false;
}

void release_run_lock(SetupContext& context) {
    platform::release_named_mutex(context.run_lock);
    context.run_lock = nullptr;
}

bool is_editor_running() { return platform::top_level_window_of_class_exists(kEditorClass); }

bool read_editor_folder(SetupContext& context) {
    if (!load_editor_folder(context.uninstall_string, context.editor_folder))
        return refuse_editor(context);
    return true;
}

bool locate_package(SetupContext& context, const char* parameter_text) {
    char path[kPathBuffer];
    if (parameter_text[0] == '\0') {
        if (platform::get_module_file_name(path, sizeof path) == 0) {
            show_box(text_own_path_failed, MB_ICONERROR);
            return false;
        }
        replace_last_three(path, "ZMS");
    } else {
        // A parameter that does not fit a path buffer cannot name the package.
        if (!copy_parameter_path(path, parameter_text) || !has_package_extension(path))
            return refuse_package(context);
    }

    platform::FileSearch search;
    if (!platform::find_first_file(path, search)) return refuse_package(context);
    platform::find_close(search);

    // Only the last component takes the form the search reports (the long name).
    long cut = last_backslash(path);
    std::size_t folder_length = cut < 0 ? 0 : std::size_t(cut) + 1;
    char candidate[kPathBuffer];
    bool fits = copy_prefix(candidate, path, folder_length) && append_text(candidate, search.name);
    if (!fits) return refuse_package(context);
    if (text_length(candidate) != text_length(path)) copy_text(path, candidate);

    // The source folder is the package path's folder; a bare name has none.
    if (last_backslash(path) < 0) return refuse_package(context);
    copy_text(context.package_path, path);
    companion_program_path(path, context.program_path);
    package_folder(path, context.source_folder);
    return true;
}

bool check_package(SetupContext& context) {
    if (read_setup_version(context.package_path) != unsigned(kRequiredSetupVersion))
        return refuse_package(context);
    context.macro_count = count_entries(context.package_path, kSectionInstallMacros);
    if (context.macro_count < 1) {
        show_box(text_no_macro_entry, MB_ICONERROR);
        return false;
    }
    return true;
}

int setup_main(HINSTANCE instance, const char* parameter_text) {
    SetupContext context;
    context.instance = instance;
    // The probe comes first: what the user had running when the program started.
    context.editor_presence =
        is_editor_running() ? EditorPresence::running : EditorPresence::not_running;
    if (platform::get_version_platform_id() == platform::kPlatformWin32s) {
        show_box(text_win32s_refused, MB_OK);
    } else if (!take_run_lock(context)) {
        show_box(text_another_setup_running, MB_ICONWARNING);
    } else {
        run_passes(context, parameter_text);
    }
    release_run_lock(context);
    release_context(context);
    return 0;
}

}  // namespace setup
