// The folder access service against the system: the write probe, and paths
// that must be named through the ANSI calls.
//
// Narrow literals become code page 932 (-fexec-charset), as in the program.
#include "platform/folder_access.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring temp_folder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"folder_access_test";
}

std::string ansi(const std::wstring& wide) {
    char out[520] = {};
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, out, sizeof out, nullptr, nullptr);
    return out;
}

// A name the code page holds is kept as it is (no short form of a Japanese
// name); one it cannot hold is named by its short form, which it always
// can; a path that has neither cannot be named.
TEST(FolderAccess, APathIsNamedAsItIsOrByItsShortForm) {
    const std::wstring base = temp_folder();
    CreateDirectoryW(base.c_str(), nullptr);
    struct Case {
        const wchar_t* name;
        bool make;
        enum { as_it_is, short_form, unnamed } expected;
    } cases[] = {
        {L"plain", true, Case::as_it_is},
        {L"\u65E5\u672C\u8A9E\u306E\u30D5\u30A9\u30EB\u30C0", true, Case::as_it_is},
        {L"Jos\u00E9", true, Case::short_form},
        {L"\uD55C\uAD6D\uC5B4", true, Case::short_form},
        {L"\U00020BB7", true, Case::short_form},
        {L"Jos\u00E9 missing", false, Case::unnamed},
    };
    for (const Case& c : cases) {
        std::wstring path = base + L"\\" + c.name;
        SCOPED_TRACE(ansi(path));
        if (c.make) {
            ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr) ||
                        GetLastError() == ERROR_ALREADY_EXISTS);
        }
        char out[520];
        platform::AnsiPath got = platform::ansi_path_of(path.c_str(), out, sizeof out);
        switch (c.expected) {
            case Case::as_it_is:
                EXPECT_EQ(got, platform::AnsiPath::ok);
                EXPECT_EQ(std::string(out), ansi(path));
                break;
            case Case::short_form: {
                EXPECT_EQ(got, platform::AnsiPath::ok);
                wchar_t short_form[MAX_PATH];
                ASSERT_NE(GetShortPathNameW(path.c_str(), short_form, MAX_PATH), 0u);
                EXPECT_EQ(std::string(out), ansi(short_form));
                EXPECT_EQ(GetFileAttributesA(out) & FILE_ATTRIBUTE_DIRECTORY,
                          DWORD(FILE_ATTRIBUTE_DIRECTORY))
                    << "the ANSI calls open it";
                break;
            }
            case Case::unnamed:
                EXPECT_EQ(got, platform::AnsiPath::not_in_code_page);
                EXPECT_STREQ(out, "");
                break;
        }
        RemoveDirectoryW(path.c_str());
    }
    RemoveDirectoryW(base.c_str());
}

// The probe leaves nothing behind; a folder that is not there takes nothing.
TEST(FolderAccess, TheWriteProbeLeavesNothingBehind) {
    const std::wstring base = temp_folder();
    CreateDirectoryW(base.c_str(), nullptr);
    std::string folder = ansi(base);
    EXPECT_TRUE(platform::can_create_file_in(folder.c_str()));
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*.TMP").c_str(), &found);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE) << found.cFileName;
    if (h != INVALID_HANDLE_VALUE) FindClose(h);
    EXPECT_FALSE(platform::can_create_file_in((folder + "\\not there").c_str()));
    RemoveDirectoryW(base.c_str());
}

// The user's application data folder, as the system names it.
TEST(FolderAccess, TheApplicationDataFolderIsTheSystems) {
    char out[520];
    ASSERT_EQ(platform::get_app_data_folder(out, sizeof out), platform::AnsiPath::ok);
    char expected[MAX_PATH];
    ASSERT_EQ(GetEnvironmentVariableA("APPDATA", expected, MAX_PATH) > 0, true);
    EXPECT_STREQ(out, expected);
}

}  // namespace
