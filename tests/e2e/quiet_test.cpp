// Runs without a person at the desk: /quiet shows no window at all (any
// window the rig sees fails the scenario), answers as its rules say and
// ends with an exit code that says what happened; /log:FILE writes a line
// for each decision and each change, and its changes are held against what
// the rig sees change on the machine (tests/e2e/machine_changes.h).
#include "tests/e2e/machine_changes.h"

#include "tests/common/console_run.h"

namespace e2e {
namespace {

// The name goes into the package as SetupName and comes back as the fourth field of the log's
// start line, so comparing the two also tests the half-width characters' way through the log's
// UTF-8.
const std::string kName = "ﾃﾞﾌﾟﾛｲ ﾃｽﾄ";

// The numbers themselves are what is tested: each is compared with the process's exit code, and
// EachEndHasItsExitCode also looks for it in the log's closing "exit" line.
enum Exit : DWORD {
    done = 0,
    nothing_to_do = 1,
    refused = 2,
    failed = 3,
    failed_part_way = 4,
    cancelled = 5,
    locked = 6,
    editor_running = 7,
};

// Builds the package's setup text. one.mac has no path and lands in the macro folder itself, while
// two.mac and the other files go below Pack, so the tests can place a user's file in the way of
// one.mac alone. more_macros is put in at the end of the macro section: it must be whole lines
// ending in CRLF, and its numbers must go on from 3.
std::string zms(const std::string& version, const std::string& more_macros = "") {
    return "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=" + kName +
           "\r\nInternalName=DeployPack\r\nMacroVersion=" + version +
           "\r\nUnInstallInfoPath=\\macrodir\\Pack\\\r\n"
           "[Install Macros]\r\nFileName1=one.mac\r\nMacroTitle1=一つ目\r\n"
           "FileName2=two.mac\r\nPath2=\\macrodir\\Pack\\\r\nMacroTitle2=二つ目\r\n" +
           more_macros +
           "[Install Files]\r\nFileName1=readme.txt\r\nPath1=\\macrodir\\Pack\\\r\n"
           "FileName2=log.txt\r\nPath2=\\macrodir\\Pack\\Data\\\r\n"
           "[Make Directory]\r\n1=\\macrodir\\Pack\r\n2=\\macrodir\\Pack\\Data\r\n"
           "[Group]\r\nInstallToMainGroup=no\r\nGroupName=ﾃﾞﾌﾟﾛｲ\r\n";
}

// Goes by way of UTF-16, asking first for the length and then for the text. Lengths are passed
// explicitly, so no terminator is counted in; empty input gives a length of 0 and an empty result.
std::string from_utf8(const std::string& utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), n);
    return narrow(wide);
}

// An empty field between two tabs is kept, but one after the last tab is not: "a\t\tb" gives three
// fields and "a\t" gives one. The tests on a line's field count depend on this.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) out.push_back(field);
    return out;
}

// The file's lines (code page 932) from the last run's "start" line on.
std::vector<std::string> last_run_lines(const std::string& log) {
    // A missing log is read as empty text, so the check for the mark below reports it and the
    // caller gets no lines.
    std::string text = file_exists(log) ? read_file(log) : "";
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF") << "the log begins with a byte-order mark";
    // The mark is cut off before the split; left in, it would stand before the first "start" and
    // that line would not be recognised.
    std::istringstream in(from_utf8(text.size() >= 3 ? text.substr(3) : text));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Runs are added to the same file, so each "start" throws away what was gathered before
        // it. The line itself is pushed afterwards, which makes lines[0] the start line of the
        // last run.
        if (line.rfind("start\t", 0) == 0) lines.clear();
        lines.push_back(line);
    }
    return lines;
}

// The log's change lines as the trace's.
std::vector<TraceLine> changes_in(const std::vector<std::string>& lines) {
    std::vector<TraceLine> out;
    for (const std::string& line : lines) {
        std::vector<std::string> f = fields(line);
        // The size is tested first because an empty line has no f[0] and f[4] is read below. The
        // fifth field must begin with a number, as std::stoul throws otherwise.
        if (f.size() < 5 || f[0] != "change") continue;
        out.push_back({f[1], f[2], f[3], std::stoul(f[4])});
    }
    return out;
}

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

// For failure messages only: the lines are held in code page 932 and turned into UTF-8 to be
// printed.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += to_utf8(l) + "\n";
    return out;
}

