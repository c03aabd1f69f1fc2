// The benchmark of scripts/bench.sh, kept out of the normal test run by its
// DISABLED_ prefix. Three figures, and one for comparison, against the plain
// programs of tests/fixtures (found beside the launch recorder):
//   install work: 10 macros and 10 files of mixed sizes, 20 MiB in all, into
//     an empty menu, from the moment the confirmation is answered to the
//     moment the completion notice appears; bench_baseline answers a message
//     box, copies the same files to the same targets and shows a second box;
//     bench_window_baseline does the same behind a progress window, its text
//     set, its bar stepped and the window repainted before each copy, and,
//     as the fair floor, paced: text, bar and paint only once a frame
//     (16 ms) has passed since the last paint, and before the last copy;
//     and, as the floor of a safe install, paced and each file copied to a
//     temporary name beside its target, its size compared, then moved into
//     place;
//   start-up: from process creation to the first dialog on screen, against
//     bench_window_baseline showing one box under the same Common Controls 6
//     manifest as SETUP.EXE; for comparison, bench_baseline shows one plain
//     message box.
// Each round runs every program once, in an order that rotates from round to
// round; each figure is the median of the rounds' ratios, which a noisy
// machine disturbs less than a ratio of medians. Windows are watched every
// millisecond and answered at once, so the time dialogs spend on screen is in
// no figure.
#include <algorithm>
#include <cstdio>

#include "tests/e2e/bench_watch.h"
#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

constexpr int kRuns = 11;

void answer(HWND window, int id) { PostMessageW(GetDlgItem(window, id), BM_CLICK, 0, 0); }

struct Started {
    PROCESS_INFORMATION process{};
    double created_at = 0;
};

Started start(const std::string& command, const std::string& folder) {
    Started s;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    std::string line = command;
    s.created_at = now_ms();
    EXPECT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               folder.c_str(), &startup, &s.process))
        << command;
    return s;
}

void finish(Started& s, HWND last) {
    answer(last, IDOK);
    EXPECT_EQ(WaitForSingleObject(s.process.hProcess, 60000), WAIT_OBJECT_0);
    CloseHandle(s.process.hThread);
    CloseHandle(s.process.hProcess);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string list_of(const std::vector<double>& v, const char* format = " %.1f") {
    std::string out;
    char one[32];
    for (double x : v) {
        std::snprintf(one, sizeof one, format, x);
        out += one;
    }
    return out;
}

class Benchmark : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        std::string recorder = rig_paths().launch_recorder;
        std::string fixtures = recorder.substr(0, recorder.rfind('\\') + 1);
        baseline_ = fixtures + "bench_baseline.exe";
        window_baseline_ = fixtures + "bench_window_baseline.exe";
        macro_ = editor_ + "\\MACRO";
        package_ = root_ + "\\pkg";
        make_folders(package_);
        copy_file(rig_paths().setup_exe, package_ + "\\SETUP.EXE");

        // Sizes from a few bytes to a few MiB, 20 MiB in all.
        std::vector<std::size_t> sizes = {10, 200, 1500, 8 << 10, 30 << 10, 100 << 10, 300 << 10,
                                          700 << 10, 1 << 20, 2 << 20, 50, 5 << 10, 60 << 10,
                                          250 << 10, 600 << 10, 3 << 19, 2 << 20, 3 << 20, 4 << 20};
        std::size_t sum = 0;
        for (std::size_t n : sizes) sum += n;
        sizes.push_back((20u << 20) - sum);
        std::string zms = "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=bench\r\n"
                          "InternalName=Bench\r\nMacroVersion=1\r\n[Group]\r\nInstallToMainGroup=yes\r\n";
        std::string macros = "[Install Macros]\r\n", files = "[Install Files]\r\n", list;
        std::uint32_t seed = 12345;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            bool macro = i < 10;
            int n = int(i % 10) + 1;
            std::string name = (macro ? "m" : "f") + std::to_string(n) + (macro ? ".mac" : ".dat");
            std::string bytes(sizes[i], '\0');
            for (char& c : bytes) c = char((seed = seed * 1103515245u + 12345u) >> 24);
            write_file(package_ + "\\" + name, bytes);
            (macro ? macros : files) += "FileName" + std::to_string(n) + "=" + name + "\r\n" +
                                        (macro ? "MacroTitle" + std::to_string(n) + "=" + name + "\r\n" : "");
            list += package_ + "\\" + name + "|" + macro_ + "\\" + name + "\n";
        }
        write_file(package_ + "\\SETUP.ZMS", zms + macros + files);
        list_ = root_ + "\\copies.txt";
        write_file(list_, list);
    }

    // A machine as before the first install: the editor, its empty menu and
    // an empty macro folder.
    void fresh_machine() {
        reset_registry();
        remove_tree(macro_);
        install_editor_with_macro_folder(macro_);
    }

    // Answer the first dialog, time until the next one appears.
    double timed_work(const std::string& command) {
        Started s = start(command, package_);
        double t0 = 0, t1 = 0;
        HWND first = wait_for_window(s.process, false, nullptr, t0, 60000);
        EXPECT_NE(first, nullptr);
        t0 = now_ms();
        answer(first, IDOK);
        HWND second = wait_for_window(s.process, false, first, t1, 60000);
        EXPECT_NE(second, nullptr);
        finish(s, second);
        return t1 - t0;
    }

    double timed_start(const std::string& command, bool cancel_box_follows) {
        Started s = start(command, package_);
        double t1 = 0;
        HWND first = wait_for_window(s.process, false, nullptr, t1, 60000);
        EXPECT_NE(first, nullptr);
        if (cancel_box_follows) {
            answer(first, IDCANCEL);
            double ignored;
            first = wait_for_window(s.process, false, first, ignored, 60000);
        }
        finish(s, first);
        return t1 - s.created_at;
    }

    std::string baseline_, window_baseline_, macro_, package_, list_;
};

