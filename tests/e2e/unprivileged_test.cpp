// A user who may not write where the editor lives: the editor installed
// under Program Files, the program run as the user who started it. The
// folders are closed to writing with a DACL that grants reading alone, as
// Program Files grants a user. Wine enforces that only for a user who is
// not root, so these scenarios run through scripts/unprivileged-tests.sh
// and nowhere else.
#include "tests/e2e/cut_judge.h"
#include "tests/e2e/scenario.h"

#include <sddl.h>
#include <shlobj.h>

namespace e2e {
namespace {

const std::string kNotWritableHead = "次のﾌｫﾙﾀﾞに書き込めません。\n\n";
const std::string kNotWritableTail =
    "\n\n管理者に書き込みの許可を依頼するか、書き込みのできるﾌｫﾙﾀﾞを使用してください。"
    "ﾌｧｲﾙやﾚｼﾞｽﾄﾘは変更していません。\n\nｾｯﾄｱｯﾌﾟを中止します。";
const std::string kPerUserHead =
    "Zentropeｴﾃﾞｨﾀのﾌｫﾙﾀﾞに書き込めないため、ﾏｸﾛのﾌｫﾙﾀﾞを次の場所に作成しました。\n"
    "Zentropeｴﾃﾞｨﾀは今後、このﾌｫﾙﾀﾞのﾏｸﾛを使用します。\n\n";
const std::string kPerUserTail = "\n\nｴﾃﾞｨﾀのﾌｫﾙﾀﾞの *.MAC もここにｺﾋﾟｰしました。";
const std::string kComplete =
    "\n\nがZentropeｴﾃﾞｨﾀの『ﾏｸﾛ(M)』ﾒﾆｭｰの中に追加されました。ｾｯﾄｱｯﾌﾟが完了しました。\n\n"
    "ｾｯﾄｱｯﾌﾟ元のﾌｫﾙﾀﾞにあるﾌｧｲﾙは、不必要ならば削除してかまいません。";

bool set_folder_dacl(const std::string& folder, const char* sddl) {
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &sd, nullptr))
        return false;
    BOOL set = SetFileSecurityA(folder.c_str(), DACL_SECURITY_INFORMATION, sd);
    LocalFree(sd);
    return set != FALSE;
}

