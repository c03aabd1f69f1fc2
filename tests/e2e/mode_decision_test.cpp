// The passes of a run: what it decides from the package, its copy and the
// install record, the confirmations it asks, and how it waits for a running
// editor with a new pass. Nothing may change on disk or in the registry.
//
// Runs that go on past the confirmation use a package whose macro file is
// missing, on a machine where the record key already exists and the macro
// folder is recorded: the install stops at its first copy, with the copy
// failure message, before it has written anything.
#include <memory>

#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

const std::string kName = "ﾃｽﾄ ﾏｸﾛ";
const std::string kInternal = "TestPack";
// The information box that ends a run the user declined. It is checked as the window after a
// refused confirmation, so a declined run shows one window more than the confirmations it asked.
const std::string kCancelled = "ｾｯﾄｱｯﾌﾟを中止します。";
// Shown when OK is given to an install while an editor window exists. asks_again and the uninstall
// test recognise the box by this whole text, so one changed character here makes them miss it.
const std::string kReminder =
    "続行するためには、常駐Zentropeを含むすべてのZentropeを終了させてください。\n"
    "常駐Zentropeを終了させるには、 ﾀｽｸﾊﾞｰのﾄﾚｲの中にある「Z」のｱｲｺﾝを ｸﾘｯｸして、ﾒﾆｭｰから「常駐Zentropeの終了」を選びます。";
const std::string kMacroVersionInvalid =
    "*.ZMSﾌｧｲﾙのMacroVersionの値が不正です。\n\nｾｯﾄｱｯﾌﾟを中止します。";
const std::string kEnvMissing = "ﾚｼﾞｽﾄﾘの Zentrope\\Env ｷｰが開けません。\n\nｾｯﾄｱｯﾌﾟを中止します。";
// The shared tail of the install and update questions. It starts in mid-sentence, completing the
// verb that install_text and update_text leave open.
const std::string kCloseFirst =
    "します。\n\n[OK] を押す前に、常駐Zentropeを含むすべてのZentropeを終了させてください。\n\nよろしいですか？";

// An empty name is not replaced by anything: the text then starts with the two line breaks, which
// is what the cases without SetupName expect.
std::string install_text(const std::string& name) {
    return name + "\n\nをｾｯﾄｱｯﾌﾟして、Zentropeｴﾃﾞｨﾀの『ﾏｸﾛ(M)』ﾒﾆｭｰの中に追加" + kCloseFirst;
}
std::string update_text(const std::string& name) { return name + "\n\nをｱｯﾌﾟﾃﾞｰﾄ" + kCloseFirst; }
// Unlike the other two questions this one has no request to close the editor, so it does not use
// kCloseFirst. The reminder still follows its OK when an editor is running.
std::string files_only_text(const std::string& name) {
    return name +
           "\n\nをｾｯﾄｱｯﾌﾟします。\nただし、ﾏｸﾛのﾒﾆｭｰに空きがありませんので、ﾌｧｲﾙのｺﾋﾟｰのみ行います。\n\nよろしいですか？";
}
std::string refusal_text(const std::string& name) {
    return name + " :\n\n既に新しいﾊﾞｰｼﾞｮﾝのﾏｸﾛがｾｯﾄｱｯﾌﾟされています。\n\nｾｯﾄｱｯﾌﾟを中止します。";
}

// The [Zentrope Macro Setup] keys that name a package and its version.
std::string identity(const std::string& name, const std::string& version,
                     const std::string& internal = kInternal) {
    std::string out = "InternalName=" + internal + "\r\n";
    // An empty name or version leaves the whole key out, while "0" writes MacroVersion=0, so a
    // missing version and a zero one can be tested apart. An empty internal name does write its
    // key, with nothing after the equals sign.
    if (!name.empty()) out += "SetupName=" + name + "\r\n";
    if (!version.empty()) out += "MacroVersion=" + version + "\r\n";
    return out;
}

// A package description file with one macro, whose file the package lacks.
std::string zms(const std::string& setup_keys, const std::string& more_sections = "") {
    // setup_keys lands inside the first section, so it must be whole lines ending in CR LF. That
    // is why a case can add UnInstallInfoPath by appending it to identity(). Further sections go
    // in more_sections, after the macro list.
    return "[Zentrope Macro Setup]\r\nSetupVersion=30\r\n" + setup_keys +
           "[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1=A\r\n" + more_sections;
}