std::vector<double> ratios(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) r.push_back(a[i] / b[i]);
    return r;
}

void print_figure(const char* what, const std::vector<double>& setup,
                  const std::vector<double>& base, const char* target) {
    std::vector<double> r = ratios(setup, base);
    std::printf("%s median %.1f ms against %.1f ms\n  per-round ratios%s\n  median ratio %.2f "
                "(target %s)\n",
                what, median(setup), median(base), list_of(r, " %.2f").c_str(), median(r), target);
}

TEST_F(Benchmark, DISABLED_InstallWorkAndStartUp) {
    std::string setup = "\"" + package_ + "\\SETUP.EXE\"";
    std::string plain = "\"" + baseline_ + "\"";
    std::string windowed = "\"" + window_baseline_ + "\"";
    std::vector<double> setup_work, plain_work, window_work, paced_work, safe_work, setup_start,
        plain_start, styled_start;
    auto run_work = [&](int which) {
        fresh_machine();
        if (which == 0) setup_work.push_back(timed_work(setup));
        if (which == 1) plain_work.push_back(timed_work(plain + " copy " + list_));
        if (which == 2) window_work.push_back(timed_work(windowed + " copy " + list_));
        if (which == 3) paced_work.push_back(timed_work(windowed + " paced " + list_));
        if (which == 4) safe_work.push_back(timed_work(windowed + " safe " + list_));
        EXPECT_EQ(read_file(macro_ + "\\f10.dat").size(), read_file(package_ + "\\f10.dat").size());
    };
    for (int run = 0; run < kRuns; ++run)
        for (int k = 0; k < 5; ++k) run_work((run + k) % 5);
    fresh_machine();
    auto run_start = [&](int which) {
        if (which == 0) setup_start.push_back(timed_start(setup, true));
        if (which == 1) plain_start.push_back(timed_start(plain + " box", false));
        if (which == 2) styled_start.push_back(timed_start(windowed + " box", false));
    };
    for (int run = 0; run < kRuns; ++run)
        for (int k = 0; k < 3; ++k) run_start((run + k) % 3);
    std::printf("install work (ms): SETUP%s\n", list_of(setup_work).c_str());
    std::printf("  box-copy-box baseline%s\n", list_of(plain_work).c_str());
    std::printf("  windowed baseline    %s\n", list_of(window_work).c_str());
    std::printf("  paced windowed baseline%s\n", list_of(paced_work).c_str());
    std::printf("  paced, safe copies   %s\n", list_of(safe_work).c_str());
    std::printf("start-up (ms):     SETUP%s\n", list_of(setup_start).c_str());
    std::printf("  one-box baseline     %s\n", list_of(plain_start).c_str());
    std::printf("  one box, Common Controls 6%s\n", list_of(styled_start).c_str());
    print_figure("install work / box-copy-box:", setup_work, plain_work, "none, for comparison");
    print_figure("install work / windowed baseline:", setup_work, window_work,
                 "none, for comparison");
    print_figure("install work / paced windowed baseline:", setup_work, paced_work,
                 "none, for comparison");
    print_figure("install work / paced baseline with safe copies:", setup_work, safe_work,
                 "1.05");
    print_figure("start-up / one box with Common Controls 6:", setup_start, styled_start, "1.05");
    // Not a target: how much of the start-up is the cost of the styled
    // controls alone, which the plain one-box program does not pay.
    print_figure("start-up / one plain box:", setup_start, plain_start, "none, for comparison");
    print_figure("one box with Common Controls 6 / one box:", styled_start, plain_start,
                 "none, for comparison");
}

}  // namespace
}  // namespace e2e
