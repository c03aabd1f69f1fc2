// A full disk under the macro folder. The drive named by E2E_FULL_DISK_DRIVE
// is a small file system of its own (tests/e2e/full_disk.sh mounts one and
// maps it as a Wine drive); each scenario fills it to the byte count it needs
// with a filler file, runs the program, and checks that no failure was shown
// as success and that no file was left damaged or half-written.
#include "tests/e2e/scenario.h"

#include <cstdint>

namespace e2e {
namespace {

const std::string kName = "ﾃｽﾄ ﾏｸﾛ";
const std::string kCopyFailed =
    "\n\nﾃﾞｨｽｸの空きが足りないため、ﾌｧｲﾙのｺﾋﾟｰに失敗しました。このﾌｧｲﾙは元のままです。"
    "ﾒﾆｭｰは変更していません。\n"
    "ﾃﾞｨｽｸの空きを増やしてから、もう一度ｾｯﾄｱｯﾌﾟしてください。\nｾｯﾄｱｯﾌﾟを中断します。";
const std::string kUninstallCopyFailed =
    "\n\nｱﾝｲﾝｽﾄｰﾙ用のﾌｧｲﾙが作成できませんでした。このままではｱﾝｲﾝｽﾄｰﾙできません。\n"
    "ﾃﾞｨｽｸの空きなどを確認してから、もう一度ｾｯﾄｱｯﾌﾟしてください。\n\nｾｯﾄｱｯﾌﾟを中断します。";
const std::string kComplete = "ｾｯﾄｱｯﾌﾟが完了しました。";
const std::uint64_t kPage = 4096;  // the file system's allocation unit

std::string zms(const std::string& version, const std::string& more = "") {
    return "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=" + kName +
           "\r\nInternalName=TestPack\r\nMacroVersion=" + version +
           "\r\n[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1=A\r\n"
           "[Group]\r\nInstallToMainGroup=yes\r\n" + more;
}

std::uint64_t pages(std::uint64_t bytes) { return (bytes + kPage - 1) / kPage; }

class FullDisk : public Scenario {
protected:
    void SetUp() override {
        char drive[8] = {};
        if (GetEnvironmentVariableA("E2E_FULL_DISK_DRIVE", drive, sizeof drive) == 0)
            GTEST_SKIP() << "no small drive (tests/e2e/full_disk.sh provides one)";
        Scenario::SetUp();
        drive_ = drive;
        remove_tree(drive_ + "\\full");
        macro_ = drive_ + "\\full\\MACRO";
        install_editor_with_macro_folder(macro_);
    }
    void TearDown() override {
        if (drive_.empty()) return;
        remove_tree(drive_ + "\\full");
        Scenario::TearDown();
    }