// Gives each test an installed editor with a macro folder, packages of any version and runs that
// must stay silent. Tests that need several clean machines in one body call reset_registry,
// remove_tree(root_) and SetUp again.
class Quiet : public MachineChanges {
protected:
    void SetUp() override {
        MachineChanges::SetUp();
        macros_ = editor_ + "\\MACRO";
        install_editor_with_macro_folder(macros_);
        // The log lies beside root_, not inside it, so removing the tree does not remove the log.
        // It is deleted here, or a repeated SetUp would leave the lines of an earlier run in it.
        log_ = root_ + ".log";
        DeleteFileA(log_.c_str());
    }

    // Each file's content is its version and name, such as "3 readme.txt", so an installed file
    // tells which package wrote it. The sources lie side by side in the package folder even where
    // the setup text installs them into different folders.
    std::string add_package(const std::string& version, const std::string& more_macros = "") {
        std::string folder = write_package("v" + version, zms(version, more_macros));
        for (const char* n : {"one.mac", "two.mac", "readme.txt", "log.txt"})
            write_file(folder + "\\" + n, version + " " + n);
        return folder;
    }

    // A run that must show nothing: any window fails the scenario.
    RunResult quiet(const std::string& program, const std::string& parameters,
                    Caller where = Caller::current()) {
        const CalledFrom called_from(where);
        RunOptions o;
        o.program = program;
        o.parameters = parameters;
        o.working_folder = program.substr(0, program.rfind('\\'));
        // Escape is there only to get an unexpected window out of the way before the time limit;
        // the failure comes from r.shown. That list holds progress windows as well, so one of
        // those fails the scenario too.
        RunResult r = run_program(o, [](const Shown&, int) { return press_escape(); });
        EXPECT_FALSE(r.timed_out) << r.transcript();
        EXPECT_TRUE(r.shown.empty()) << "a window was shown:\n" << r.transcript();
        return r;
    }
    // Passes where on. Left out, the default argument would be taken at this call, and a failure
    // would be placed in the helper instead of in the test.
    RunResult quiet_in(const std::string& folder, const std::string& parameters,
                       Caller where = Caller::current()) {
        return quiet(folder + "\\SETUP.EXE", parameters, where);
    }

    std::string pack() const { return macros_ + "\\Pack"; }
    // A missing value reads as an empty list, in which no macro is found. The uninstall test
    // therefore asserts that one.mac is listed before it expects it to be gone.
    std::string menu_list() const {
        RegValue list;
        return read_value(HKEY_CURRENT_USER, kAssignKey, "Amacro", list) ? list.data : "";
    }
    // The end of the key is the InternalName from zms(), as it is for the package's record under
    // kRecordsKey.
    std::string entry_key() const {
        return std::string(kUserUninstallList) + "\\" + kEntryPrefix + "DeployPack";
    }

    std::string macros_, log_;
};

