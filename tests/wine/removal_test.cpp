// Removing a package's files and folders, against the real file system and
// profile functions: which files and folders are left afterwards.
//
// Narrow literals become code page 932 (-fexec-charset), as in the program.

#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "package/entry_paths.h"
#include "package/package.h"
#include "tests/common/called_from.h"
#include "transfer/removal.h"

namespace {

using Paths = std::set<std::string>;

// A scratch tree per test: <temp>\removal_test\<test>\Zen is the editor
// folder and Zen\MACRO the macro folder. Paths in the cases are relative to
// the scratch root; a folder is written with a trailing backslash.
class Removal : public testing::Test {
protected:
    // Runs before the test body and again between the cases of a table, so it must leave the same
    // starting tree whatever came before. GetTempPathA returns a path that ends in a backslash,
    // which is why "removal_test\\" can be appended directly.
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        root_ = std::string(temp) + "removal_test\\" +
                testing::UnitTest::GetInstance()->current_test_info()->name() + "\\";
        // A run that was broken off leaves its tree behind, and remaining() would then report
        // those files as results of this test.
        wipe(root_);
        make("Zen\\MACRO\\");
        // Only the path is set here; the file itself appears with write_copy(). A test may point
        // copy_ elsewhere after SetUp, and the next SetUp puts it back.
        copy_ = at("Zen\\MACRO\\SETUP.ZMS");
    }
    void TearDown() override { wipe(root_); }

    std::string at(const std::string& relative) const { return root_ + relative; }
    std::string editor() const { return at("Zen"); }
    std::string macros() const { return at("Zen\\MACRO"); }
    // Held here, as the pass holds the folders it expands with.
    const setup::FolderSources& folders() {
        // The strings are kept in members because c_str() of the temporaries that editor() and
        // macros() return would dangle as soon as this function is left.
        editor_ = editor();
        macros_ = macros();
        folders_ = setup::system_folder_sources(editor_.c_str(), macros_.c_str());
        return folders_;
    }
    // These back the pointers passed to system_folder_sources(), so they must not change while a
    // result of folders() is in use.
    std::string editor_, macros_;
    setup::FolderSources folders_{};

    // Creates a file, or a folder for a trailing backslash, with its parents.
    void make(const std::string& relative, Caller where = Caller::current()) const {
        // A failed ASSERT below returns from this helper only, and the calling test goes on.
        const CalledFrom called_from(where);
        std::string path = at(relative);
        // Starts behind the drive prefix, the three characters of "C:\\", and creates the folder
        // that ends at each later backslash, outermost first. Folders that exist already make
        // CreateDirectoryA fail, which is ignored.
        for (std::size_t i = 3; i < path.size(); ++i) {
            // In code page 932 the second byte of a character can be 0x5C, the backslash. "ソ" is
            // 83 5C: without this skip, Sample\\ソ.mac would be split in the middle of the
            // character and a folder named by half of it would be created.
            if (IsDBCSLeadByteEx(932, BYTE(path[i]))) {
                ++i;
                continue;
            }
            if (path[i] == '\\') CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
        }
        // For a folder the loop has done all the work, since its last step cut the path at the
        // trailing backslash.
        if (path.back() == '\\') return;
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << relative;
        DWORD written;
        WriteFile(h, "x", 1, &written, nullptr);
        CloseHandle(h);
    }
    void make_all(const std::vector<std::string>& relatives,
                  Caller where = Caller::current()) const {
        // Hands on its own caller, so that a failure is tied to the test's line and not to this
        // loop.
        for (const auto& r : relatives) make(r, where);
    }