// Every group named: no room in the menu for a package that goes into a group.
std::string all_groups_taken() {
    // Seven names fill the menu for a package that wants a group. Leaving one out, as the test
    // that frees group 4 does, is enough to bring the install text back.
    return group_table_with({{1, "G1"}, {2, "G2"}, {3, "G3"}, {4, "G4"}, {5, "G5"}, {6, "G6"}, {7, "G7"}});
}

// True for the windows by which a pass asks the user before an install or update. The uninstall's
// own question is not among them, so a test can demand that none of these appear while the
// uninstall asks what it likes.
bool asks_again(const Shown& s) {
    return s.kind == Kind::setup_question || (s.kind == Kind::box && s.text == kReminder);
}

// Declines whatever the run asks, as a user who wants nothing changed.
Reply decline(const Shown& s, int) {
    // The order of the tests does not matter here, as the kinds exclude each other. What is left
    // for the final OK are notices and plain boxes, which have to be closed for the run to reach
    // its end.
    if (s.kind == Kind::setup_question || s.kind == Kind::uninstall_question) return click(IDCANCEL);
    if (s.kind == Kind::overwrite) return click(IDCANCEL);
    if (s.kind == Kind::box && s.icon == BoxIcon::question) return click(IDNO);
    return click(IDOK);
}

// Fixture for one run against a prepared machine. A test sets up the editor, then what an earlier
// install left, then the package, and takes world() last, so that the comparison after the run
// holds the run's own changes and not the test's. Where an answer changes the machine in mid-run,
// the expected world is taken again right after that change.
class ModeDecision : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        // Set before editor(), which records this path in the registry and makes the folder.
        macro_ = editor_ + "\\MACRO";
        editor(group_table_with({}));
    }

    // The editor with its macro folder recorded, so nothing has to be made.
    void editor(const std::string& groups, bool env_key = true) {
        EditorSetup e;
        e.folder = editor_;
        // With env_key false the editor is set up without its Env key, which the refusal cases use
        // to reach kEnvMissing.
        e.env_key = env_key;
        e.macro_path = true;
        e.macro_path_value = macro_;
        e.group_names = true;
        e.group_names_value = groups;
        install_editor(e);
        make_folders(macro_);
    }

    // Left by an earlier install: the record's version (none for 0) and the
    // package file copy (none for an empty version text).
    void installed(std::uint32_t recorded, const std::string& copy_version,
                   const std::string& copy_folder = "") {
        // The recorded version and the copy's version are set apart on purpose, because they play
        // different parts. With a package of version 3, a record of 5 and a copy of 2 make an
        // update: the record only has to be there, and the copy is what gets compared.
        if (recorded != 0)
            set_value(HKEY_CURRENT_USER, std::string(kRecordsKey) + "\\" + kInternal,
                      "MacroVersion", REG_DWORD, dword_bytes(recorded));
        if (copy_version.empty()) return;
        // An empty copy_folder means the macro folder, where the copy is looked for when the
        // package names no uninstall info folder.
        std::string folder = copy_folder.empty() ? macro_ : copy_folder;
        make_folders(folder);
        write_file(folder + "\\SETUP.ZMS", zms(identity(kName, copy_version)));
    }

    // The record key without a version: the package counts as not installed,
    // and an install that runs finds every key it would create.
    void record_key_without_version() {
        HKEY k;
        std::string key = std::string(kRecordsKey) + "\\" + kInternal;
        // Creates the missing keys along the path as well and writes no value. Without this key an
        // install that goes on would have to create it, and the check that the world is unchanged
        // would fail.
        RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
        RegCloseKey(k);
    }

    // The folder name is the same in each call, so a test can rewrite SETUP.ZMS below the returned
    // folder and have the next pass of the same run read the new text.
    std::string package(const std::string& text) { return write_package("pkg", text); }

    // Runs the package's own SETUP.EXE from its folder and asks `answer` for a reply to each
    // window, passing the window and its index from 0. The answerer may also change the machine
    // before it returns, which is how the tests place a change between two steps of a run.
    RunResult run_answered(const std::string& folder, const Answerer& answer,
                           Caller where = Caller::current()) {
        const CalledFrom called_from(where);
        RunOptions o;
        o.program = folder + "\\SETUP.EXE";
        o.working_folder = folder;
        RunResult r = run_program(o, answer);
        EXPECT_FALSE(r.timed_out) << r.transcript();
        EXPECT_FALSE(r.script_exhausted) << r.transcript();
        // One of the program's exit codes: which one, tests/e2e/quiet_test.cpp.
        EXPECT_LE(r.exit_code, 7u) << r.transcript();
        return r;
    }

    // Answers from the script, then declines whatever the procedure shows.
    RunResult run_then_decline(const std::string& folder, std::vector<Reply> script,
                               Caller where = Caller::current()) {
        // The script is captured by value, so the answerer keeps its own copy. With a script of
        // one OK, window 0 is accepted and window 1 onwards goes to decline().
        return run_answered(
            folder,
            [script](const Shown& s, int i) {
                return i < int(script.size()) ? script[std::size_t(i)] : decline(s, i);
            },
            where);
    }

    // From window `from` on the install ran up to its first copy, which
    // fails on the missing macro file, and the passes asked nothing more.
    void expect_install_went_on(const RunResult& r, std::size_t from,
                                Caller where = Caller::current()) {
        const CalledFrom called_from(where);
        // Starts with the target path in the macro folder, not the path in the package. The text
        // must match in full, as another failure box would otherwise pass for the first copy's.
        const std::string copy_failed =
            macro_ + "\\a.mac\n\nﾌｧｲﾙのｺﾋﾟｰに失敗しました。ﾌｧｲﾙが正しく存在しているか確認してください。\nｾｯﾄｱｯﾌﾟを中断します。";
        bool copied = false;
        // `from` skips the questions the test has already checked. With one confirmation at index
        // 0 it is 1; starting at 0 would report that very confirmation as asked again.
        for (std::size_t i = from; i < r.shown.size(); ++i) {
            // One matching box anywhere in the rest is enough, so other windows of the install may
            // come before or after it.
            copied = copied || (r.shown[i].kind == Kind::box && r.shown[i].text == copy_failed);
            EXPECT_FALSE(asks_again(r.shown[i])) << r.transcript();
        }
        EXPECT_TRUE(copied) << r.transcript();
    }

    std::string macro_;
};

