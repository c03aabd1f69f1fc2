// Start-up and package location: every refusal, in its order and form.
#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

const std::string kEditorMissing =
    "Zentropeｴﾃﾞｨﾀ95がｲﾝｽﾄｰﾙされていない状態ではｾｯﾄｱｯﾌﾟできません。";
const std::string kNoMacro = "ﾏｸﾛﾌｧｲﾙの情報が見つかりません。\n\nｾｯﾄｱｯﾌﾟを中止します。";

const std::string kValidHead = "[Zentrope Macro Setup]\r\nSetupVersion=30\r\n";
const std::string kOneMacro = "[Install Macros]\r\nFileName1=a.mac\r\n";

class Startup : public Scenario {};

TEST_F(Startup, WithoutTheEditorEvenAMissingPackageGetsTheEditorMessage) {
    std::string folder = root_ + "\\pkg";
    make_folders(folder);
    copy_file(rig_paths().setup_exe, folder + "\\SETUP.EXE");
    World before = world();
    RunResult r = run_in(folder, {press_enter()});
    ASSERT_EQ(r.shown.size(), 1u) << r.transcript();
    expect_dialog(r.shown[0], Kind::setup_notice, kEditorMissing);
    EXPECT_EQ(world(), before);
}

TEST_F(Startup, UninstallEntryWithoutAUsableValueCountsAsNoEditor) {
    struct { const char* value; bool present; } cases[] = {{"Uninst.exe", true}, {nullptr, false}};
    for (const auto& c : cases) {
        reset_registry();
        set_value(HKEY_LOCAL_MACHINE, kUninstallKey, c.present ? "UninstallString" : "Other", REG_SZ,
                  std::string(c.value ? c.value : "x") + '\0');
        std::string folder = write_package("pkg", kValidHead + kOneMacro);
        RunResult r = run_in(folder, {click(IDOK)});
        ASSERT_EQ(r.shown.size(), 1u) << r.transcript();
        expect_dialog(r.shown[0], Kind::setup_notice, kEditorMissing);
    }
}

TEST_F(Startup, UnusablePackageFilesGetTheBanner) {
    install_standard_editor();
    struct { const char* what; std::string zms; } cases[] = {
        {"no SetupVersion", "[Zentrope Macro Setup]\r\nSetupName=x\r\n" + kOneMacro},
        {"no section", kOneMacro},
        {"version 29", "[Zentrope Macro Setup]\r\nSetupVersion=29\r\n" + kOneMacro},
        {"version 31", "[Zentrope Macro Setup]\r\nSetupVersion=31\r\n" + kOneMacro},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string folder = write_package("pkg", c.zms);
        World before = world();
        RunResult r = run_in(folder, {press_escape()});
        ASSERT_EQ(r.shown.size(), 1u) << r.transcript();
        expect_banner(r.shown[0]);
        EXPECT_EQ(world(), before);
    }
    // No package description file beside the program at all.
    std::string bare = root_ + "\\bare";
    make_folders(bare);
    copy_file(rig_paths().setup_exe, bare + "\\SETUP.EXE");
    RunResult r = run_in(bare, {click(IDOK)});
    ASSERT_EQ(r.shown.size(), 1u) << r.transcript();
    expect_banner(r.shown[0]);
}