bool can_create_file(const std::string& folder) {
    std::string probe = folder + "\\probe.tmp";
    HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

std::string app_data_folder(int csidl = CSIDL_APPDATA) {
    char path[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

class Unprivileged : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        per_user_ = app_data_folder() + "\\Zentrope";
        ASSERT_NE(per_user_, "\\Zentrope");
        remove_tree(per_user_);
    }

    void TearDown() override {
        for (const std::string& folder : closed_) set_folder_dacl(folder, "D:P(A;;FA;;;WD)");
        closed_.clear();
        remove_tree(per_user_);
        Scenario::TearDown();
    }

    // Reading and listing stay allowed; no file or folder can be made in it.
    void close_to_writing(const std::string& folder, Caller where = Caller::current()) {
        const CalledFrom called_from(where);
        ASSERT_TRUE(set_folder_dacl(folder, "D:P(A;;FRFX;;;WD)")) << GetLastError();
        closed_.push_back(folder);
        ASSERT_FALSE(can_create_file(folder))
            << "the folder still takes files: run these scenarios as a user who is not root "
               "(scripts/unprivileged-tests.sh)";
    }

    std::string add_package(const std::string& zms) {
        std::string folder = write_package("pkg", zms);
        write_file(folder + "\\A.mac", "macro A");
        write_file(folder + "\\B.txt", "file B");
        return folder;
    }

    std::string record_key() const { return std::string(kRecordsKey) + "\\PackA"; }

    std::string per_user_;
    std::vector<std::string> closed_;
};

const std::string kPackage =
    "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=ﾊﾟｯｹｰｼﾞA\r\nInternalName=PackA\r\n"
    "MacroVersion=1\r\n[Install Macros]\r\nFileName1=A.mac\r\nMacroTitle1=ﾏｸﾛA\r\n"
    "[Group]\r\nInstallToMainGroup=yes\r\n";

// No "MacroPath" and an empty menu: the macro folder would be made below the
// editor folder, which takes no file. It is made in the user's application
// data instead, recorded, and given copies of the editor's loose macros
// (a move would have to delete them where nothing may be changed).
TEST_F(Unprivileged, AnEditorFolderThatTakesNoFileGetsAMacroFolderOfTheUsersOwn) {
    for (bool macro_folder_exists : {false, true}) {
        SCOPED_TRACE(macro_folder_exists ? "a MACRO folder below the editor" : "no MACRO folder");
        TearDown();
        SetUp();
        install_standard_editor();
        write_file(editor_ + "\\OLD.MAC", "old macro");
        if (macro_folder_exists) {
            make_folders(editor_ + "\\MACRO");
            close_to_writing(editor_ + "\\MACRO");
        }
        close_to_writing(editor_);
        std::string package = add_package(kPackage);

        RunResult r = run_agreeing(package + "\\SETUP.EXE");
        // The progress window is recorded only when the rig happens to see it.
        std::erase_if(r.shown, [](const Shown& s) { return s.kind == Kind::progress; });

        std::string macros = per_user_ + "\\MACRO";
        ASSERT_EQ(r.shown.size(), 3u) << r.transcript();
        EXPECT_EQ(r.shown[0].kind, Kind::setup_question);
        expect_box(r.shown[1], kPerUserHead + macros + kPerUserTail, BoxIcon::information);
        expect_dialog(r.shown[2], Kind::setup_notice, "ﾊﾟｯｹｰｼﾞA" + kComplete);

        RegValue stored;
        ASSERT_TRUE(read_value(HKEY_CURRENT_USER, kEnvKey, "MacroPath", stored));
        EXPECT_EQ(stored.data, macros + std::string(1, '\0'));
        EXPECT_EQ(read_file(macros + "\\A.mac"), "macro A");
        EXPECT_EQ(read_file(macros + "\\OLD.MAC"), "old macro");
        EXPECT_EQ(read_file(editor_ + "\\OLD.MAC"), "old macro");
        EXPECT_TRUE(file_exists(macros + "\\SETUP.ZMS"));
        RegValue list;
        ASSERT_TRUE(read_value(HKEY_CURRENT_USER, kAssignKey, "Amacro", list));
        EXPECT_EQ(list.data, macro_list_with({{1, {"A.mac", "ﾏｸﾛA"}}}));
    }
}

// The editor's own macros, as an old editor without a manifest sees them:
// what it wrote into its folder under a protected folder Windows put into
// the user's VirtualStore, which wins over the folder's file of that name.
// Both are copied into the per-user folder, neither moved, and the box
// mentions copied macros only when some were.
TEST_F(Unprivileged, ThePerUserFolderTakesTheRedirectedMacrosAndMentionsOnlyCopiedOnes) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> in_editor, redirected, expected;
    } cases[] = {
        {"no macros of the editor's", {}, {}, {}},
        {"redirected ones", {}, {{"V.MAC", "redirected"}}, {{"V.MAC", "redirected"}}},
        {"both, one name in both",
         {{"OLD.MAC", "in the folder"}, {"E.MAC", "e"}},
         {{"OLD.MAC", "as the editor saw it"}},
         {{"OLD.MAC", "as the editor saw it"}, {"E.MAC", "e"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        install_standard_editor();
        // C:\e2e\<test>\Zen, without its drive, below the VirtualStore.
        std::string store = app_data_folder(CSIDL_LOCAL_APPDATA) + "\\VirtualStore" + editor_.substr(2);
        remove_tree(store);
        make_folders(store);
        for (const auto& [name, text] : c.in_editor) write_file(editor_ + "\\" + name, text);
        for (const auto& [name, text] : c.redirected) write_file(store + "\\" + name, text);
        close_to_writing(editor_);
        std::string package = add_package(kPackage);

        RunResult r = run_agreeing(package + "\\SETUP.EXE");
        std::erase_if(r.shown, [](const Shown& s) { return s.kind == Kind::progress; });

        std::string macros = per_user_ + "\\MACRO";
        ASSERT_EQ(r.shown.size(), 3u) << r.transcript();
        expect_box(r.shown[1], kPerUserHead + macros + (c.expected.empty() ? "" : kPerUserTail),
                   BoxIcon::information);
        for (const auto& [name, text] : c.expected) EXPECT_EQ(read_file(macros + "\\" + name), text);
        for (const auto& [name, text] : c.in_editor) EXPECT_EQ(read_file(editor_ + "\\" + name), text);
        for (const auto& [name, text] : c.redirected) EXPECT_EQ(read_file(store + "\\" + name), text);
        remove_tree(store);
    }
}

// A folder the run must write into and cannot: one message that names it,
// before anything is written, and no advice to check a file.
TEST_F(Unprivileged, AFolderThatMustBeWrittenAndCannotBeIsNamedAndNothingIsWritten) {
    struct Case {
        const char* what;
        const char* install_files;  // [Install Files] of the package
        bool close_macro_folder;
        bool close_editor;
        std::string named;  // below the test's folder
    };
    const Case cases[] = {
        {"a stored macro folder", "", true, false, "\\Macros"},
        {"a target in the editor folder", "FileName1=B.txt\r\nPath1=\\zentropedir\\\r\n", false,
         true, "\\Zen"},
        {"a folder still to be made in the editor folder",
         "FileName1=B.txt\r\nPath1=\\zentropedir\\Docs\\\r\n[Make Directory]\r\n1=\\zentropedir\\Docs\r\n",
         false, true, "\\Zen\\Docs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        install_editor_with_macro_folder(root_ + "\\Macros");
        std::string package =
            add_package(kPackage + "[Install Files]\r\n" + c.install_files);
        if (c.close_macro_folder) close_to_writing(root_ + "\\Macros");
        if (c.close_editor) close_to_writing(editor_);
        World before = world();

        RunResult r = run_agreeing(package + "\\SETUP.EXE");

        ASSERT_EQ(r.shown.size(), 2u) << r.transcript();
        EXPECT_EQ(r.shown[0].kind, Kind::setup_question);
        expect_box(r.shown[1], kNotWritableHead + root_ + c.named + kNotWritableTail,
                   BoxIcon::warning);
        EXPECT_EQ(world(), before);
        EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, record_key()));
    }
}

// An install into the per-user macro folder cut off at every moment
// (tests/e2e/cut_judge.h): the folder made in the application data, the
// editor folder's loose macros copied into it whole, MacroPath recorded.
class PerUserCutPoints : public CutJudge {
protected:
    void SetUp() override {
        CutJudge::SetUp();
        per_user_ = app_data_folder() + "\\Zentrope";
        ASSERT_NE(per_user_, "\\Zentrope");
    }
    void TearDown() override {
        set_folder_dacl(editor_, "D:P(A;;FA;;;WD)");
        remove_tree(per_user_);
        CutJudge::TearDown();
    }
    void machine() override {
        reset_registry();
        set_folder_dacl(editor_, "D:P(A;;FA;;;WD)");
        remove_tree(editor_);
        remove_tree(per_user_);
        macros_ = per_user_ + "\\MACRO";
        install_standard_editor();
        write_file(editor_ + "\\OLD.MAC", std::string(5000, 'o'));
        write_file(editor_ + "\\user.mac", "mine");
        ASSERT_TRUE(set_folder_dacl(editor_, "D:P(A;;FRFX;;;WD)"));
    }
    World state() const override {
        World w = CutJudge::state();
        w.files.merge(snapshot_files(per_user_));
        return w;
    }
    std::string per_user_;
};

TEST_F(PerUserCutPoints, EveryCutOffRunIsFinishedByTheNextRun) {
    packages();
    machine();
    ASSERT_FALSE(can_create_file(editor_))
        << "the folder still takes files: run these scenarios as a user who is not root "
           "(scripts/unprivileged-tests.sh)";
    judge_every_point(Run::install, "install into the per-user folder");
}

}  // namespace
}  // namespace e2e
