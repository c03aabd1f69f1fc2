// Files that are not the package's alone: one the user kept at the overwrite
// question, the package's own sources when it is set up where it installs,
// a file the user has under the name the copies are written under first,
// and a file another installed package lists too. None of them goes, or is
// written over, because of this package.
#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

const std::string kRemoved = "ｾｯﾄｱｯﾌﾟされたﾌｧｲﾙ / ﾌｫﾙﾀﾞの削除が完了しました。";

std::string description(const std::string& internal_name, const std::string& macros,
                        const std::string& setup_keys = "") {
    return "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=" + internal_name +
           "\r\nInternalName=" + internal_name + "\r\nMacroVersion=1\r\n" + setup_keys +
           "[Install Macros]\r\n" + macros + "[Group]\r\nInstallToMainGroup=no\r\nGroupName=" +
           internal_name + "\r\n";
}

class FilesOfOthers : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        macros_ = editor_ + "\\MACRO";
        install_editor_with_macro_folder(macros_);
    }

    // Agrees to everything, and answers the overwrite question with `overwrite`.
    RunResult run(const std::string& folder, int overwrite = IDYES,
                  Caller where = Caller::current()) {
        const CalledFrom called_from(where);
        RunOptions o;
        o.program = folder + "\\SETUP.EXE";
        o.working_folder = folder;
        RunResult r = run_program(o, [overwrite](const Shown& s, int index) {
            return s.kind == Kind::overwrite ? click(overwrite) : agree_to_everything(s, index);
        });
        EXPECT_FALSE(r.timed_out) << r.transcript();
        EXPECT_EQ(r.exit_code, 0u) << r.transcript();
        return r;
    }
    static bool ended_with(const RunResult& r, const std::string& text) {
        return !r.shown.empty() && r.shown.back().text.find(text) != std::string::npos;
    }
    static bool asked_to_overwrite(const RunResult& r) {
        for (const Shown& s : r.shown)
            if (s.kind == Kind::overwrite) return true;
        return false;
    }

    std::string macros_;
};

TEST_F(FilesOfOthers, AFileTheUserKeptAtTheOverwriteQuestionSurvivesTheUninstall) {
    write_file(macros_ + "\\COUNT.MAC", "the user's own count");
    std::string pkg = write_package(
        "pkg", description("Counter", "FileName1=COUNT.MAC\r\nMacroTitle1=数える\r\n"
                                      "FileName2=SHOW.MAC\r\nMacroTitle2=見せる\r\n"));
    write_file(pkg + "\\COUNT.MAC", "the package's count");
    write_file(pkg + "\\SHOW.MAC", "the package's show");

    RunResult r = run(pkg, IDNO);
    EXPECT_TRUE(asked_to_overwrite(r)) << r.transcript();
    EXPECT_TRUE(ended_with(r, "ｾｯﾄｱｯﾌﾟが完了しました。")) << r.transcript();
    r = run(macros_);
    EXPECT_TRUE(ended_with(r, kRemoved)) << r.transcript();

    EXPECT_EQ(read_file(macros_ + "\\COUNT.MAC"), "the user's own count");
    EXPECT_FALSE(file_exists(macros_ + "\\SHOW.MAC"));
    EXPECT_FALSE(file_exists(macros_ + "\\SETUP.ZMS"));
}

// Keeping a file of the package's own earlier install leaves it the
// package's: it goes at the uninstall, as does one the update wrote.
TEST_F(FilesOfOthers, AFileAnEarlierInstallWroteStaysThePackagesWhenKept) {
    std::string macros = "FileName1=COUNT.MAC\r\nMacroTitle1=数える\r\n";
    std::string v1 = write_package("v1", description("Counter", macros));
    write_file(v1 + "\\COUNT.MAC", "count 1");
    std::string v2_text = description("Counter", macros);
    v2_text.replace(v2_text.find("MacroVersion=1"), 14, "MacroVersion=2");
    std::string v2 = write_package("v2", v2_text);
    write_file(v2 + "\\COUNT.MAC", "count 2");

    EXPECT_TRUE(ended_with(run(v1), "ｾｯﾄｱｯﾌﾟが完了しました。"));
    RunResult r = run(v2, IDNO);
    EXPECT_TRUE(asked_to_overwrite(r)) << r.transcript();
    EXPECT_EQ(read_file(macros_ + "\\COUNT.MAC"), "count 1");
    EXPECT_TRUE(ended_with(run(macros_), kRemoved));
    EXPECT_FALSE(file_exists(macros_ + "\\COUNT.MAC"));
}