TEST_F(ModeDecision, ConfirmationTexts) {
    // An empty `groups` stands for a table without names, a `recorded` of 0 for no record and an
    // empty `copy_version` for no copy. `copy_folder` is a name below the macro folder, except
    // that empty means the macro folder itself and "editor" the editor's folder.
    struct Case {
        const char* what;
        std::string setup_keys, more_sections, groups;
        std::uint32_t recorded;
        std::string copy_version, copy_folder;
        std::string text;
    } cases[] = {
        {"install", identity(kName, "3"), "", "", 0, "", "", install_text(kName)},
        {"install without SetupName", identity("", "3"), "", "", 0, "", "", install_text("")},
        {"install, SetupName cut to 127 bytes", identity(std::string(200, 'N'), "3"), "", "", 0, "",
         "", install_text(std::string(127, 'N'))},
        {"install, a copy but no record", identity(kName, "3"), "", "", 0, "3", "", install_text(kName)},
        {"install, a record but no copy", identity(kName, "3"), "", "", 4, "", "", install_text(kName)},
        {"install, the copy has no version", identity(kName, "3"), "", "", 3, "0", "", install_text(kName)},
        {"update", identity(kName, "3"), "", "", 5, "2", "", update_text(kName)},
        {"update without SetupName", identity("", "3"), "", "", 5, "2", "", update_text("")},
        {"update with the menu full", identity(kName, "3"), "", all_groups_taken(), 3, "2", "",
         update_text(kName)},
        {"files only", identity(kName, "3"), "", all_groups_taken(), 0, "", "", files_only_text(kName)},
        {"files only without SetupName", identity("", "3"), "", all_groups_taken(), 0, "", "",
         files_only_text("")},
        // Only the first three letters of InstallToMainGroup are read.
        {"main menu, every group taken", identity(kName, "3"), "[Group]\r\nInstallToMainGroup=Yesterday\r\n",
         all_groups_taken(), 0, "", "", install_text(kName)},
        // The copy is looked for in the uninstall info folder the package names.
        {"update from \\macrodir\\Info\\", identity(kName, "3") + "UnInstallInfoPath=\\macrodir\\Info\\\r\n",
         "", "", 1, "2", "Info", update_text(kName)},
        {"update from Info\\ below the macro folder", identity(kName, "3") + "UnInstallInfoPath=Info\\\r\n",
         "", "", 1, "2", "Info", update_text(kName)},
        {"copy in the macro folder, package looks in Info", identity(kName, "3") +
         "UnInstallInfoPath=\\macrodir\\Info\\\r\n", "", "", 1, "2", "", install_text(kName)},
        {"update from \\zentropedir\\", identity(kName, "3") + "UnInstallInfoPath=\\zentropedir\\\r\n", "",
         "", 1, "2", "editor", update_text(kName)},
    };
    // The table fixes when a run is an update: a version must be recorded and the copy must be
    // found, with a version of its own that is older. Package 3 with record 4 and no copy is an
    // install, and so is record 0 with copy 3, or record 3 with copy 0. A full menu turns an
    // install into files only but leaves an update an update.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_registry();
        // This also takes away the macro folder that SetUp made, so editor() has to follow, and
        // installed() after it, to put the machine together again for this case.
        remove_tree(root_);
        editor(c.groups.empty() ? group_table_with({}) : c.groups);
        installed(c.recorded, c.copy_version,
                  c.copy_folder == "editor" ? editor_
                  : c.copy_folder.empty()   ? ""
                                            : macro_ + "\\" + c.copy_folder);
        std::string folder = package(zms(c.setup_keys, c.more_sections));
        World before = world();
        RunResult r = run_in(folder, {click(IDCANCEL), click(IDOK)});
        // Stops the test on a wrong count because the lines below index both windows. Exactly two
        // also shows that nothing was asked after the refusal.
        ASSERT_EQ(r.shown.size(), 2u) << r.transcript();
        expect_dialog(r.shown[0], Kind::setup_question, c.text);
        expect_box(r.shown[1], kCancelled, BoxIcon::information);
        EXPECT_EQ(world(), before);
    }
}