    // Writes the package file as raw bytes, replacing what was there. The folder of copy_ must
    // exist already, because CreateFileA does not create parents.
    void write_copy(const std::string& text, Caller where = Caller::current()) const {
        const CalledFrom called_from(where);
        HANDLE h = CreateFileA(copy_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written;
        WriteFile(h, text.data(), DWORD(text.size()), &written, nullptr);
        CloseHandle(h);
        // The profile functions may hold an earlier version of the file.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, copy_.c_str());
    }

    // Every file and folder below the root, relative to it.
    Paths remaining() const {
        // The result is a set, so the order in which the file system lists names has no influence
        // on comparisons. A folder keeps its trailing backslash and therefore can't be mistaken
        // for a file of the same name.
        Paths out;
        collect(root_, out);
        return out;
    }

    // Ends in a backslash; at() and collect() both depend on that when they join and cut paths.
    std::string root_;
    std::string copy_;

private:
    // Depth-first listing. The folder passed in must end in a backslash, since the search pattern
    // is made by appending "*".
    void collect(const std::string& folder, Paths& out) const {
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((folder + "*").c_str(), &found);
        // A folder that can't be searched adds nothing, so a missing root gives an empty set.
        if (h == INVALID_HANDLE_VALUE) return;
        do {
            std::string name = found.cFileName;
            // Following these two entries would recurse without end.
            if (name == "." || name == "..") continue;
            std::string path = folder + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                // Cutting off root_.size() characters leaves a path such as Zen\\MACRO\\, the form
                // used in the tables.
                out.insert(path.substr(root_.size()) + "\\");
                collect(path + "\\", out);
            } else {
                out.insert(path.substr(root_.size()));
            }
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }

    // Empties the folder from the inside out, because RemoveDirectoryA only removes empty folders.
    // Errors are ignored: for a folder that doesn't exist both the search and the removal fail,
    // and nothing else happens.
    static void wipe(const std::string& folder) {
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((folder + "*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::string name = found.cFileName;
                if (name == "." || name == "..") continue;
                std::string path = folder + name;
                // DeleteFileA refuses read-only files, and one case marks ro.mac read-only;
                // without the reset that file would survive into the next case.
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    wipe(path + "\\");
                else
                    DeleteFileA(path.c_str());
            } while (FindNextFileA(h, &found));
            // The open search holds the folder, so it has to be closed before the folder can be
            // removed.
            FindClose(h);
        }
        RemoveDirectoryA(folder.c_str());
    }
};

// The two folders that SetUp creates and that are expected to survive in the table cases.
const std::string kFolders[] = {"Zen\\", "Zen\\MACRO\\"};

// Builds a full expected tree from just the names that differ: the standing folders, the package
// file at its usual place, and the files given. It doesn't fit a test that moves copy_, so the
// last test spells out its whole set.
Paths with_folders(std::initializer_list<std::string> files) {
    Paths out(std::begin(kFolders), std::end(kFolders));
    out.insert("Zen\\MACRO\\SETUP.ZMS");
    out.insert(files.begin(), files.end());
    return out;
}

TEST_F(Removal, SectionWalksDeleteListedFilesAndEndWhereTheListEnds) {
    // Long enough that a path containing it exceeds MAX_PATH (260) by itself.
    const std::string long_folder(500, 'x');
    struct Case {
        const char* what;
        std::string entries;
        std::vector<std::string> files;
        // The number of entries walked before the end of the list, whether or not their files were
        // deleted. With a.mac, a kept b.mac and c.mac it is 3 although two files go; with an empty
        // FileName2 it is 1.
        int stopped_at;
        Paths left;
    } cases[] = {
        {"no entries", "", {"Zen\\MACRO\\a.mac"}, 0, with_folders({"Zen\\MACRO\\a.mac"})},
        {"a kept entry between two deleted ones",
         "FileName1=a.mac\r\nFileName2=b.mac\r\nUnInstallOption2=1\r\nFileName3=c.mac\r\n",
         {"Zen\\MACRO\\a.mac", "Zen\\MACRO\\b.mac", "Zen\\MACRO\\c.mac"},
         3,
         with_folders({"Zen\\MACRO\\b.mac"})},
        {"a missing name ends it, even with later entries",
         "FileName1=a.mac\r\nFileName2=\r\nFileName3=c.mac\r\n",
         {"Zen\\MACRO\\a.mac", "Zen\\MACRO\\c.mac"},
         1,
         with_folders({"Zen\\MACRO\\c.mac"})},
        {"targets through tokens, below the macro folder, or named by the path",
         "FileName1=sub\\a.mac\r\nFileName2=b.txt\r\nPath2=\\zentropedir\\\r\n"
         "FileName3=c.txt\r\nPath3=\\macrodir\\Sample\\\r\nFileName4=d.txt\r\n"
         "Path4=\\zentropedir\\renamed.txt\r\nFileName5=ソ\\ソ.mac\r\nPath5=Sample\\\r\n",
         {"Zen\\MACRO\\a.mac", "Zen\\MACRO\\sub\\a.mac", "Zen\\b.txt", "Zen\\MACRO\\Sample\\c.txt",
          "Zen\\d.txt", "Zen\\renamed.txt", "Zen\\MACRO\\Sample\\ソ.mac"},
         5,
         with_folders({"Zen\\MACRO\\sub\\", "Zen\\MACRO\\sub\\a.mac", "Zen\\d.txt",
                       "Zen\\MACRO\\Sample\\"})},
        {"missing and read-only files are passed over",
         "FileName1=missing.mac\r\nFileName2=ro.mac\r\nFileName3=c.mac\r\n",
         {"Zen\\MACRO\\ro.mac", "Zen\\MACRO\\c.mac"},
         3,
         with_folders({"Zen\\MACRO\\ro.mac"})},
        {"paths that do not fit are passed over",
         "FileName1=abcdefghij.mac\r\nPath1=\\macrodir\\" + long_folder +
             "\\\r\n"
             "FileName2=b.mac\r\nPath2=\\zentropedir\\" +
             long_folder + "\r\nFileName3=c.mac\r\n",
         {"Zen\\MACRO\\abcdefghij.mac", "Zen\\MACRO\\b.mac", "Zen\\MACRO\\c.mac"},
         3,
         with_folders({"Zen\\MACRO\\abcdefghij.mac", "Zen\\MACRO\\b.mac"})},
        // Cut to the buffer's 259 bytes, the names would end in notes.txt and
        // in 17 "n" (the cut falls inside あ): files the package never named.
        {"names cut by their buffer are passed over",
         "FileName1=" + std::string(249, 'a') + "\\notes.txt.orig\r\nFileName2=" +
             std::string(240, 'b') + "\\" + std::string(17, 'n') +
             "\x82\xA0\r\nFileName3=c.mac\r\n",
         {"Zen\\MACRO\\notes.txt", "Zen\\MACRO\\" + std::string(17, 'n'), "Zen\\MACRO\\c.mac"},
         3,
         with_folders({"Zen\\MACRO\\notes.txt", "Zen\\MACRO\\" + std::string(17, 'n')})},
    };
    // The same walk for every section that lists files.
    for (const char* section : {setup::kSectionInstallMacros, setup::kSectionInstallFiles,
                                setup::kSectionUninstallFiles}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(section) + ": " + c.what);
            // The framework builds the fixture once per test, not per case, so each case rebuilds
            // the tree by hand; otherwise the leftovers of one case would show up in the next.
            TearDown();
            SetUp();
            make_all(c.files);
            // Runs for each case; where ro.mac wasn't created the call fails and changes nothing.
            SetFileAttributesA(at("Zen\\MACRO\\ro.mac").c_str(), FILE_ATTRIBUTE_READONLY);
            // The [Other] section follows directly to show that a walk stays in its own section.
            // In the case with an empty FileName2, c.mac would be deleted if the walk took
            // FileName2 from [Other].
            write_copy(std::string("[") + section + "]\r\n" + c.entries +
                       "[Other]\r\nFileName1=x.mac\r\nFileName2=c.mac\r\n");
            EXPECT_EQ(setup::delete_section_files(setup::Package(copy_.c_str()), section,
                                                  folders()),
                      c.stopped_at);
            EXPECT_EQ(remaining(), c.left);
        }
    }
}

