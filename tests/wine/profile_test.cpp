// The profile wrapper against the real private-profile functions: what a
// value cut by its buffer leaves in a buffer that held something before.
//
// Narrow literals become code page 932 (-fexec-charset), as in the program.
#include "platform/profile.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Profile, ACutValueEndsAtItsLastWholeCharacter) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string file = std::string(temp) + "profile_test.ini";
    const std::string a = "\x82\xA0";  // あ
    struct { const char* key; std::string value; std::size_t size; std::string read; } cases[] = {
        // The group name and the title of the faults that were seen.
        {"GroupName", std::string(29, 'G') + a, 31, std::string(29, 'G')},
        {"MacroTitle", std::string(254, 't') + a, 256, std::string(254, 't')},
        {"Whole", std::string(28, 'w') + a, 31, std::string(28, 'w') + a},
        {"Single", std::string(40, 's'), 31, std::string(30, 's')},
        {"Mixed", a + a + "x" + a, 7, a + a + "x"},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(WritePrivateProfileStringA("S", c.key, c.value.c_str(), file.c_str()));
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        char out[300];
        std::string(sizeof out, '@').copy(out, sizeof out);  // what an earlier use left
        unsigned n = platform::get_private_profile_string("S", c.key, "", out, c.size, file.c_str());
        EXPECT_EQ(std::string(out), c.read);
        // A value that filled its buffer says so, cut or not.
        EXPECT_EQ(n == c.size - 1, c.value.size() >= c.size - 1) << n;
    }
    DeleteFileA(file.c_str());
}

}  // namespace