TEST_F(ModeDecision, CancelAndEscapeEndTheRun) {
    const Reply replies[] = {click(IDCANCEL), press_escape()};
    for (bool update : {false, true}) {
        for (const Reply& reply : replies) {
            SCOPED_TRACE(std::string(update ? "update, " : "install, ") +
                         (reply.type == Reply::escape ? "Escape" : "Cancel"));
            reset_registry();
            remove_tree(root_);
            editor(group_table_with({}));
            // Record 5 and copy 2 below the package's 3 make this an update, as in
            // ConfirmationTexts.
            if (update) installed(5, "2");
            EditorWindow running;  // no probe comes before the answer
            std::string folder = package(zms(identity(kName, "3")));
            World before = world();
            RunResult r = run_in(folder, {reply, press_enter()});
            // An editor is running all along, so a count of two also means that a declined
            // question is not followed by the reminder.
            ASSERT_EQ(r.shown.size(), 2u) << r.transcript();
            expect_dialog(r.shown[0], Kind::setup_question, update ? update_text(kName) : install_text(kName));
            expect_box(r.shown[1], kCancelled, BoxIcon::information);
            EXPECT_EQ(world(), before);
        }
    }
}

TEST_F(ModeDecision, RefusalsBeforeAnyConfirmation) {
    // Expanded, this is the macro folder's path plus 482 bytes, and SETUP.ZMS adds 9 more. With a
    // macro folder path of 33 bytes or longer that makes 524 or more, a length
    // CopyPathsMustFitTheirBuffer shows to be refused.
    const std::string long_folder = "UnInstallInfoPath=\\macrodir\\" + std::string(480, 'f') + "\\\r\n";
    // `icon` counts for boxes alone; the cases shown as a notice carry BoxIcon::none and are
    // checked by kind and text.
    struct Case {
        const char* what;
        std::string setup_keys;
        std::uint32_t recorded;
        std::string copy_version;
        bool env_key;
        Kind kind;
        BoxIcon icon;
        std::string text;
    } cases[] = {
        {"newer copy", identity(kName, "3"), 3, "4", true, Kind::setup_notice, BoxIcon::none,
         refusal_text(kName)},
        {"newer copy, no SetupName", identity("", "3"), 3, "4", true, Kind::setup_notice, BoxIcon::none,
         refusal_text("")},
        {"MacroVersion 0", identity(kName, "0"), 0, "", true, Kind::box, BoxIcon::error,
         kMacroVersionInvalid},
        {"MacroVersion missing, installed", identity(kName, ""), 3, "3", true, Kind::box, BoxIcon::error,
         kMacroVersionInvalid},
        {"no Env key", identity(kName, "3"), 0, "", false, Kind::box, BoxIcon::warning, kEnvMissing},
        {"no Env key comes before MacroVersion", identity(kName, "0"), 0, "", false, Kind::box,
         BoxIcon::warning, kEnvMissing},
        {"empty InternalName", identity(kName, "3", ""), 0, "", true, Kind::setup_notice,
         BoxIcon::none, banner_text()},
        {"uninstall info folder too long", identity(kName, "3") + long_folder, 0, "", true,
         Kind::setup_notice, BoxIcon::none, banner_text()},
    };
    // The cases also fix the order of the checks: with both the Env key missing and MacroVersion
    // 0, the Env message is the one shown. A missing MacroVersion is refused just like 0, even
    // where version 3 is installed, and a copy of 4 refuses a package of 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_registry();
        remove_tree(root_);
        editor(group_table_with({}), c.env_key);
        installed(c.recorded, c.copy_version);
        std::string folder = package(zms(c.setup_keys));
        World before = world();
        RunResult r = run_in(folder, {click(IDOK)});
        // One window in all: the refusal itself, with no confirmation before it and no cancel box
        // after it.
        ASSERT_EQ(r.shown.size(), 1u) << r.transcript();
        if (c.kind == Kind::box) {
            expect_box(r.shown[0], c.text, c.icon);
        } else {
            expect_dialog(r.shown[0], c.kind, c.text);
        }
        EXPECT_EQ(world(), before);
    }
}

