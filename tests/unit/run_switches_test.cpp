#include "base/run_switches.h"

#include <gtest/gtest.h>

#include <cstring>

namespace setup {
namespace {

TEST(RunSwitches, AreReadInAnyCaseAndOrderAndTheRestIsThePath) {
    struct Case {
        const char* parameter;
        const char* path;
        bool quiet, keep_files, uninstall;
        OverwriteSwitch overwrite;
        const char* log;
    } cases[] = {
        // Without a switch the text stays as it is, quotes and blanks too.
        {"D:\\My Pack\\SETUP.ZMS ", "D:\\My Pack\\SETUP.ZMS ", false, false, false,
         OverwriteSwitch::rule, ""},
        {"\"D:\\PKG\\SETUP.ZMS\"", "\"D:\\PKG\\SETUP.ZMS\"", false, false, false,
         OverwriteSwitch::rule, ""},
        {"", "", false, false, false, OverwriteSwitch::rule, ""},
        {"/quiet", "", true, false, false, OverwriteSwitch::rule, ""},
        {"-QUIET D:\\My Pack\\SETUP.ZMS /Log:\"C:\\a b\\run.log\"", "D:\\My Pack\\SETUP.ZMS", true,
         false, false, OverwriteSwitch::rule, "C:\\a b\\run.log"},
        {"D:\\PKG\\SETUP.ZMS /overwrite:YES -keepfiles", "D:\\PKG\\SETUP.ZMS", false, true, false,
         OverwriteSwitch::yes, ""},
        {"/Uninstall /quiet /overwrite:no", "", true, false, true, OverwriteSwitch::no, ""},
        // A dash inside a word is part of the path.
        {"/quiet D:\\set-up\\SETUP.ZMS", "D:\\set-up\\SETUP.ZMS", true, false, false,
         OverwriteSwitch::rule, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        RunSwitches s;
        EXPECT_STREQ(read_run_switches(c.parameter, s), c.path);
        EXPECT_FALSE(s.refused);
        EXPECT_EQ(s.quiet, c.quiet);
        EXPECT_EQ(s.keep_files, c.keep_files);
        EXPECT_EQ(s.uninstall, c.uninstall);
        EXPECT_EQ(int(s.overwrite), int(c.overwrite));
        EXPECT_STREQ(s.log_path, c.log);
    }
}

TEST(RunSwitches, UnknownOrMalformedOnesRefuseTheParameter) {
    std::string long_log = "/log:" + std::string(kPathBuffer, 'x');
    for (const char* parameter :
         {"/silent", "/quiet /q", "-log:", "/log", "/overwrite:maybe", "/overwrite", "/quiet:yes",
          "D:\\My /quiet Pack\\SETUP.ZMS", long_log.c_str()}) {
        RunSwitches s;
        read_run_switches(parameter, s);
        EXPECT_TRUE(s.refused) << parameter;
    }
}

}  // namespace
}  // namespace setup
