// Two runs at once, as a double double-click or two packages started side
// by side give them: while one run waits at its confirmation, a second one
// is refused before it reads or writes anything, and the first completes as
// if it had been alone.
#include "tests/e2e/scenario.h"

#include <sddl.h>

namespace e2e {
namespace {

const std::string kAnotherSetupRunning =
    "他のZentropeﾏｸﾛ ｾｯﾄｱｯﾌﾟが実行中です。\nそのｾｯﾄｱｯﾌﾟが終わってから、もう一度実行してください。"
    "\n\nｾｯﾄｱｯﾌﾟを中止します。";
const std::string kComplete =
    "\n\nがZentropeｴﾃﾞｨﾀの『ﾏｸﾛ(M)』ﾒﾆｭｰの中に追加されました。ｾｯﾄｱｯﾌﾟが完了しました。\n\n"
    "ｾｯﾄｱｯﾌﾟ元のﾌｫﾙﾀﾞにあるﾌｧｲﾙは、不必要ならば削除してかまいません。";

// With `own_folder`, the package keeps its uninstall information in a
// folder of its own, so that it can be installed beside another package.
std::string package(const std::string& letter, bool own_folder) {
    std::string info = own_folder ? "UnInstallInfoPath=\\macrodir\\" + letter + "\\\r\n" : "";
    std::string made = own_folder ? "[Make Directory]\r\n1=\\macrodir\\" + letter + "\r\n" : "";
    return "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=ﾊﾟｯｹｰｼﾞ" + letter +
           "\r\nInternalName=Pack" + letter + "\r\nMacroVersion=1\r\n" + info +
           "[Install Macros]\r\nFileName1=" + letter + ".mac\r\nMacroTitle1=ﾏｸﾛ" + letter +
           "\r\n[Group]\r\nInstallToMainGroup=yes\r\n" + made;
}

class ConcurrentRuns : public Scenario {
protected:
    std::string add_package(const std::string& letter, bool own_folder = false) {
        std::string folder = write_package(letter, package(letter, own_folder));
        write_file(folder + "\\" + letter + ".mac", "macro " + letter);
        return folder;
    }

    std::string menu_list() {
        RegValue list;
        return read_value(HKEY_CURRENT_USER, kAssignKey, "Amacro", list) ? list.data : "";
    }
};

TEST_F(ConcurrentRuns, ASecondRunIsRefusedWithNothingWrittenAndTheFirstCompletes) {
    std::string a = add_package("A");
    std::string b = add_package("B");
    // The same package started twice, and another package started meanwhile.
    for (const std::string& second_folder : {a, b}) {
        SCOPED_TRACE(second_folder);
        reset_registry();
        remove_tree(editor_ + "\\MACRO");
        install_editor_with_macro_folder(editor_ + "\\MACRO");
        RunResult second;
        World before, after;
        RunOptions first_run;
        first_run.program = a + "\\SETUP.EXE";
        first_run.working_folder = a;
        RunResult first = run_program(first_run, [&](const Shown& s, int index) {
            if (index == 0) {
                before = world();
                second = run_in(second_folder, {click(IDOK)});
                after = world();
            }
            return agree_to_everything(s, index);
        });

        ASSERT_FALSE(second.shown.empty());
        EXPECT_EQ(second.shown.size(), 1u) << second.transcript();
        expect_box(second.shown[0], kAnotherSetupRunning, BoxIcon::warning);
        EXPECT_EQ(after, before);

        EXPECT_FALSE(first.timed_out) << first.transcript();
        ASSERT_FALSE(first.shown.empty());
        EXPECT_EQ(first.shown.front().kind, Kind::setup_question) << first.transcript();
        expect_dialog(first.shown.back(), Kind::setup_notice, "ﾊﾟｯｹｰｼﾞA" + kComplete);
        EXPECT_EQ(menu_list(), macro_list_with({{1, {"A.mac", "ﾏｸﾛA"}}}));
        std::string copy = editor_ + "\\MACRO\\SETUP.ZMS";
        EXPECT_EQ(GetPrivateProfileIntA("Zentrope Macro Setup", "InstalledUsers", 0, copy.c_str()), 1u);
    }
}

// Once an install has written everything, other runs may work: a setup the
// package launches at the end is not refused. The completion notice comes
// before the launch, so a run started while it is shown stands for one.
TEST_F(ConcurrentRuns, ARunStartedOnceTheInstallHasWrittenEverythingIsNotRefused) {
    install_editor_with_macro_folder(editor_ + "\\MACRO");
    std::string a = add_package("A");
    std::string b = add_package("B", true);
    RunResult second;
    RunOptions first_run;
    first_run.program = a + "\\SETUP.EXE";
    first_run.working_folder = a;
    RunResult first = run_program(first_run, [&](const Shown& s, int index) {
        if (s.kind == Kind::setup_notice) second = run_in(b, {press_escape(), click(IDOK)});
        return agree_to_everything(s, index);
    });
    EXPECT_FALSE(first.timed_out) << first.transcript();
    ASSERT_FALSE(second.shown.empty()) << first.transcript();
    EXPECT_EQ(second.shown[0].kind, Kind::setup_question) << second.transcript();
    EXPECT_EQ(menu_list(), macro_list_with({{1, {"A.mac", "ﾏｸﾛA"}}}));
}

// A lock that exists but may not be opened is held: on Windows an elevated
// run holds it so while an unelevated one starts. Here a DACL that denies
// every user stands for that.
TEST_F(ConcurrentRuns, ALockThatCannotBeOpenedIsHeld) {
    install_editor_with_macro_folder(editor_ + "\\MACRO");
    std::string a = add_package("A");
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA("D:(D;;0x1F0001;;;WD)",
                                                                     SDDL_REVISION_1, &sd, nullptr));
    SECURITY_ATTRIBUTES attributes{sizeof attributes, sd, FALSE};
    HANDLE lock = CreateMutexA(&attributes, TRUE, "Local\\Wexly.ZenMacroSetup.Run");
    LocalFree(sd);
    ASSERT_NE(lock, nullptr);
    // As the program asks for it.
    ASSERT_EQ(CreateMutexA(nullptr, FALSE, "Local\\Wexly.ZenMacroSetup.Run"), nullptr);
    ASSERT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    World before = world();
    RunResult r = run_in(a, {click(IDOK)});
    ReleaseMutex(lock);
    CloseHandle(lock);
    ASSERT_EQ(r.shown.size(), 1u) << r.transcript();
    expect_box(r.shown[0], kAnotherSetupRunning, BoxIcon::warning);
    EXPECT_EQ(world(), before);
}

}  // namespace
}  // namespace e2e