TEST_F(ModeDecision, CopyPathsMustFitTheirBuffer) {
    // The expanded folder followed by "SETUP.ZMS": 519 bytes fit, 524 do not.
    for (std::size_t folder_length : {510u, 515u}) {
        SCOPED_TRACE(folder_length);
        // The 2 stands for the backslash after the macro folder and the one at the end. With a
        // macro folder path of 40 bytes and a length of 510, 468 letters are added: 40 + 1 + 468 +
        // 1 = 510, and the 9 bytes of SETUP.ZMS make 519.
        std::string value = "\\macrodir\\" + std::string(folder_length - macro_.size() - 2, 'f') + "\\";
        std::string folder = package(zms(identity(kName, "3") + "UnInstallInfoPath=" + value + "\r\n"));
        World before = world();
        // In the 515 case Escape closes the banner and the second reply is not needed. In the 510
        // case Escape declines the question and OK closes the cancel box.
        RunResult r = run_in(folder, {press_escape(), click(IDOK)});
        if (folder_length == 515u) {
            ASSERT_EQ(r.shown.size(), 1u) << r.transcript();
            expect_banner(r.shown[0]);
        } else {
            ASSERT_EQ(r.shown.size(), 2u) << r.transcript();
            expect_dialog(r.shown[0], Kind::setup_question, install_text(kName));
        }
        EXPECT_EQ(world(), before);
    }
}

TEST_F(ModeDecision, UninstallIsReachedWithoutAConfirmation) {
    // Record, copy and package all have version 3. The same version again is what leads to the
    // uninstall.
    installed(3, "3");
    EditorWindow running;  // the procedure handles the editor itself
    std::string folder = package(zms(identity(kName, "3")));
    World before = world();
    RunResult r = run_answered(folder, decline);
    ASSERT_GE(r.shown.size(), 1u) << r.transcript();
    EXPECT_EQ(kind_name(r.shown[0].kind), std::string("uninstall-question"));
    // Checked over all windows, since the setup question or the reminder would be wrong at any
    // point of a declined uninstall, even with the editor running.
    for (const Shown& s : r.shown) EXPECT_FALSE(asks_again(s)) << r.transcript();
    EXPECT_EQ(world(), before);
}