    // Fills the drive so that exactly `free_bytes` stay free.
    void fill_leaving(std::uint64_t free_bytes, Caller where = Caller::current()) {
        const CalledFrom called_from(where);
        ULARGE_INTEGER free{};
        ASSERT_TRUE(GetDiskFreeSpaceExA((drive_ + "\\").c_str(), &free, nullptr, nullptr));
        ASSERT_GE(free.QuadPart, free_bytes);
        HANDLE h = CreateFileA((drive_ + "\\full\\filler").c_str(), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        std::string chunk(64 * 1024, 'f');
        for (std::uint64_t left = free.QuadPart - free_bytes; left != 0;) {
            DWORD n = DWORD(left < chunk.size() ? left : chunk.size()), written = 0;
            ASSERT_TRUE(WriteFile(h, chunk.data(), n, &written, nullptr));
            left -= written;
        }
        CloseHandle(h);
        ASSERT_TRUE(GetDiskFreeSpaceExA((drive_ + "\\").c_str(), &free, nullptr, nullptr));
        ASSERT_EQ(free.QuadPart, free_bytes);
    }
    void empty_filler() { DeleteFileA((drive_ + "\\full\\filler").c_str()); }

    static bool showed(const RunResult& r, const std::string& text) {
        for (const Shown& s : r.shown)
            if (s.text.find(text) != std::string::npos) return true;
        return false;
    }
    std::string value_of(const std::string& key) {
        RegValue v;
        if (!read_value(HKEY_CURRENT_USER, "Software\\Wexly\\ZenMacroSetup\\TestPack", key, v))
            return "<none>";
        return v.data == dword_bytes(3) ? "3" : v.data == dword_bytes(4) ? "4" : "other";
    }

    std::string drive_, macro_;
};

// The new version's file does not fit: the old version's file stays whole,
// the record names the old version, and the update can be run again later.
TEST_F(FullDisk, UpdateWhoseNewFileDoesNotFitKeepsTheOldFile) {
    const std::string old_mac(200 * 1024, 'a'), new_mac(600 * 1024, 'b');
    std::string v3 = write_package("v3", zms("3"));
    write_file(v3 + "\\a.mac", old_mac);
    run_agreeing(v3 + "\\SETUP.EXE");
    ASSERT_EQ(value_of("MacroVersion"), "3");
    std::string v4 = write_package("v4", zms("4"));
    write_file(v4 + "\\a.mac", new_mac);

    fill_leaving(300 * 1024);
    RunResult r = run_agreeing(v4 + "\\SETUP.EXE");
    EXPECT_TRUE(showed(r, macro_ + "\\a.mac" + kCopyFailed)) << r.transcript();
    EXPECT_FALSE(showed(r, kComplete)) << r.transcript();
    EXPECT_TRUE(read_file(macro_ + "\\a.mac") == old_mac) << "the old version's file is damaged";
    EXPECT_FALSE(file_exists(macro_ + "\\~ZMSCOPY.TMP"));
    EXPECT_EQ(value_of("MacroVersion"), "3");

    empty_filler();
    r = run_agreeing(v4 + "\\SETUP.EXE");
    EXPECT_TRUE(showed(r, kComplete)) << r.transcript();
    EXPECT_TRUE(read_file(macro_ + "\\a.mac") == new_mac);
}

// Room for the macro, not for the program copy: a failed install that says
// so, with no partial copy and the menu as it was.
TEST_F(FullDisk, ProgramCopyThatDoesNotFitIsAFailedInstall) {
    std::string pkg = write_package("pkg", zms("3"));
    write_file(pkg + "\\a.mac", "macro a");
    fill_leaving(4 * kPage);
    RunResult r = run_agreeing(pkg + "\\SETUP.EXE");
    EXPECT_TRUE(showed(r, macro_ + "\\SETUP.EXE" + kUninstallCopyFailed)) << r.transcript();
    EXPECT_FALSE(showed(r, kComplete)) << r.transcript();
    EXPECT_FALSE(file_exists(macro_ + "\\SETUP.EXE"));
    EXPECT_FALSE(file_exists(macro_ + "\\~ZMSCOPY.TMP"));
    RegValue v;
    EXPECT_FALSE(read_value(HKEY_CURRENT_USER, kAssignKey, "Amacro", v));
    EXPECT_EQ(value_of("MacroVersion"), "<none>");
}

// A package file just under one allocation unit: the counter's line takes
// it over, and the disk has no further unit to give. The copy must not be
// cut short, and the run must not end as a success.
TEST_F(FullDisk, CounterThatDoesNotFitLeavesNoDamagedCopy) {
    std::string text = zms("3", "[UnInstall Files]\r\nFileName1=last.txt\r\n");
    text.insert(text.find("[Install Macros]"), std::string(kPage - 10 - text.size(), ';') + "\r\n");
    ASSERT_LE(text.size(), kPage);
    std::string pkg = write_package("pkg", text);
    write_file(pkg + "\\a.mac", "macro a");
    std::string exe = read_file(pkg + "\\SETUP.EXE");
    fill_leaving((1 + pages(exe.size()) + 1) * kPage);
    RunResult r = run_agreeing(pkg + "\\SETUP.EXE");
    EXPECT_FALSE(showed(r, kComplete)) << r.transcript();
    EXPECT_FALSE(file_exists(macro_ + "\\~ZMSCOPY.TMP"));
    if (file_exists(macro_ + "\\SETUP.ZMS")) {
        std::string copy = read_file(macro_ + "\\SETUP.ZMS");
        EXPECT_NE(copy.find("FileName1=last.txt"), std::string::npos)
            << "the copy lost its end: " << copy.size() << " bytes";
    }
}

}  // namespace
}  // namespace e2e