// A package file saved as UTF-8 with its byte-order mark loses its first
// section to Windows' ANSI reads (the banner) and reads garbled under Wine;
// one saved as UTF-16 is read, its names converted lossily to the code page
// ("Snow☃" and "Snow★" both "Snow?"). Both are told what is wrong with
// which file instead.
TEST_F(Startup, APackageFileSavedAsUnicodeIsNamedAsSuch) {
    install_standard_editor();
    const std::string text = kValidHead + "SetupName=Snow\r\nInternalName=Snow\r\n" + kOneMacro;
    std::string utf16le = "\xFF\xFE";
    for (char c : text) utf16le += std::string{c, '\0'};
    std::string utf16be = "\xFE\xFF";
    for (char c : text) utf16be += std::string{'\0', c};
    struct Case {
        const char* form;
        std::string bytes;
    } cases[] = {
        {"UTF-8", "\xEF\xBB\xBF" + text},
        {"UTF-16 (Unicode)", utf16le},
        {"UTF-16 (Unicode)", utf16be},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(static_cast<unsigned char>(c.bytes[0])));
        std::string folder = write_package("pkg", c.bytes);
        World before = world();
        RunResult r = run_in(folder, {click(IDOK)});
        ASSERT_EQ(r.shown.size(), 1u) << r.transcript();
        expect_box(r.shown[0],
                   folder + "\\SETUP.ZMS\n\nこのﾌｧｲﾙは " + c.form + " で保存されているため、"
                   "読み込めません。ﾏｸﾛの作者に連絡してください。\n(ﾏｸﾛの作者の方は、ｼﾌﾄJIS で保存し直してください。)"
                   "\n\nｾｯﾄｱｯﾌﾟを中止します。",
                   BoxIcon::error);
        EXPECT_EQ(world(), before);
    }
}