// The install copies at most ten entries of [Install Macros] and [Install
// Files], up to the first missing FileName: their walks go no further, so a
// file the install never put there (the user's own, of the same name) stays.
// [UnInstall Files] lists what the install did not copy and has no such end.
TEST_F(Removal, InstallSectionsWalkOnlyWhatTheInstallCopied) {
    // Each case carries two expectations for the same entries: one for the two install sections,
    // one for [UnInstall Files].
    struct Case {
        const char* what;
        std::string entries;
        std::vector<std::string> files;
        // First case: entry 2 has an option but no name, so the install sections stop after 1.
        // [UnInstall Files] counts entries 2 and 4 as kept, deletes c.mac and e.mac, and stops
        // after 5 because entry 6 has neither name nor option; g.mac stays.
        int installed_stop;
        Paths installed_left;
        int uninstall_files_stop;
        Paths uninstall_files_left;
    } cases[] = {
        {"a kept entry without a name",
         "FileName1=a.mac\r\nUnInstallOption2=7\r\nFileName3=c.mac\r\nUnInstallOption4=-1\r\n"
         "FileName5=e.mac\r\nFileName7=g.mac\r\n",
         {"Zen\\MACRO\\a.mac", "Zen\\MACRO\\c.mac", "Zen\\MACRO\\e.mac", "Zen\\MACRO\\g.mac"},
         1,
         with_folders({"Zen\\MACRO\\c.mac", "Zen\\MACRO\\e.mac", "Zen\\MACRO\\g.mac"}),
         5,
         with_folders({"Zen\\MACRO\\g.mac"})},
        {"entries past the tenth",
         [] {
             // Entries 1 to 10 name m1.mac to m10.mac, and option 10 keeps the last of them. Only
             // some of these files are created; the rest are missing and passed over. An install
             // section ends at 10, while [UnInstall Files] walks on to 12 and takes user.mac and
             // m12.mac too.
             std::string s;
             for (int n = 1; n <= 10; ++n)
                 s += "FileName" + std::to_string(n) + "=m" + std::to_string(n) + ".mac\r\n";
             return s + "UnInstallOption10=1\r\nFileName11=user.mac\r\nFileName12=m12.mac\r\n";
         }(),
         {"Zen\\MACRO\\m1.mac", "Zen\\MACRO\\m9.mac", "Zen\\MACRO\\m10.mac",
          "Zen\\MACRO\\user.mac", "Zen\\MACRO\\m12.mac"},
         10,
         with_folders({"Zen\\MACRO\\m10.mac", "Zen\\MACRO\\user.mac", "Zen\\MACRO\\m12.mac"}),
         12,
         with_folders({"Zen\\MACRO\\m10.mac"})},
    };
    for (const char* section : {setup::kSectionInstallMacros, setup::kSectionInstallFiles,
                                setup::kSectionUninstallFiles}) {
        // Compared as std::string, so that the text decides and not the address of the constant.
        bool installed = std::string(section) != setup::kSectionUninstallFiles;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(section) + ": " + c.what);
            TearDown();
            SetUp();
            make_all(c.files);
            write_copy(std::string("[") + section + "]\r\n" + c.entries);
            EXPECT_EQ(setup::delete_section_files(setup::Package(copy_.c_str()), section,
                                                  folders()),
                      installed ? c.installed_stop : c.uninstall_files_stop);
            EXPECT_EQ(remaining(), installed ? c.installed_left : c.uninstall_files_left);
        }
    }
}

