// Runs cut off at every moment: SETUP_CUT.EXE (SETUP.EXE with its cut points,
// platform/win32/cut_points.h) ends a fresh install, an update and an
// uninstall before each call that changes a file, a profile or the registry,
// and in the middle of each copy. The user then runs the package and the
// program copy again, agreeing to everything, until the package is in and out
// again; the machine must then be as after an install and an uninstall that
// nobody cut off. The table of cut points tried and ended clean is printed.
#include "tests/e2e/scenario.h"

#include <cstdio>

namespace e2e {
namespace {

const std::string kName = "ﾃｽﾄ ﾊﾟｯｹｰｼﾞ";

std::string zms(const std::string& version) {
    return "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=" + kName +
           "\r\nInternalName=TestPack\r\nMacroVersion=" + version +
           "\r\nUnInstallInfoPath=\\macrodir\\Pack\\\r\n"
           "[Install Macros]\r\nFileName1=one.mac\r\nMacroTitle1=一つ目\r\n"
           "FileName2=two.mac\r\nPath2=\\macrodir\\Pack\\\r\nMacroTitle2=二つ目\r\n"
           "[Install Files]\r\nFileName1=readme.txt\r\nPath1=\\macrodir\\Pack\\\r\n"
           "FileName2=log.txt\r\nPath2=\\macrodir\\Pack\\Data\\\r\n"
           "[UnInstall Files]\r\nFileName1=cache.dat\r\nPath1=\\macrodir\\Pack\\Data\\\r\n"
           "[Make Directory]\r\n1=\\macrodir\\Pack\r\n2=\\macrodir\\Pack\\Data\r\n"
           "[Group]\r\nInstallToMainGroup=no\r\nGroupName=ﾃｽﾄ\r\n";
}

class CutPoints : public Scenario {
protected:
    void machine() {
        reset_registry();
        remove_tree(editor_);
        macros_ = editor_ + "\\MACRO";
        install_editor_with_macro_folder(macros_);
        set_value(HKEY_CURRENT_USER, kAssignKey, "Amacro", REG_BINARY,
                  macro_list_with({{1, {"user.mac", "私の"}}}));
        write_file(macros_ + "\\user.mac", "mine");
    }
    void packages() {
        for (const char* v : {"3", "4"}) {
            std::string f = write_package(std::string("v") + v, zms(v));
            copy_file(cut_exe_, f + "\\SETUP.EXE");
            for (const char* n : {"one.mac", "two.mac", "readme.txt", "log.txt"})
                write_file(f + "\\" + n, std::string(3000, v[0]) + n);
        }
    }
    // One run agreeing to everything, cut off at call `cut` when it is not 0.
    RunResult run_cut(const std::string& folder, long cut, bool mid,
                      Caller where = Caller::current()) {
        const CalledFrom called_from(where);
        SetEnvironmentVariableA("SETUP_CUT_AT", std::to_string(cut).c_str());
        if (mid) SetEnvironmentVariableA("SETUP_CUT_MID", "1");
        RunOptions o;
        o.program = folder + "\\SETUP.EXE";
        o.working_folder = folder;
        RunResult r = run_program(o, agree_to_everything);
        SetEnvironmentVariableA("SETUP_CUT_AT", nullptr);
        SetEnvironmentVariableA("SETUP_CUT_MID", nullptr);
        EXPECT_FALSE(r.timed_out) << r.transcript();
        return r;
    }
    static bool cut_off(const RunResult& r) { return r.exit_code == 99; }
    // The first window's kind of an uncut run.
    Kind run(const std::string& folder) {
        RunResult r = run_cut(folder, 0, false);
        for (const Shown& s : r.shown)
            if (s.kind != Kind::progress) return s.kind;
        return Kind::unknown;
    }
    // The machine before the run that is cut: installed for an update or an uninstall.
    void machine_for_kind() {
        machine();
        if (kind_ >= 1) run(v3_);
    }
    std::string cut_folder() const { return kind_ == 0 ? v3_ : kind_ == 1 ? v4_ : pack(); }
    std::string pack() const { return macros_ + "\\Pack"; }
    // The user: runs the package until it is in, then the program copy until it is out.
    void finish(const std::string& package) {
        for (int i = 0; i < 3; ++i) {
            Kind k = run(package);
            if (k == Kind::setup_question || k == Kind::setup_notice) break;  // installed (or refused)
        }
        for (int i = 0; i < 3 && file_exists(pack() + "\\SETUP.EXE"); ++i) {
            Kind k = run(pack());
            if (k == Kind::uninstall_question) {
                if (!file_exists(pack() + "\\SETUP.ZMS")) break;
                continue;
            }
            if (k != Kind::setup_question) break;
        }
    }
    void uninstall_out() {
        for (int i = 0; i < 3 && file_exists(pack() + "\\SETUP.ZMS"); ++i) run(pack());
    }
    // The number of changing calls (mid: copies) of an uncut run: the run
    // is cut off at every call up to it and at none past it.
    long count_calls(const std::string& folder, bool mid) {
        auto cut_at = [&](long k) {
            machine_for_kind();
            return cut_off(run_cut(folder, k, mid));
        };
        long cut = 0, uncut = 1;
        while (cut_at(uncut)) {
            cut = uncut;
            uncut *= 2;
        }
        while (uncut - cut > 1) {
            long k = (cut + uncut) / 2;
            (cut_at(k) ? cut : uncut) = k;
        }
        return cut;
    }
    std::string macros_, cut_exe_, v3_, v4_;
    int kind_ = 0;
};

TEST_F(CutPoints, EveryCutOffRunIsFinishedByTheNextRuns) {
    cut_exe_ = rig_paths().setup_exe.substr(0, rig_paths().setup_exe.rfind('\\') + 1) + "SETUP_CUT.EXE";
    ASSERT_TRUE(file_exists(cut_exe_)) << cut_exe_;
    packages();
    v3_ = root_ + "\\v3";
    v4_ = root_ + "\\v4";
    // What an install and an uninstall that nobody cut off leave.
    machine();
    run(v3_);
    run(pack());
    const World fresh_ref = world();
    machine();
    run(v3_);
    run(v4_);
    run(pack());
    const World update_ref = world();

    const char* names[] = {"fresh install", "update", "uninstall"};
    for (kind_ = 0; kind_ < 3; ++kind_) {
        SCOPED_TRACE(names[kind_]);
        const World& ref = kind_ == 1 ? update_ref : fresh_ref;
        long tried[2] = {}, clean[2] = {};
        std::string unclean;
        for (int mid = 0; mid < 2; ++mid) {
            tried[mid] = count_calls(cut_folder(), mid == 1);
            for (long k = 1; k <= tried[mid]; ++k) {
                machine_for_kind();
                EXPECT_TRUE(cut_off(run_cut(cut_folder(), k, mid == 1))) << k;
                if (kind_ == 2) {
                    // The user runs the program copy again until the package is out.
                    for (int i = 0; i < 3 && file_exists(pack() + "\\SETUP.ZMS"); ++i)
                        if (run(pack()) == Kind::setup_question) break;
                } else {
                    finish(kind_ == 0 ? v3_ : v4_);
                }
                if (world() == ref) {
                    ++clean[mid];
                } else {
                    unclean += std::string(mid ? " mid-copy " : " before ") + std::to_string(k);
                }
            }
        }
        std::printf("cut points, %s: before each change %ld tried, %ld clean; "
                    "mid-copy %ld tried, %ld clean\n",
                    names[kind_], tried[0], clean[0], tried[1], clean[1]);
        std::fflush(stdout);
        EXPECT_GT(tried[0], 0);
        EXPECT_EQ(unclean, "") << "cut points that did not end clean";
    }
}

}  // namespace
}  // namespace e2e