// Started from a folder whose name has characters outside code page 932,
// the program names its own folder by its short form: the package is found
// and offered. (Wine gives every such name a short form; a volume without
// short names, where the program says the folder must be moved, is not
// there to be made.)
TEST_F(Startup, APackageFolderNamedOutsideTheCodePageIsFoundByItsShortName) {
    install_standard_editor();
    const std::wstring names[] = {L"Jos\u00e9", L"\uD55C\uAD6D\uC5B4", L"\U00020BB7\u91CE\u5BB6"};
    for (const std::wstring& name : names) {
        std::wstring folder = widen(root_) + L"\\" + name;
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        ASSERT_TRUE(CopyFileW(widen(rig_paths().setup_exe).c_str(), (folder + L"\\SETUP.EXE").c_str(),
                              FALSE));
        std::string zms = kValidHead + "SetupName=ﾊﾟｯｹｰｼﾞ\r\nInternalName=P\r\nMacroVersion=1\r\n" +
                          kOneMacro;
        HANDLE h = CreateFileW((folder + L"\\SETUP.ZMS").c_str(), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(h, zms.data(), DWORD(zms.size()), &written, nullptr);
        CloseHandle(h);
        wchar_t short_form[MAX_PATH] = {};
        ASSERT_NE(GetShortPathNameW(folder.c_str(), short_form, MAX_PATH), 0u);
        SCOPED_TRACE("short form " + to_utf8(narrow(short_form)));

        RunOptions o;
        o.wide_program = folder + L"\\SETUP.EXE";
        o.wide_working_folder = folder;
        World before = world();
        RunResult r = run_with(o, {click(IDCANCEL), click(IDOK)});
        ASSERT_EQ(r.shown.size(), 2u) << r.transcript();
        EXPECT_EQ(r.shown[0].kind, Kind::setup_question) << r.transcript();
        EXPECT_EQ(world(), before);
    }
}

TEST_F(Startup, RefusedParameterForms) {
    install_standard_editor();
    std::string folder = write_package("my.pkg", kValidHead + kOneMacro);
    write_file(folder + "\\SETUP.TXT", kValidHead + kOneMacro);
    write_file(folder + "\\setup", kValidHead + kOneMacro);
    const std::string forms[] = {
        folder + "\\SETUP.TXT",
        folder + "\\SETUP",
        folder + "\\setup",               // the only full stop is in a folder name
        "\"" + folder + "\\SETUP.ZMS",    // a quote that nothing closes
        folder + "\\SETUP.ZMS\"",         // nor opens
        "\"" + folder + "\\SETUP.ZMS\" ",  // the pair does not enclose the blank
        "\"\"",                           // encloses no path
        folder + "\\SETUP.ZMS ",          // the trailing blank stays part of it
        folder + "\\MISSING.ZMS",
        "SETUP.ZMS",                      // a bare name has no source folder
        folder + "\\" + std::string(520, 'a') + ".zms",
    };
    for (const auto& p : forms) {
        SCOPED_TRACE(p.substr(0, 80));
        RunResult r = run_in(folder, {click(IDOK)}, p);
        ASSERT_EQ(r.shown.size(), 1u) << r.transcript();
        expect_banner(r.shown[0]);
    }
}

TEST_F(Startup, AcceptedParameterFormsReachThePackageCheck) {
    // A package without macros shows the macro message: proof that location passed.
    install_standard_editor();
    std::string folder = write_package("pkg", kValidHead);
    write_file(folder + "\\MyPackage.zms", kValidHead);
    std::string blanks = write_package("My Packages\\pack", kValidHead);
    char short_name[MAX_PATH] = {};
    GetShortPathNameA((folder + "\\MyPackage.zms").c_str(), short_name, MAX_PATH);
    const std::string forms[] = {
        folder + "\\SETUP.ZMS",
        folder + "\\setup.zms",
        folder + "\\Setup.Zms",
        short_name,
        folder + "\\SET*.ZMS",
        // As a launcher or a drop onto the program gives a path with blanks.
        "\"" + blanks + "\\SETUP.ZMS\"",
        "\"" + folder + "\\SETUP.ZMS\"",
    };
    for (const auto& p : forms) {
        SCOPED_TRACE(p);
        RunResult r = run_in(folder, {click(IDOK)}, "  " + p);
        ASSERT_EQ(r.shown.size(), 1u) << r.transcript();
        expect_box(r.shown[0], kNoMacro, BoxIcon::error);
    }
}

TEST_F(Startup, PackageWithoutAFirstMacroEntry) {
    install_standard_editor();
    std::string folder = write_package(
        "pkg", kValidHead + "[Install Macros]\r\nFileName1=\r\nFileName2=b.mac\r\n");
    World before = world();
    RunResult r = run_in(folder, {press_enter()});
    ASSERT_EQ(r.shown.size(), 1u) << r.transcript();
    expect_box(r.shown[0], kNoMacro, BoxIcon::error);
    EXPECT_EQ(world(), before);
}

TEST_F(Startup, ProgramNamedOtherwiseLooksForItsOwnPackageFile) {
    install_standard_editor();
    std::string folder = write_package("pkg", kValidHead, "INSTALL.EXE");
    write_file(folder + "\\SETUP.ZMS", kValidHead + kOneMacro);  // must not be the one read
    RunOptions o;
    o.program = folder + "\\INSTALL.EXE";
    o.working_folder = folder;
    RunResult r = run_with(o, {click(IDOK)});
    ASSERT_EQ(r.shown.size(), 1u) << r.transcript();
    expect_box(r.shown[0], kNoMacro, BoxIcon::error);
}

TEST_F(Startup, JapaneseReadsTheSameUnderAnotherAnsiCodePage) {
    std::string folder = write_package("pkg", kValidHead + kOneMacro);
    RunOptions o;
    o.program = folder + "\\SETUP.EXE";
    o.working_folder = folder;
    o.lang = "C.UTF-8";  // code page 1252
    RunResult r = run_with(o, {click(IDOK)});
    ASSERT_EQ(r.shown.size(), 1u) << r.transcript();
    expect_dialog(r.shown[0], Kind::setup_notice, kEditorMissing);

    install_standard_editor();
    write_file(folder + "\\SETUP.ZMS", kValidHead);
    r = run_with(o, {click(IDOK)});
    ASSERT_EQ(r.shown.size(), 1u) << r.transcript();
    expect_box(r.shown[0], kNoMacro, BoxIcon::error);
}

TEST_F(Startup, RefusedUnderWin32s) {
    // Wine reports the Win32s platform for programs set to Windows 3.1.
    std::string key = "Software\\Wine\\AppDefaults\\SETUP.EXE";
    set_value(HKEY_CURRENT_USER, key, "Version", REG_SZ, std::string("win31") + '\0');
    install_standard_editor();
    std::string folder = write_package("pkg", kValidHead + kOneMacro);
    RunResult r = run_in(folder, {click(IDOK)});
    delete_tree(HKEY_CURRENT_USER, key);
    ASSERT_EQ(r.shown.size(), 1u) << r.transcript();
    expect_box(r.shown[0], "Windows 3.1上のWin32sでは、このｾｯﾄｱｯﾌﾟｷｯﾄは使えません。", BoxIcon::none);
}

}  // namespace
}  // namespace e2e