// A file written after the package's last install, as the user's edit is.
void touch_later(const std::string& path) {
    // The file must exist already. The handle asks for the right to write attributes and nothing
    // more, so the content is not touched.
    HANDLE h = CreateFileW(widen(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                           0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // The two halves are joined into one 64-bit number so that the addition carries from the low
    // half into the high one.
    ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
    // File times count units of 100 ns, ten million to the second, so this is one hour ahead. The
    // product, 36,000,000,000, does not fit in 32 bits, hence the ull.
    t.QuadPart += 3600ull * 10000000ull;
    FILETIME later{t.LowPart, t.HighPart};
    SetFileTime(h, nullptr, nullptr, &later);
    CloseHandle(h);
}

// One machine goes through the package's whole life: install 3, edit a file, update to 4, run 4
// again, uninstall. Each step starts from what the one before it left, so the order cannot be
// changed.
TEST_F(Quiet, InstallUpdateAndUninstallShowNothingAndLogWhatTheyChange) {
    // The user's own file where the package puts one.mac: kept, as the user's.
    write_file(macros_ + "\\one.mac", "mine");
    // Both packages are written before the first state(), so writing them does not fall between
    // two readings that are compared.
    std::string v3 = add_package("3"), v4 = add_package("4");
    const std::string log_switch = "/log:\"" + log_ + "\"";

    State before = state();
    RunResult install = quiet_in(v3, "/QUIET " + log_switch);
    EXPECT_EQ(install.exit_code, done) << install.transcript();
    State after = state();
    std::vector<std::string> lines = last_run_lines(log_);
    ASSERT_FALSE(lines.empty());
    std::vector<std::string> start = fields(lines[0]);
    ASSERT_EQ(start.size(), 6u) << to_utf8(lines[0]);
    EXPECT_EQ(start[2], "SETUP.EXE " SETUP_VERSION_TEXT);
    EXPECT_EQ(to_utf8(start[3]), to_utf8(kName));
    EXPECT_EQ(start[4], "3");
    // The numbers are the package's version and then the installed one, 0 for none: install gives
    // 3 and 0, the update below 4 and 3, the uninstall 4 and 4.
    EXPECT_TRUE(has_line(lines, "mode\tinstall\t3\t0")) << joined(lines);
    EXPECT_TRUE(has_line(lines, "overwrite\t" + macros_ + "\\one.mac\tkeep\trule")) << joined(lines);
    EXPECT_EQ(lines.back(), "exit\t0");
    // The two states must enclose the run closely: anything the test itself changed between them
    // would be a change the log does not account for.
    EXPECT_EQ(unexplained(changes_in(lines), before, after), "") << joined(lines);
    EXPECT_EQ(read_file(macros_ + "\\one.mac"), "mine");
    EXPECT_EQ(read_file(pack() + "\\readme.txt"), "3 readme.txt");
    RegValue quiet_command;
    ASSERT_TRUE(read_value(HKEY_CURRENT_USER, entry_key(), "QuietUninstallString", quiet_command));
    // Registry data comes back with its terminating zero, so c_str() is used to end the string
    // there before it is compared.
    EXPECT_EQ(std::string(quiet_command.data.c_str()), "\"" + pack() + "\\SETUP.EXE\" /quiet /uninstall");

    // The user edits readme.txt; log.txt stays as the package wrote it.
    write_file(pack() + "\\readme.txt", "edited");
    // Moves the edit clearly past the time of the install, which was only moments ago, so that the
    // file counts as the user's.
    touch_later(pack() + "\\readme.txt");
    before = state();
    // The switch was /QUIET and came first in the install; here it is -quiet and comes last, so
    // case, prefix and order are covered along the way.
    RunResult update = quiet_in(v4, log_switch + " -quiet");
    EXPECT_EQ(update.exit_code, done) << update.transcript();
    after = state();
    lines = last_run_lines(log_);
    EXPECT_TRUE(has_line(lines, "mode\tupdate\t4\t3")) << joined(lines);
    EXPECT_TRUE(has_line(lines, "overwrite\t" + pack() + "\\readme.txt\tkeep\trule")) << joined(lines);
    EXPECT_TRUE(has_line(lines, "overwrite\t" + pack() + "\\Data\\log.txt\treplace\trule"))
        << joined(lines);
    EXPECT_EQ(unexplained(changes_in(lines), before, after), "") << joined(lines);
    EXPECT_EQ(read_file(pack() + "\\readme.txt"), "edited");
    EXPECT_EQ(read_file(pack() + "\\Data\\log.txt"), "4 log.txt");

    // Run again, the installed version is left alone without /uninstall.
    World installed = world();
    RunResult again = quiet_in(v4, "/quiet");
    EXPECT_EQ(again.exit_code, nothing_to_do) << again.transcript();
    EXPECT_EQ(world(), installed);

    // The Settings entry's quiet command, run as it stands.
    before = state();
    RunOptions o;
    // The registered command is passed on as one raw line, quotes and all, so its own quoting is
    // put to the test. quiet() would build a new command line from a program and its parameters.
    o.raw_command_line = std::string(quiet_command.data.c_str()) + " " + log_switch;
    o.working_folder = pack();
    RunResult out = run_program(o, [](const Shown&, int) { return press_escape(); });
    EXPECT_TRUE(out.shown.empty()) << out.transcript();
    EXPECT_EQ(out.exit_code, done) << out.transcript();
    after = state();
    // The log has not been deleted since the install, so it holds several runs by now; the lines
    // taken are those of the uninstall.
    lines = last_run_lines(log_);
    EXPECT_TRUE(has_line(lines, "mode\tuninstall\t4\t4")) << joined(lines);
    EXPECT_EQ(unexplained(changes_in(lines), before, after), "") << joined(lines);
    EXPECT_FALSE(file_exists(pack() + "\\Data\\log.txt"));
    EXPECT_FALSE(file_exists(pack() + "\\SETUP.ZMS"));
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, entry_key()));
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, std::string(kRecordsKey) + "\\DeployPack"));
    EXPECT_EQ(read_file(macros_ + "\\one.mac"), "mine");
}

