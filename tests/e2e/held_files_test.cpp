// A file another program holds open for a moment (a scanner, an indexer, a
// sync client, the editor): the update waits for it a little, and when it is
// held longer, says that it is in use and by whom it may be held, and leaves
// the old file as it was. The test holds the target with a handle that
// shares nothing, as such programs do.
#include "resources/resource_ids.h"
#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

const std::string kInUse =
    "\n\nﾌｧｲﾙのｺﾋﾟｰに失敗しました。このﾌｧｲﾙ (またはそのｺﾋﾟｰ) を他のﾌﾟﾛｸﾞﾗﾑが使用中です。\n"
    "Zentropeや、ﾌｧｲﾙの同期・ｳｲﾙｽ検査などのﾌﾟﾛｸﾞﾗﾑを終了してから、もう一度ｾｯﾄｱｯﾌﾟしてください。\n"
    "ｾｯﾄｱｯﾌﾟを中断します。";

const std::string kCopyInUse =
    "\n\nｱﾝｲﾝｽﾄｰﾙ用のﾌｧｲﾙを他のﾌﾟﾛｸﾞﾗﾑが使用中のため、作成できませんでした。このままではｱﾝｲﾝｽﾄｰﾙできません。\n"
    "Zentropeや、ﾌｧｲﾙの同期・ｳｲﾙｽ検査などのﾌﾟﾛｸﾞﾗﾑを終了してから、もう一度ｾｯﾄｱｯﾌﾟしてください。\n\n"
    "ｾｯﾄｱｯﾌﾟを中断します。";

std::string zms(const std::string& version) {
    return "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=ﾎｰﾙﾄﾞ\r\n"
           "InternalName=HoldPack\r\nMacroVersion=" + version + "\r\n"
           "[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1=A\r\n"
           "[Group]\r\nInstallToMainGroup=yes\r\n";
}

// The target's handle, closed by a timer of the system's pool (or at once).
class HeldFile {
public:
    explicit HeldFile(const std::string& path)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~HeldFile() {
        if (timer_) DeleteTimerQueueTimer(nullptr, timer_, INVALID_HANDLE_VALUE);
        release();
    }
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
    void release_after(DWORD ms) {
        CreateTimerQueueTimer(&timer_, nullptr, on_timer, this, ms, 0, WT_EXECUTEONLYONCE);
    }
    void release() {
        HANDLE h = InterlockedExchangePointer(&handle_, INVALID_HANDLE_VALUE);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }

private:
    static VOID CALLBACK on_timer(PVOID self, BOOLEAN) { static_cast<HeldFile*>(self)->release(); }
    HANDLE handle_;
    HANDLE timer_ = nullptr;
};

class HeldFiles : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        install_standard_editor();
        target_ = editor_ + "\\MACRO\\a.mac";
        std::string first = write_package("v1", zms("1"));
        write_file(first + "\\a.mac", "old");
        RunResult r = run_agreeing(first + "\\SETUP.EXE");
        ASSERT_EQ(read_file(target_), "old") << r.transcript();
        update_ = write_package("v2", zms("2"));
        write_file(update_ + "\\a.mac", "new macro");
    }

    std::uint32_t recorded_version() const {
        RegValue v;
        if (!read_value(HKEY_CURRENT_USER, std::string(kRecordsKey) + "\\HoldPack", "MacroVersion", v) ||
            v.data.size() != 4)
            return 0;
        return std::uint8_t(v.data[0]);
    }

    std::string target_;
    std::string update_;
};

// Held for a second after the user agrees to replace it: the update waits
// and completes. The question meanwhile reads the held file's size.
TEST_F(HeldFiles, ATargetHeldForAMomentIsWaitedFor) {
    HeldFile held(target_);
    ASSERT_TRUE(held.held());
    std::string old_info;
    RunOptions o;
    o.program = update_ + "\\SETUP.EXE";
    o.working_folder = update_;
    RunResult r = run_program(o, [&](const Shown& s, int index) {
        if (s.kind == Kind::overwrite) {
            old_info = s.controls.at(IDC_OVERWRITE_OLD_INFO);
            held.release_after(1000);
            return click(IDYES);
        }
        return agree_to_everything(s, index);
    });
    EXPECT_EQ(old_info.rfind("ｻｲｽﾞ : 3 Byte\n更新日時 : ", 0), 0u) << to_utf8(old_info);
    ASSERT_FALSE(r.shown.empty());
    EXPECT_EQ(r.shown.back().kind, Kind::setup_notice) << r.transcript();
    EXPECT_EQ(read_file(target_), "new macro");
    EXPECT_EQ(recorded_version(), 2u);
}

// Held for longer than the wait (released once the message is up, ten
// seconds at the latest): the message names the file in use and whom to
// close, and the old file stays as it was.
TEST_F(HeldFiles, ATargetHeldLongerIsNamedAsInUseAndKept) {
    HeldFile held(target_);
    ASSERT_TRUE(held.held());
    DWORD agreed = 0, failed = 0;
    RunOptions o;
    o.program = update_ + "\\SETUP.EXE";
    o.working_folder = update_;
    RunResult r = run_program(o, [&](const Shown& s, int index) {
        if (s.kind == Kind::overwrite) {
            held.release_after(10000);
            agreed = GetTickCount();
            return click(IDYES);
        }
        if (s.kind == Kind::box && s.icon == BoxIcon::warning && failed == 0) {
            failed = GetTickCount();
            held.release();
        }
        return agree_to_everything(s, index);
    });
    ASSERT_FALSE(r.shown.empty());
    expect_box(r.shown.back(), target_ + kInUse, BoxIcon::warning);
    ASSERT_NE(failed, 0u) << r.transcript();
    EXPECT_GE(failed - agreed, 1500u) << "given up without waiting";
    EXPECT_LT(failed - agreed, 10000u) << "waited until the file was free";
    EXPECT_EQ(read_file(target_), "old");
    EXPECT_EQ(recorded_version(), 1u);
}

// The program copy left for the uninstall, held the same way: the update
// says that it is in use, not that the disk may be full.
TEST_F(HeldFiles, AProgramCopyHeldLongerIsNamedAsInUse) {
    const std::string copy = editor_ + "\\MACRO\\SETUP.EXE";
    HeldFile held(copy);
    ASSERT_TRUE(held.held());
    held.release_after(10000);
    RunOptions o;
    o.program = update_ + "\\SETUP.EXE";
    o.working_folder = update_;
    RunResult r = run_program(o, [&](const Shown& s, int index) {
        if (s.kind == Kind::box && s.icon == BoxIcon::warning) held.release();
        return agree_to_everything(s, index);
    });
    ASSERT_FALSE(r.shown.empty());
    expect_box(r.shown.back(), copy + kCopyInUse, BoxIcon::warning);
    EXPECT_EQ(recorded_version(), 1u);
}

}  // namespace
}  // namespace e2e
