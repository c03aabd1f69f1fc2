// Runs cut off at every moment, judged as the user's next run sees them
// (tests/e2e/cut_judge.h): a fresh install, an update, an uninstall, and an
// install with a new editor, whose macro folder the install makes, records
// as MacroPath and gives the editor folder's loose macros. The per-user
// macro folder's kind needs a folder the user cannot write, and runs with
// the scenarios of unprivileged_test.cpp.
#include "tests/e2e/cut_judge.h"

namespace e2e {
namespace {

class CutPoints : public CutJudge {
protected:
    // The editor with its macro folder set, one macro of the user's in the
    // menu; a new editor has neither, and two loose macros in its folder.
    void machine() override {
        reset_registry();
        remove_tree(editor_);
        macros_ = editor_ + "\\MACRO";
        if (new_editor_) {
            install_standard_editor();
            write_file(editor_ + "\\user.mac", "mine");
            write_file(editor_ + "\\OLD.MAC", std::string(5000, 'o'));
            return;
        }
        install_editor_with_macro_folder(macros_);
        set_value(HKEY_CURRENT_USER, kAssignKey, "Amacro", REG_BINARY,
                  macro_list_with({{1, {"user.mac", "私の"}}}));
        write_file(macros_ + "\\user.mac", "mine");
    }
    bool new_editor_ = false;
};

TEST_F(CutPoints, EveryCutOffRunIsFinishedByTheNextRun) {
    packages();
    judge_every_point(Run::install, "install");
    judge_every_point(Run::update, "update");
    judge_every_point(Run::uninstall, "uninstall");
    new_editor_ = true;
    judge_every_point(Run::install, "install with a new editor");
}

// The same, every run with /quiet: no window, the answers the quiet rules give.
TEST_F(CutPoints, EveryCutOffQuietRunIsFinishedByTheNextQuietRun) {
    packages();
    quiet_ = true;
    judge_every_point(Run::install, "quiet install");
    judge_every_point(Run::update, "quiet update");
    judge_every_point(Run::uninstall, "quiet uninstall");
}

}  // namespace
}  // namespace e2e