TEST_F(Quiet, UninstallWithKeepFilesTakesOutTheMenuEntriesAndLeavesTheFiles) {
    std::string v3 = add_package("3");
    ASSERT_EQ(quiet_in(v3, "/quiet").exit_code, done);
    ASSERT_NE(menu_list().find("one.mac"), std::string::npos);
    RunResult r = quiet(pack() + "\\SETUP.EXE", "/quiet /uninstall /keepfiles /log:" + log_);
    EXPECT_EQ(r.exit_code, done) << r.transcript();
    EXPECT_EQ(menu_list().find("one.mac"), std::string::npos);
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, std::string(kRecordsKey) + "\\DeployPack"));
    // one.mac is not in this list because it is installed in the macro folder, not below Pack.
    for (const char* f : {"\\two.mac", "\\readme.txt", "\\Data\\log.txt", "\\SETUP.ZMS"})
        EXPECT_TRUE(file_exists(pack() + f)) << f;
    std::vector<std::string> lines = last_run_lines(log_);
    // Becomes true when some question line shows Cancel as its answer and the switch as the
    // reason. The rest of the line, such as the wording of the question, is left open.
    bool kept_by_switch = false;
    for (const std::string& l : lines)
        kept_by_switch = kept_by_switch || (l.rfind("question\t", 0) == 0 && l.find("\tCancel\tswitch") != std::string::npos);
    EXPECT_TRUE(kept_by_switch) << joined(lines);
    // The entry stays while files are left; its command finishes the removal.
    EXPECT_TRUE(key_exists(HKEY_CURRENT_USER, entry_key()));
    RunResult rest = quiet(pack() + "\\SETUP.EXE", "/quiet /uninstall");
    EXPECT_EQ(rest.exit_code, done) << rest.transcript();
    EXPECT_FALSE(file_exists(pack() + "\\readme.txt"));
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, entry_key()));
}

TEST_F(Quiet, OverwriteSwitchOverridesTheRule) {
    // The test framework calls SetUp once for the whole test, so each round clears the registry
    // and the tree by hand. Without that, "no" would meet the package that "yes" installed.
    for (const char* answer : {"yes", "no"}) {
        SCOPED_TRACE(answer);
        reset_registry();
        remove_tree(root_);
        SetUp();
        write_file(macros_ + "\\one.mac", "mine");
        std::string v3 = add_package("3");
        RunResult r = quiet_in(v3, std::string("/quiet /overwrite:") + answer + " /log:" + log_);
        EXPECT_EQ(r.exit_code, done) << r.transcript();
        bool yes = answer[0] == 'y';
        EXPECT_EQ(read_file(macros_ + "\\one.mac"), yes ? "3 one.mac" : "mine");
        EXPECT_TRUE(has_line(last_run_lines(log_), "overwrite\t" + macros_ + "\\one.mac\t" +
                                                       (yes ? "replace" : "keep") + "\tswitch"));
    }
    // With a person at the desk the switch answers too: no overwrite question.
    reset_registry();
    remove_tree(root_);
    SetUp();
    write_file(macros_ + "\\one.mac", "mine");
    std::string v3 = add_package("3");
    RunResult attended = run_in(v3, {click(IDOK), click(IDOK)}, "/overwrite:no");
    // Looks at each window shown instead of counting them, since the progress window is in the
    // list only when the rig happened to see it.
    for (const Shown& s : attended.shown) EXPECT_NE(s.kind, Kind::overwrite) << attended.transcript();
    EXPECT_EQ(attended.exit_code, done) << attended.transcript();
    EXPECT_EQ(read_file(macros_ + "\\one.mac"), "mine");
}