TEST_F(Removal, MadeFoldersGoLastFirstWhenEmpty) {
    // Grows by one level per round, and each level is listed under its own key, outer folders
    // before inner ones. Removing in listed order would fail at D1, which still holds D2, so only
    // a walk from the last key back clears the whole chain.
    std::string deep = "Zen\\MACRO\\";
    std::string chain;
    for (int k = 1; k <= 12; ++k) {
        deep += "D" + std::to_string(k) + "\\";
        // "Zen\\MACRO\\" is 10 characters; taking size - 11 characters from there also drops the
        // trailing backslash. For k = 1 the path has 13 characters, so 2 are taken and the line
        // reads 1=\\macrodir\\D1.
        chain += std::to_string(k) + "=\\macrodir\\" + deep.substr(10, deep.size() - 11) + "\r\n";
    }
    struct Case {
        const char* what;
        std::string list;
        std::vector<std::string> made;
        Paths left;
    } cases[] = {
        {"a missing key ends the list",
         "1=\\macrodir\\One\r\n3=\\macrodir\\Three\r\n",
         {"Zen\\MACRO\\One\\", "Zen\\MACRO\\Three\\"},
         with_folders({"Zen\\MACRO\\Three\\"})},
        {"twelve nested folders, the inner ones first", chain, {deep}, with_folders({})},
        {"a folder that holds anything stays; tokens expand",
         "1=\\macrodir\\Full\r\n2=\\zentropedir\\Extra\r\n3=Plain\r\n",
         {"Zen\\MACRO\\Full\\keep.txt", "Zen\\Extra\\", "Zen\\MACRO\\Plain\\"},
         with_folders({"Zen\\MACRO\\Full\\", "Zen\\MACRO\\Full\\keep.txt"})},
        {"a folder that does not fit is passed over",
         "1=\\macrodir\\Fine\r\n2=\\macrodir\\" + std::string(515, 'y') + "\r\n",
         {"Zen\\MACRO\\Fine\\"},
         with_folders({})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        make_all(c.made);
        write_copy("[Make Directory]\r\n" + c.list);
        // Returns nothing to compare, so the tree left behind is the whole result.
        setup::remove_made_folders(setup::Package(copy_.c_str()), folders());
        EXPECT_EQ(remaining(), c.left);
    }
}

TEST_F(Removal, PackageRemovalReadsEveryListBeforeDeletingTheCopy) {
    // The package file copy and the program copy sit in a listed folder.
    copy_ = at("Zen\\MACRO\\Sample\\SETUP.ZMS");
    // Must come before write_copy(), since creating these files also creates the Sample folder
    // that the package file goes into.
    make_all({"Zen\\MACRO\\Sample\\SETUP.EXE", "Zen\\MACRO\\a.mac", "Zen\\MACRO\\Sample\\b.mac",
              "Zen\\MACRO\\Sample\\readme.txt", "Zen\\tool.ini", "Zen\\MACRO\\Sample\\sample.log",
              "Zen\\MACRO\\Sample\\Data\\data.txt", "Zen\\MACRO\\Empty\\", "Zen\\MACRO\\user.mac"});
    // b.mac is kept by its option, so Sample can't become empty and has to stay, although it is
    // listed as a made folder. Data becomes empty once data.txt is gone, and being listed after
    // Sample it is tried first.
    write_copy(
        "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nMacroVersion=1\r\nInstalledUsers=0\r\n"
        "[Install Macros]\r\nFileName1=a.mac\r\nFileName2=b.mac\r\nPath2=\\macrodir\\Sample\\\r\n"
        "UnInstallOption2=1\r\n"
        "[Install Files]\r\nFileName1=readme.txt\r\nPath1=\\macrodir\\Sample\\\r\n"
        "FileName2=tool.ini\r\nPath2=\\zentropedir\\\r\n"
        "[UnInstall Files]\r\nFileName1=sample.log\r\nPath1=\\macrodir\\Sample\\\r\n"
        "FileName2=data.txt\r\nPath2=\\macrodir\\Sample\\Data\\\r\n"
        "[Make Directory]\r\n1=\\macrodir\\Sample\r\n2=\\macrodir\\Sample\\Data\r\n"
        "3=\\macrodir\\Empty\r\n");
    // Taken after the package file is written, so the snapshot includes it.
    Paths untouched = remaining();

    // Without a readable copy nothing is deleted.
    std::string missing = at("Zen\\MACRO\\Other\\SETUP.ZMS");
    setup::remove_package_files(setup::Package(missing.c_str()), folders());
    EXPECT_EQ(remaining(), untouched);

    // The lists are stored in the very file that is removed. If it were deleted before [Make
    // Directory] was read, the folders Data and Empty would be left over and the comparison would
    // fail.
    setup::remove_package_files(setup::Package(copy_.c_str()), folders());
    EXPECT_EQ(remaining(),
              (Paths{"Zen\\", "Zen\\MACRO\\", "Zen\\MACRO\\user.mac", "Zen\\MACRO\\Sample\\",
                     "Zen\\MACRO\\Sample\\SETUP.EXE", "Zen\\MACRO\\Sample\\b.mac"}));
}

}  // namespace
