// The end-to-end rig: starts SETUP.EXE under Wine with an exact command line,
// finds each window it opens, records what it shows, answers it as a person
// would, and offers fixtures for the editor's registry entries and package
// folders. Texts are code page 932 bytes throughout.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace e2e {

enum class Kind {
    setup_question,      // template 101
    setup_notice,        // template 102
    uninstall_question,  // template 105
    uninstall_notice,    // template 106
    progress,            // template 103
    overwrite,           // template 104
    box,                 // a system message box
    unknown,
};
const char* kind_name(Kind kind);

enum class BoxIcon { none, error, warning, information, question, unknown };

struct Shown {
    Kind kind = Kind::unknown;
    std::string caption;
    std::string text;                     // the message (IDC_MESSAGE_TEXT, or a box's text)
    BoxIcon icon = BoxIcon::none;         // for message boxes
    std::vector<int> buttons;             // push button ids, template order
    std::map<int, std::string> controls;  // every child's text by id
    bool has_close_box = false;
    std::string progress_status;          // the progress window, when open behind
    std::string progress_target;
    HWND window = nullptr;                // valid while the answerer runs
    long picture_unfilled = -1;           // side picture frame pixels showing no picture
    std::string unclear;  // what the screen did not show clearly within the bound, with the scores
};

struct Reply {
    enum Type { button, enter, escape, close_box, stop } type;
    int id = 0;
};
inline Reply click(int id) { return {Reply::button, id}; }
inline Reply press_enter() { return {Reply::enter, 0}; }
inline Reply press_escape() { return {Reply::escape, 0}; }
inline Reply close_box() { return {Reply::close_box, 0}; }

struct RunResult {
    std::vector<Shown> shown;
    DWORD exit_code = 0xFFFFFFFF;
    bool timed_out = false;
    bool script_exhausted = false;
    std::string transcript() const;  // readable (UTF-8) record of the run
};

// Called for each window with its record and the number of windows answered
// before it (the progress window, never answered, is not counted); returns
// the answer. A test can also act on the world here (close the editor).
using Answerer = std::function<Reply(const Shown&, int)>;

struct RunOptions {
    std::string program;          // Windows path of the program to start
    std::string parameters;       // appended after a blank unless empty
    std::string raw_command_line; // used as is when not empty
    std::string working_folder;
    // Used instead of `program` and `working_folder` when not empty: a
    // program in a folder whose name code page 932 cannot hold.
    std::wstring wide_program;
    std::wstring wide_working_folder;
    std::string lang;             // LANG for the child ("" keeps the test's)
    int timeout_ms = 30000;
    std::string screenshot_folder;  // Unix path; a PNG per window when set
};

RunResult run_program(const RunOptions& options, const Answerer& answer);
// Reads one window of another thread or process as run_program does.
Shown read_window(HWND window);
// Answers the windows in order from a script; any window beyond it is
// answered with Escape and marks the run as having run out of script.
RunResult run_scripted(const RunOptions& options, std::vector<Reply> script);

// Paths and settings given on the test's command line.
struct RigPaths {
    std::string setup_exe;        // Windows path of the built SETUP.EXE
    std::string launch_recorder;  // Windows path of the launch recorder
    std::string resources;        // Windows path of the resources folder
    std::string sample;           // Windows path of the sample package
    std::string zmscheck;         // Windows path of ZMSCHECK.EXE
};
const RigPaths& rig_paths();
void parse_rig_arguments(int argc, char** argv);

// Text helpers.
std::string to_utf8(const std::string& cp932);
std::wstring widen(const std::string& cp932);
std::string narrow(const std::wstring& wide);

// Files (Windows paths, code page 932 names).
void make_folders(const std::string& path);  // with every missing parent
void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);
bool folder_exists(const std::string& path);
void remove_tree(const std::string& path);
void copy_file(const std::string& from, const std::string& to);
void copy_tree(const std::string& from, const std::string& to);
// Every file below a folder with its content, for before-and-after checks.
std::map<std::string, std::string> snapshot_files(const std::string& folder);

// Registry.
struct RegValue {
    DWORD type;
    std::string data;
    bool operator==(const RegValue&) const = default;
};
using RegSnapshot = std::map<std::string, RegValue>;  // "key\\value" -> value
RegSnapshot snapshot_registry();  // the editor's, the records', the uninstall entry
// One key with its values and sub keys into `out`, named `prefix` + key.
void snapshot_key(HKEY root, const std::string& prefix, const std::string& key, RegSnapshot& out);
bool read_value(HKEY root, const std::string& key, const std::string& name, RegValue& out);
void set_value(HKEY root, const std::string& key, const std::string& name, DWORD type,
               const std::string& data);
void delete_tree(HKEY root, const std::string& key);
bool key_exists(HKEY root, const std::string& key);
std::string dword_bytes(std::uint32_t value);

// The editor's settings keys.
inline const char kAssignKey[] = "Software\\Pelquorin\\Zentrope\\Assign.dat";
inline const char kEnvKey[] = "Software\\Pelquorin\\Zentrope\\Env";
inline const char kUninstallKey[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zentrope";
inline const char kRecordsKey[] = "Software\\Wexly\\ZenMacroSetup";
// The current user's list of installed programs, and the prefix of the
// names of the packages' entries in it.
inline const char kUserUninstallList[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline const char kEntryPrefix[] = "ZenMacroSetup.";

// Removes everything a run or an editor leaves in the registry.
void reset_registry();

// A stand-in editor: its registry entries and, when asked, its window.
struct EditorSetup {
    std::string folder;          // editor folder (Windows path)
    bool env_key = true;
    bool macro_path = false;     // write "MacroPath"
    std::string macro_path_value;
    bool assign_key = true;
    bool macro_list = false;     // write "Amacro"
    std::string macro_list_value;
    bool group_names = false;    // write "MacroGroup"
    std::string group_names_value;
};
void install_editor(const EditorSetup& setup);

// A top-level window of the given class in this process (the editor is
// only probed for, so no message loop is needed).
class EditorWindow {
public:
    explicit EditorWindow(bool visible = false, const char* class_name = "Zentrope32Class");
    ~EditorWindow();
    void close();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

private:
    HWND window_ = nullptr;
    // Class names are matched without regard to case when registered, so the
    // class goes with its window: a later class differing only in case is new.
    std::string class_name_;
};

// A menu list of 80 empty slots, and helpers to build stored lists.
std::string empty_macro_list();
std::string macro_list_with(const std::map<int, std::pair<std::string, std::string>>& slots,
                            const std::string& trailing = "");
std::string group_table_with(const std::map<int, std::string>& names);

// A per-test folder C:\e2e\<name>, emptied first.
std::string fresh_folder(const std::string& name);

}  // namespace e2e