TEST_F(ModeDecision, UninstallAskingToReadAgainStartsANewPass) {
    // Agreed while the editor still runs: the procedure asks for a new pass,
    // which reads the package as it is by then.
    installed(3, "3");
    EditorWindow running;
    std::string folder = package(zms(identity(kName, "3")));
    // Stays empty unless the reminder is shown, so the comparison at the end also fails when the
    // run never asked for the editor to be closed.
    World expected;
    RunResult r = run_answered(folder, [&](const Shown& s, int) {
        if (s.kind == Kind::box && s.icon == BoxIcon::question) return click(IDYES);
        if (s.kind == Kind::box && s.text == kReminder) {
            // Version 0 makes the re-reading visible: a new pass that reads this text ends with
            // kMacroVersionInvalid, while one that kept the old text would come back to the
            // uninstall.
            write_file(folder + "\\SETUP.ZMS", zms(identity(kName, "0")));
            expected = world();
        }
        return click(IDOK);
    });
    ASSERT_GE(r.shown.size(), 1u) << r.transcript();
    EXPECT_EQ(kind_name(r.shown[0].kind), std::string("uninstall-question"));
    // The last window is checked rather than a fixed index, as the number of windows the uninstall
    // shows before it is not what this test is about.
    expect_box(r.shown.back(), kMacroVersionInvalid, BoxIcon::error);
    EXPECT_EQ(world(), expected);
}