// ZMSCHECK /plan says which files a quiet update would keep and which it
// would replace, and the update's log then says the same.
TEST_F(Quiet, ThePlanSaysWhatAQuietRunAnswers) {
    write_file(macros_ + "\\one.mac", "mine");
    std::string v3 = add_package("3"), v4 = add_package("4");
    ASSERT_EQ(quiet_in(v3, "/quiet").exit_code, done);
    write_file(pack() + "\\readme.txt", "edited");
    touch_later(pack() + "\\readme.txt");

    ConsoleRun run = run_console("\"" + rig_paths().zmscheck + "\" /plan /editor:\"" + editor_ +
                                 "\" /macro:\"" + macros_ + "\" \"" + v4 + "\\SETUP.ZMS\"");
    ASSERT_EQ(run.exit_code, 0u) << to_utf8(run.output);
    std::map<std::string, std::string> planned;  // target: replace or keep
    std::istringstream in(run.output);
    std::string line, target;
    // A copy line names a target after the arrow and the quiet line below it gives the answer for
    // that target, so target is carried from one line to the next. The local quiet hides the
    // fixture's method of that name; runs in this test go through quiet_in.
    const std::string copy = "  ｺﾋﾟｰ: ", arrow = " → ", quiet = "    /quiet では";
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(copy, 0) == 0) target = line.substr(line.find(arrow) + arrow.size());
        else if (line.rfind(quiet, 0) == 0)
            planned[target] = line.rfind(quiet + "置き換える", 0) == 0 ? "replace" : "keep";
    }
    // The user's own one.mac and the edited readme.txt are kept; two.mac and log.txt are still as
    // version 3 wrote them and are replaced. Plan and log are both held against this list, so they
    // cannot pass by sharing a wrong answer.
    std::map<std::string, std::string> expected{{macros_ + "\\one.mac", "keep"},
                                                {pack() + "\\two.mac", "replace"},
                                                {pack() + "\\readme.txt", "keep"},
                                                {pack() + "\\Data\\log.txt", "replace"}};
    EXPECT_EQ(planned, expected) << to_utf8(run.output);

    ASSERT_EQ(quiet_in(v4, "/quiet /log:" + log_).exit_code, done);
    std::map<std::string, std::string> answered;
    for (const std::string& l : last_run_lines(log_)) {
        std::vector<std::string> f = fields(l);
        // An answer line has four fields: the word, the target, replace or keep, and what decided
        // it.
        if (f.size() == 4 && f[0] == "overwrite") answered[f[1]] = f[2];
    }
    EXPECT_EQ(answered, expected);
}

// Every way a quiet run ends without its work done, with nothing written
// where it was refused before any change, and the exit code that says so.
TEST_F(Quiet, EachEndHasItsExitCode) {
    struct Case {
        const char* name;
        DWORD exit;
        bool nothing_written;
    } cases[] = {
        {"downgrade", refused, true},          {"editor not installed", refused, true},
        {"unknown switch", refused, true},     {"editor running", editor_running, true},
        {"lock held", locked, true},           {"Env key missing", failed, true},
        {"uninstall not installed", nothing_to_do, true},
        {"macro source missing", failed_part_way, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_registry();
        remove_tree(root_);
        SetUp();
        std::string name = c.name;
        std::string folder = add_package("3");
        std::string parameters = "/quiet /log:" + log_;
        // Lives for one round of the loop, so the editor's window is gone before the next case
        // begins.
        std::unique_ptr<EditorWindow> editor;
        HANDLE lock = nullptr;
        if (name == "downgrade") {
            std::string v4 = add_package("4");
            // Version 4 is installed first, which makes the version 3 package in folder the older
            // one.
            ASSERT_EQ(quiet_in(v4, "/quiet").exit_code, done);
        } else if (name == "editor not installed") {
            reset_registry();
        } else if (name == "unknown switch") {
            parameters += " /silent";
        } else if (name == "editor running") {
            editor = std::make_unique<EditorWindow>();
        } else if (name == "lock held") {
            // Created as owned by this process and held until the run is over. The handle is
            // closed right after the run, so the next case finds the lock free.
            lock = CreateMutexA(nullptr, TRUE, "Local\\Wexly.ZenMacroSetup.Run");
        } else if (name == "Env key missing") {
            delete_tree(HKEY_CURRENT_USER, kEnvKey);
        } else if (name == "uninstall not installed") {
            parameters += " /uninstall";
        } else if (name == "macro source missing") {
            // gone.mac is listed but never written, so the run comes upon a missing source. This
            // is the one case where changes may remain, hence its false in the table.
            folder = write_package("broken", zms("3", "FileName3=gone.mac\r\nMacroTitle3=三\r\n"));
            for (const char* n : {"one.mac", "two.mac"}) write_file(folder + "\\" + n, n);
        }
        // Read after the case has been prepared, so an installed version 4 or a deleted key counts
        // as the starting point and not as something the run did.
        World before = world();
        RunResult r = quiet_in(folder, parameters);
        if (lock) CloseHandle(lock);
        EXPECT_EQ(r.exit_code, c.exit) << r.transcript();
        if (c.nothing_written) {
            EXPECT_EQ(world(), before);
        }
        std::vector<std::string> lines = last_run_lines(log_);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "exit\t" + std::to_string(c.exit)) << joined(lines);
        if (c.nothing_written) {
            EXPECT_TRUE(changes_in(lines).empty()) << joined(lines);
        }
    }
}