TEST_F(FilesOfOthers, APackageSetUpInItsOwnTargetFolderLeavesItsSources) {
    // The author's working folder is the macro folder, where the package installs.
    write_file(macros_ + "\\SETUP.ZMS",
               description("InPlace", "FileName1=MINE.MAC\r\nMacroTitle1=私の\r\n"));
    copy_file(rig_paths().setup_exe, macros_ + "\\SETUP.EXE");
    write_file(macros_ + "\\MINE.MAC", "the author's source");

    RunResult r = run(macros_);
    EXPECT_TRUE(ended_with(r, "ｾｯﾄｱｯﾌﾟが完了しました。")) << r.transcript();
    r = run(macros_);
    EXPECT_TRUE(ended_with(r, kRemoved)) << r.transcript();

    EXPECT_EQ(read_file(macros_ + "\\MINE.MAC"), "the author's source");
    EXPECT_NE(read_file(macros_ + "\\SETUP.ZMS").find("FileName1=MINE.MAC"), std::string::npos);
    // Set up again from there, as before.
    r = run(macros_);
    ASSERT_FALSE(r.shown.empty()) << r.transcript();
    EXPECT_EQ(r.shown[0].kind, Kind::setup_question) << r.transcript();
}

TEST_F(FilesOfOthers, AFileOrFolderUnderTheCopysTemporaryNameIsLeftAlone) {
    write_file(macros_ + "\\~ZMSCOPY.TMP", "the user's notes");
    make_folders(macros_ + "\\Data\\~ZMSCOPY.TMP");
    std::string pkg = write_package(
        "pkg", description("Temp", "FileName1=T.MAC\r\nMacroTitle1=T\r\n") +
                   "[Install Files]\r\nFileName1=t.dat\r\nPath1=\\macrodir\\Data\\\r\n");
    write_file(pkg + "\\T.MAC", "t");
    write_file(pkg + "\\t.dat", "data");

    RunResult r = run(pkg);
    EXPECT_TRUE(ended_with(r, "ｾｯﾄｱｯﾌﾟが完了しました。")) << r.transcript();
    EXPECT_EQ(read_file(macros_ + "\\T.MAC"), "t");
    EXPECT_EQ(read_file(macros_ + "\\Data\\t.dat"), "data");
    EXPECT_EQ(read_file(macros_ + "\\~ZMSCOPY.TMP"), "the user's notes");
    EXPECT_TRUE(folder_exists(macros_ + "\\Data\\~ZMSCOPY.TMP"));
    // The package file copy went in beside the user's file too; no copy of
    // the program's own is left.
    EXPECT_FALSE(file_exists(macros_ + "\\~ZMS0001.TMP"));
    EXPECT_FALSE(file_exists(macros_ + "\\Data\\~ZMS0001.TMP"));
}

// Two packages, each with an uninstall info folder of its own, both put
// COMMON.MAC into the macro folder: whichever goes first leaves it, and
// says so; the last one takes it.
class SharedFile : public FilesOfOthers {
protected:
    std::string package(const std::string& letter) {
        std::string folder = write_package(
            "pack" + letter,
            description("Pack" + letter,
                        "FileName1=COMMON.MAC\r\nMacroTitle1=共通" + letter + "\r\n"
                        "FileName2=" + letter + ".MAC\r\nMacroTitle2=" + letter + "\r\n",
                        "UnInstallInfoPath=\\macrodir\\Info" + letter + "\\\r\n") +
                "[Make Directory]\r\n1=\\macrodir\\Info" + letter + "\r\n");
        write_file(folder + "\\COMMON.MAC", "common");
        write_file(folder + "\\" + letter + ".MAC", letter);
        return folder;
    }

    void uninstalled_in_order(const std::string& first, const std::string& last) {
        EXPECT_TRUE(ended_with(run(package("A")), "ｾｯﾄｱｯﾌﾟが完了しました。"));
        RunResult r = run(package("B"));
        EXPECT_TRUE(asked_to_overwrite(r)) << r.transcript();

        r = run(macros_ + "\\Info" + first);
        EXPECT_TRUE(ended_with(r, "次のﾌｧｲﾙは、ｾｯﾄｱｯﾌﾟされている他のﾏｸﾛも使用していますので、"
                                  "削除しませんでした。\n\n" + macros_ + "\\COMMON.MAC\n"))
            << r.transcript();
        EXPECT_TRUE(file_exists(macros_ + "\\COMMON.MAC"));
        EXPECT_FALSE(file_exists(macros_ + "\\" + first + ".MAC"));
        EXPECT_TRUE(file_exists(macros_ + "\\" + last + ".MAC"));

        r = run(macros_ + "\\Info" + last);
        EXPECT_TRUE(ended_with(r, "手動で削除してください。")) << r.transcript();
        EXPECT_FALSE(file_exists(macros_ + "\\COMMON.MAC"));
        EXPECT_FALSE(file_exists(macros_ + "\\" + last + ".MAC"));
    }
};

TEST_F(SharedFile, TheFirstInstalledGoesFirst) { uninstalled_in_order("A", "B"); }
TEST_F(SharedFile, TheLastInstalledGoesFirst) { uninstalled_in_order("B", "A"); }

}  // namespace
}  // namespace e2e