TEST_F(ModeDecision, WhatCountsAsARunningEditor) {
    // The editor is recognised by its window class, with letter case counting, and whether the
    // window is visible makes no difference.
    struct { const char* what; bool window; bool visible; const char* class_name; bool running; } cases[] = {
        {"hidden window", true, false, "Zentrope32Class", true},
        {"visible window", true, true, "Zentrope32Class", true},
        {"class differing in letter case", true, false, "zentrope32class", false},
        {"no window", false, false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_registry();
        remove_tree(root_);
        editor(group_table_with({}));
        // Needed for the cases without a running editor: their install goes on to its first copy,
        // and the world must still be unchanged after it.
        record_key_without_version();
        // Declared outside the condition so that the window lives through the run and is gone
        // before the next case starts.
        std::unique_ptr<EditorWindow> window;
        if (c.window) window = std::make_unique<EditorWindow>(c.visible, c.class_name);
        std::string folder = package(zms(identity(kName, "3")));
        World before = world();
        if (c.running) {
            // The reminder, a new pass and the confirmation again.
            RunResult r = run_in(folder, {click(IDOK), click(IDOK), click(IDCANCEL), click(IDOK)});
            // Four windows: the question, the reminder, the question of the new pass and the
            // cancel box. The second question shows that an OK given while the editor ran is not
            // carried over as long as it keeps running.
            ASSERT_EQ(r.shown.size(), 4u) << r.transcript();
            expect_dialog(r.shown[0], Kind::setup_question, install_text(kName));
            expect_box(r.shown[1], kReminder, BoxIcon::information);
            expect_dialog(r.shown[2], Kind::setup_question, install_text(kName));
            expect_box(r.shown[3], kCancelled, BoxIcon::information);
        } else {
            // OK goes on to the install at once.
            RunResult r = run_then_decline(folder, {click(IDOK)});
            ASSERT_GE(r.shown.size(), 1u) << r.transcript();
            expect_dialog(r.shown[0], Kind::setup_question, install_text(kName));
            // Window 0 is the confirmation just checked. From 1 on a reminder would fail the test,
            // which is how "not running" is proved.
            expect_install_went_on(r, 1);
        }
        EXPECT_EQ(world(), before);
    }
}

TEST_F(ModeDecision, EditorClosedBeforeOkGoesOnWithoutAskingAgain) {
    record_key_without_version();
    auto window = std::make_unique<EditorWindow>();
    std::string folder = package(zms(identity(kName, "3")));
    World before = world();
    RunResult r = run_answered(folder, [&](const Shown& s, int i) {
        if (i == 0) {
            // Closed before the reply is returned, so the question was shown with the editor
            // running and its OK arrives with the editor gone.
            window->close();
            return click(IDOK);
        }
        return decline(s, i);
    });
    ASSERT_GE(r.shown.size(), 1u) << r.transcript();
    expect_dialog(r.shown[0], Kind::setup_question, install_text(kName));
    expect_install_went_on(r, 1);
    EXPECT_EQ(world(), before);
}

TEST_F(ModeDecision, UpdateGoesOnWithTheEditorRunning) {
    // This leaves the record key in place too, so the update that goes on to its first copy has no
    // key to create.
    installed(5, "2");
    EditorWindow running;
    std::string folder = package(zms(identity(kName, "3")));
    World before = world();
    RunResult r = run_then_decline(folder, {click(IDOK)});
    ASSERT_GE(r.shown.size(), 1u) << r.transcript();
    expect_dialog(r.shown[0], Kind::setup_question, update_text(kName));
    // An install in the same state would show the reminder here. For an update a reminder counts
    // as a failure.
    expect_install_went_on(r, 1);
    EXPECT_EQ(world(), before);
}

TEST_F(ModeDecision, PackageFileChangedWhileTheRunWaitsIsReadAgain) {
    std::string folder = package(zms(identity(kName, "3")));
    {
        SCOPED_TRACE("editor still running: the confirmation shows the new name");
        EditorWindow running;
        World expected;
        // By index: 0 is the question, 1 the reminder, 2 the question of the new pass and 3 the
        // cancel box. The file is rewritten while the reminder shows, after the first pass has
        // read it and before the second does.
        RunResult r = run_answered(folder, [&](const Shown&, int i) {
            if (i == 1) {
                write_file(folder + "\\SETUP.ZMS", zms(identity("ﾆﾊﾞﾝﾒ", "3")));
                expected = world();
            }
            return i == 2 ? click(IDCANCEL) : click(IDOK);
        });
        ASSERT_EQ(r.shown.size(), 4u) << r.transcript();
        expect_dialog(r.shown[0], Kind::setup_question, install_text(kName));
        expect_box(r.shown[1], kReminder, BoxIcon::information);
        expect_dialog(r.shown[2], Kind::setup_question, install_text("ﾆﾊﾞﾝﾒ"));
        expect_box(r.shown[3], kCancelled, BoxIcon::information);
        EXPECT_EQ(world(), expected);
    }
    {
        SCOPED_TRACE("editor closed: the new pass, without a confirmation, finds MacroVersion 0");
        // Undoes the new name the first block left in the same package folder.
        write_file(folder + "\\SETUP.ZMS", zms(identity(kName, "3")));
        auto window = std::make_unique<EditorWindow>();
        World expected;
        RunResult r = run_answered(folder, [&](const Shown&, int i) {
            if (i == 0) {
                window->close();
                write_file(folder + "\\SETUP.ZMS", zms(identity(kName, "0")));
                expected = world();
            }
            return click(IDOK);
        });
        // Two windows and no second question between them: the OK to the install still holds in
        // the new pass, yet the package is read afresh and its version checked again.
        ASSERT_EQ(r.shown.size(), 2u) << r.transcript();
        expect_dialog(r.shown[0], Kind::setup_question, install_text(kName));
        expect_box(r.shown[1], kMacroVersionInvalid, BoxIcon::error);
        EXPECT_EQ(world(), expected);
    }
}

TEST_F(ModeDecision, FilesOnlyThenRoomInTheMenuAsksWithTheInstallText) {
    // Replaces the empty group table from SetUp, so the first pass finds no room.
    editor(all_groups_taken());
    EditorWindow running;
    std::string folder = package(zms(identity(kName, "3")));
    World expected;
    RunResult r = run_answered(folder, [&](const Shown&, int i) {
        if (i == 1) {  // while the reminder shows, a group becomes free
            set_value(HKEY_CURRENT_USER, kAssignKey, "MacroGroup", REG_BINARY,
                      group_table_with({{1, "G1"}, {2, "G2"}, {3, "G3"}, {5, "G5"}, {6, "G6"}, {7, "G7"}}));
            expected = world();
        }
        return i == 2 ? click(IDCANCEL) : click(IDOK);
    });
    ASSERT_EQ(r.shown.size(), 4u) << r.transcript();
    expect_dialog(r.shown[0], Kind::setup_question, files_only_text(kName));
    expect_box(r.shown[1], kReminder, BoxIcon::information);
    // The OK to copying files alone does not cover a change to the menu, so the new pass asks
    // again, now with the install text.
    expect_dialog(r.shown[2], Kind::setup_question, install_text(kName));
    expect_box(r.shown[3], kCancelled, BoxIcon::information);
    EXPECT_EQ(world(), expected);
}

TEST_F(ModeDecision, MenuFilledWhileTheEditorClosedAsksForFilesOnly) {
    // Accepted with room in the menu; when the editor has gone the menu is
    // full, so the user is asked again with the files-only text.
    for (bool agree : {false, true}) {
        SCOPED_TRACE(agree ? "OK: a files-only install" : "Cancel: the run ends");
        reset_registry();
        remove_tree(root_);
        editor(group_table_with({}));
        // Matters when the user agrees, as that run goes on to its first copy.
        record_key_without_version();
        auto window = std::make_unique<EditorWindow>();
        std::string folder = package(zms(identity(kName, "3")));
        World expected;
        RunResult r = run_answered(folder, [&](const Shown& s, int i) {
            if (i == 0) {
                window->close();
                // Filled after the window is closed and before OK is returned, so the first
                // question was decided with room in the menu and the next pass finds none.
                set_value(HKEY_CURRENT_USER, kAssignKey, "MacroGroup", REG_BINARY, all_groups_taken());
                expected = world();
                return click(IDOK);
            }
            if (i == 1) return click(agree ? IDOK : IDCANCEL);
            return decline(s, i);
        });
        ASSERT_GE(r.shown.size(), 2u) << r.transcript();
        expect_dialog(r.shown[0], Kind::setup_question, install_text(kName));
        expect_dialog(r.shown[1], Kind::setup_question, files_only_text(kName));
        if (agree) {
            // Both questions, 0 and 1, are already checked, so the search starts at 2. A third
            // question would fail it.
            expect_install_went_on(r, 2);
        } else {
            ASSERT_EQ(r.shown.size(), 3u) << r.transcript();
            expect_box(r.shown[2], kCancelled, BoxIcon::information);
        }
        EXPECT_EQ(world(), expected);
    }
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

TEST_F(ModeDecision, AgreementToAnUninstallIsNoAgreementToAnInstall) {
    // The user agrees to the uninstall and closes the editor; meanwhile the
    // package file copy goes, so the next pass decides for an install. That
    // install was never agreed to: it is asked for, not run.
    installed(3, "3");
    auto window = std::make_unique<EditorWindow>();
    std::string folder = package(zms(identity(kName, "3")));
    World expected;
    RunResult r = run_answered(folder, [&](const Shown& s, int i) {
        if (s.kind == Kind::box && s.icon == BoxIcon::question) {
            window->close();
            // With the copy gone the record of version 3 stands alone, and a record without a copy
            // means an install, as a case in ConfirmationTexts shows.
            DeleteFileA((macro_ + "\\SETUP.ZMS").c_str());
            expected = world();
            return click(IDYES);
        }
        // Has to come before decline(), which would cancel the uninstall at its first question and
        // never reach the next pass.
        if (s.kind == Kind::uninstall_question) return click(IDOK);
        return decline(s, i);
    });
    // The uninstall question, its yes-or-no box, the install question that decline() cancels, and
    // the cancel box. Had the earlier agreement been carried over, the install question at index 2
    // would be missing.
    ASSERT_EQ(r.shown.size(), 4u) << r.transcript();
    EXPECT_EQ(kind_name(r.shown[0].kind), std::string("uninstall-question"));
    expect_dialog(r.shown[2], Kind::setup_question, install_text(kName));
    expect_box(r.shown[3], kCancelled, BoxIcon::information);
    EXPECT_EQ(world(), expected);
}

}  // namespace
}  // namespace e2e
