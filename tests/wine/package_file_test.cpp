// The package file's InstalledUsers counter, kept in the copy of the
// package description file, against the real profile functions.
//
// Narrow literals become code page 932 (-fexec-charset), as in the program.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "package/package.h"
#include "tests/common/called_from.h"

namespace {

class InstalledUsers : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
        folder_ = std::string(temp) + "installed_users_test";
        clean();
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
        copy_ = folder_ + "\\SETUP.ZMS";
    }
    void TearDown() override { clean(); }
    void clean() {
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);
        DeleteFileA((folder_ + "\\SETUP.ZMS").c_str());
        RemoveDirectoryA(folder_.c_str());
    }
    void write_copy(const std::string& text) {
        std::ofstream(copy_, std::ios::binary) << text;
    }
    // The file's non-empty lines, read from the disk, without line ends.
    std::vector<std::string> lines(Caller where = Caller::current()) {
        const CalledFrom called_from(where);
        std::ifstream in(copy_, std::ios::binary);
        EXPECT_TRUE(in) << "no file " << copy_;
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) out.push_back(line);
        }
        return out;
    }
    std::string folder_;
    std::string copy_;
};

const std::string kShipped =
    "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nInternalName=Sample\r\n"
    "[Install Macros]\r\nFileName1=a.mac\r\n";

TEST_F(InstalledUsers, ReadsTheDecimalCountWithZeroForAMissingKeyOrFile) {
    struct Case {
        const char* what;
        std::optional<std::string> file;
        std::uint32_t expected;
    } cases[] = {
        {"no file", {}, 0},
        {"no key", kShipped, 0},
        {"a count", "[Zentrope Macro Setup]\r\nInstalledUsers=2\r\n", 2},
        {"key in another section", "[Install Macros]\r\nInstalledUsers=5\r\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileA(copy_.c_str());
        if (c.file) write_copy(*c.file);
        EXPECT_EQ(setup::Package(copy_.c_str()).read_installed_users(), c.expected);
    }
}

TEST_F(InstalledUsers, WritesTheCountAsDecimalTextOverWhateverTheCopyHeld) {
    using Lines = std::vector<std::string>;
    const Lines shipped_keys = {"[Zentrope Macro Setup]", "SetupVersion=30", "InternalName=Sample"};
    const Lines macros = {"[Install Macros]", "FileName1=a.mac"};
    auto with = [&](const std::string& counter) {
        Lines out = shipped_keys;
        out.push_back(counter);
        out.insert(out.end(), macros.begin(), macros.end());
        return out;
    };
    struct Case {
        const char* what;
        std::optional<std::string> file;
        std::uint32_t count;
        Lines expected;
    } cases[] = {
        {"shipped value replaced", "[Zentrope Macro Setup]\r\nSetupVersion=30\r\n"
                                   "InternalName=Sample\r\nInstalledUsers=7\r\n"
                                   "[Install Macros]\r\nFileName1=a.mac\r\n",
         1, with("InstalledUsers=1")},
        {"key added", kShipped, 2, with("InstalledUsers=2")},
        {"zero", kShipped, 0, with("InstalledUsers=0")},
        {"unsigned", kShipped, 4294967295u, with("InstalledUsers=4294967295")},
        {"no copy yet", {}, 1, {"[Zentrope Macro Setup]", "InstalledUsers=1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileA(copy_.c_str());
        if (c.file) write_copy(*c.file);
        setup::Package(copy_.c_str()).write_installed_users(c.count);
        EXPECT_EQ(lines(), c.expected);
    }
    EXPECT_EQ(setup::Package(copy_.c_str()).read_installed_users(), 1u);
}

TEST_F(InstalledUsers, AChangeMadeToTheCopySinceItWasReadIsKept) {
    write_copy("[Zentrope Macro Setup]\r\nInstalledUsers=1\r\n");
    ASSERT_EQ(setup::Package(copy_.c_str()).read_installed_users(), 1u);
    // Another user's run counts up in the meantime, in a copy it replaced.
    write_copy("[Zentrope Macro Setup]\r\nInstalledUsers=2\r\nSetupVersion=30\r\n");
    setup::Package(copy_.c_str()).write_installed_users(3);
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"[Zentrope Macro Setup]", "InstalledUsers=3",
                                        "SetupVersion=30"}));
}

}  // namespace

// The users the counter counts, by SID: one list edited in memory, each
// change seen by the reads after it.
TEST(CountedUsers, NamesAreAddedOnceAndTakenOutWherever) {
    char users[setup::kCountedUsersBuffer] = "";
    EXPECT_FALSE(setup::names_counted_user(users, "S-1-5-21-1"));
    EXPECT_TRUE(setup::add_counted_user(users, "S-1-5-21-1"));
    EXPECT_TRUE(setup::add_counted_user(users, "S-1-5-21-1"));  // already named: once
    EXPECT_TRUE(setup::add_counted_user(users, "S-1-5-21-12"));
    EXPECT_TRUE(setup::add_counted_user(users, "S-1-5-21-123"));
    EXPECT_STREQ(users, "S-1-5-21-1,S-1-5-21-12,S-1-5-21-123");
    EXPECT_EQ(setup::count_named_users(users), 3u);
    // A name that begins another is not that one.
    EXPECT_FALSE(setup::names_counted_user(users, "S-1-5-21-1234"));
    EXPECT_FALSE(setup::names_counted_user(users, "S-1-5-21"));
    struct { const char* drop; const char* left; } cases[] = {
        {"S-1-5-21-12", "S-1-5-21-1,S-1-5-21-123"},  // the middle
        {"S-1-5-21-123", "S-1-5-21-1"},              // the last, its comma with it
        {"S-1-5-21-9", "S-1-5-21-1"},                // not named: nothing
        {"S-1-5-21-1", ""},
    };
    for (const auto& c : cases) {
        setup::drop_counted_user(users, c.drop);
        EXPECT_STREQ(users, c.left) << c.drop;
    }
    EXPECT_EQ(setup::count_named_users(users), 0u);
    // A name that would not fit is refused and the list stays.
    std::string full(setup::kCountedUsersBuffer - 4, 'S');
    setup::copy_text(users, full.c_str());
    EXPECT_FALSE(setup::add_counted_user(users, "S-1-5"));
    EXPECT_EQ(std::string(users), full);
}