// With a person at the desk the exit code says the same: cancelled at the
// confirmation, and the Settings entry's command still asks.
TEST_F(Quiet, AnAttendedRunEndsWithTheSameCodes) {
    std::string v3 = add_package("3");
    // The first answer cancels the confirmation and the second closes the notice that follows it.
    RunResult cancel = run_in(v3, {click(IDCANCEL), click(IDOK)});
    EXPECT_EQ(cancel.exit_code, cancelled) << cancel.transcript();
    RunResult install = run_agreeing(v3 + "\\SETUP.EXE");
    EXPECT_EQ(install.exit_code, done) << install.transcript();
    RunOptions o;
    o.program = pack() + "\\SETUP.EXE";
    // No parameters are given: started from where it was installed, the program must put the
    // uninstall question by itself.
    o.working_folder = pack();
    RunResult asked = run_scripted(o, {click(IDCANCEL), click(IDOK)});
    ASSERT_FALSE(asked.shown.empty());
    EXPECT_EQ(asked.shown[0].kind, Kind::uninstall_question) << asked.transcript();
    EXPECT_EQ(asked.exit_code, cancelled) << asked.transcript();
}

// Cut off half-way, the log ends at the last change the run made.
TEST_F(Quiet, ARunCutOffLeavesALogEndingAtItsLastChange) {
    std::string exe = rig_paths().setup_exe;
    std::string cut_exe = exe.substr(0, exe.rfind('\\') + 1) + "SETUP_CUT.EXE";
    ASSERT_TRUE(file_exists(cut_exe)) << cut_exe;
    std::string v3 = add_package("3");
    copy_file(cut_exe, v3 + "\\SETUP.EXE");
    const std::string trace = root_ + ".trace";
    DeleteFileA(trace.c_str());
    // The variable reaches the program because run_program lets it inherit this process's
    // environment as long as no language is asked for.
    SetEnvironmentVariableA("SETUP_CHANGE_TRACE", trace.c_str());
    // An uncut run counts the changes.
    RunResult whole = quiet_in(v3, "/quiet /log:" + log_);
    ASSERT_EQ(whole.exit_code, done) << whole.transcript();
    std::size_t total = changes_in(last_run_lines(log_)).size();
    // Keeps the cut meaningful: with at least 7 changes, total / 2 is 3 or more and at least two
    // changes come before it.
    ASSERT_GT(total, 6u);
    EXPECT_EQ(read_trace(trace).size(), total);

    reset_registry();
    remove_tree(root_);
    SetUp();
    v3 = add_package("3");
    copy_file(cut_exe, v3 + "\\SETUP.EXE");
    // The uncut run filled the trace already; its lines would be counted with those of the cut
    // run.
    DeleteFileA(trace.c_str());
    SetEnvironmentVariableA("SETUP_CUT_AT", std::to_string(total / 2).c_str());
    RunResult cut = quiet_in(v3, "/quiet /log:" + log_);
    SetEnvironmentVariableA("SETUP_CUT_AT", nullptr);
    SetEnvironmentVariableA("SETUP_CHANGE_TRACE", nullptr);
    EXPECT_EQ(cut.exit_code, 99u) << cut.transcript();
    std::vector<std::string> lines = last_run_lines(log_);
    std::vector<TraceLine> logged = changes_in(lines), traced = read_trace(trace);
    // The run ends before the change it is cut at is logged: with 20 changes it is cut at 10 and 9
    // are in the log.
    ASSERT_EQ(logged.size(), total / 2 - 1) << joined(lines);
    ASSERT_EQ(traced.size(), logged.size());
    for (std::size_t k = 0; k < logged.size(); ++k) {
        EXPECT_EQ(logged[k].kind, traced[k].kind) << k;
        EXPECT_EQ(logged[k].subject, traced[k].subject) << k;
    }
    // The last line is a change and not "exit", which shows that the lines were in the file before
    // the run was broken off.
    EXPECT_EQ(fields(lines.back())[0], "change") << joined(lines);
}

}  // namespace
}  // namespace e2e
