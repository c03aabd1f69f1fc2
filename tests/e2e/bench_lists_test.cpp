// The growth benchmark of scripts/bench-lists.sh, kept out of the normal test
// run by its DISABLED_ prefix. How the cost of the two open-ended lists grows
// with their length:
//   [Make Directory] with N folders: from the answered confirmation of a
//     fresh install to the moment the progress window appears, which is
//     when the folders have been made. In groups of 100 (a folder, then 99
//     folders inside it), and all N side by side in the macro folder, where
//     making each new folder costs Wine a search of the folder's names (the
//     same N folders made by this process with CreateDirectoryA show that
//     part alone);
//   [UnInstall Files] with N kept entries: from the answered second
//     confirmation of the file removal to the notice that follows it.
// Each figure is printed in all and per entry. Windows are watched every
// millisecond and answered at once.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/e2e/bench_watch.h"
#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

// OK where the window has it, otherwise Yes (the question boxes).
void agree(HWND window) {
    HWND button = GetDlgItem(window, IDOK);
    if (!button) button = GetDlgItem(window, IDYES);
    PostMessageW(button, BM_CLICK, 0, 0);
}

class BenchmarkLists : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        macro_ = editor_ + "\\MACRO";
        package_ = root_ + "\\pkg";
        make_folders(package_);
        copy_file(rig_paths().setup_exe, package_ + "\\SETUP.EXE");
        write_file(package_ + "\\m1.mac", "m1");
    }

    // Starts a program, agrees to each of its windows, and returns the time
    // from the answer to window `answered` (counted from 0) to the next
    // window of the kind asked for.
    double timed_run(const std::string& program, const std::string& folder, int answered,
                     bool progress_follows) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION p{};
        std::string line = "\"" + program + "\"";
        EXPECT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   folder.c_str(), &startup, &p))
            << program;
        double t0 = 0, t1 = -1, seen = 0;
        HWND previous = nullptr;
        for (int i = 0;; ++i) {
            HWND w = wait_for_window(p, false, previous, seen, 600000);
            if (!w) break;
            if (i == answered + 1 && !progress_follows) t1 = seen;
            agree(w);
            if (i == answered) {
                t0 = now_ms();
                if (progress_follows) {
                    EXPECT_NE(wait_for_window(p, true, nullptr, t1, 600000), nullptr);
                }
            }
            previous = w;
        }
        EXPECT_EQ(WaitForSingleObject(p.hProcess, 60000), WAIT_OBJECT_0);
        CloseHandle(p.hThread);
        CloseHandle(p.hProcess);
        EXPECT_GE(t1, t0) << "the window after answer " << answered << " never came";
        return t1 - t0;
    }

    // A machine before the first install: the editor and an empty macro folder.
    void fresh_machine() {
        reset_registry();
        remove_tree(macro_);
        install_editor_with_macro_folder(macro_);
    }

    static std::string header(const std::string& internal_name) {
        return "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=bench\r\nInternalName=" +
               internal_name +
               "\r\nMacroVersion=1\r\n[Group]\r\nInstallToMainGroup=yes\r\n"
               "[Install Macros]\r\nFileName1=m1.mac\r\nMacroTitle1=m1\r\n";
    }

    // Folder k below the macro folder: side by side, or in groups of 100.
    static std::string folder(int k, bool grouped) {
        if (!grouped) return "d" + std::to_string(k);
        std::string group = "g" + std::to_string((k - 1) / 100);
        return (k - 1) % 100 == 0 ? group : group + "\\d" + std::to_string(k);
    }

    double make_directory(int n, bool grouped) {
        fresh_machine();
        std::string zms = header("BenchMake") + "[Make Directory]\r\n";
        for (int k = 1; k <= n; ++k)
            zms += std::to_string(k) + "=\\macrodir\\" + folder(k, grouped) + "\r\n";
        write_file(package_ + "\\SETUP.ZMS", zms);
        double t = timed_run(package_ + "\\SETUP.EXE", package_, 0, true);
        EXPECT_TRUE(folder_exists(macro_ + "\\" + folder(n, grouped)));
        return t;
    }

    double create_directories(int n) {
        fresh_machine();
        double t0 = now_ms();
        for (int k = 1; k <= n; ++k)
            CreateDirectoryA((macro_ + "\\" + folder(k, false)).c_str(), nullptr);
        return now_ms() - t0;
    }

    // Installed by the program itself, then uninstalled from its copy: the
    // first question, the menu removal, the two questions about the files,
    // the closing notice.
    double uninstall_kept(int n) {
        fresh_machine();
        std::string zms = header("BenchKept") + "[UnInstall Files]\r\n";
        for (int k = 1; k <= n; ++k)
            zms += "FileName" + std::to_string(k) + "=kept" + std::to_string(k) +
                   ".txt\r\nUnInstallOption" + std::to_string(k) + "=1\r\n";
        write_file(package_ + "\\SETUP.ZMS", zms);
        timed_run(package_ + "\\SETUP.EXE", package_, 0, true);
        EXPECT_TRUE(file_exists(macro_ + "\\SETUP.EXE"));
        double t = timed_run(macro_ + "\\SETUP.EXE", macro_, 3, false);
        EXPECT_FALSE(file_exists(macro_ + "\\m1.mac"));
        return t;
    }

    std::string macro_, package_;
};

// BENCH_LISTS_SIZES (blank-separated) replaces the default lengths.
std::vector<int> sizes() {
    std::vector<int> out;
    const char* given = std::getenv("BENCH_LISTS_SIZES");
    std::string text = given && *given ? given : "20 200 2000 20000";
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) out.push_back(std::stoi(text.substr(at, end - at)));
        at = end + 1;
    }
    return out;
}

// Short lists are timed three times (the median is given), long ones once.
template <class F>
double median_of(int n, F run) {
    std::vector<double> t;
    for (int i = 0; i < (n <= 2000 ? 3 : 1); ++i) t.push_back(run(n));
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

TEST_F(BenchmarkLists, DISABLED_GrowthWithListLength) {
    std::printf("%-20s %8s %12s %14s\n", "list", "entries", "total ms", "ms per entry");
    auto line = [](const char* what, int n, double t) {
        std::printf("%-20s %8d %12.1f %14.4f\n", what, n, t, t / n);
        std::fflush(stdout);
    };
    for (int n : sizes())
        line("[Make Directory]", n, median_of(n, [&](int k) { return make_directory(k, true); }));
    for (int n : sizes())
        line("  side by side", n, median_of(n, [&](int k) { return make_directory(k, false); }));
    for (int n : sizes())
        line("  CreateDirectoryA", n, median_of(n, [&](int k) { return create_directories(k); }));
    for (int n : sizes()) {
        if (n < 200) continue;  // the removal walk is timed from 200 entries on
        line("[UnInstall Files]", n, median_of(n, [&](int k) { return uninstall_kept(k); }));
    }
}

}  // namespace
}  // namespace e2e
