// DLLs planted beside the program, as anyone can leave them in a download
// folder: a probe DLL under every name the program looks for in its own
// folder must never be loaded, from the start through install, update
// (with its overwrite questions), the launch at the end and the uninstall.
#include "tests/common/console_run.h"
#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

// Every DLL name that Wine's module trace (WINEDEBUG=+module,+loaddll)
// showed SETUP.EXE looking for during the life cycle below, when it still
// imported comctl32 and shell32.
const char* const kPlantedNames[] = {
    "advapi32.dll", "combase.dll", "comctl32.dll", "gdi32.dll",   "imm32.dll",
    "kernel32.dll", "kernelbase.dll", "msimg32.dll", "msvcrt.dll", "ntdll.dll",
    "ole32.dll",    "rpcrt4.dll",  "sechost.dll",  "shcore.dll",  "shell32.dll",
    "shlwapi.dll",  "ucrtbase.dll", "user32.dll",  "uxtheme.dll", "version.dll",
    "win32u.dll",   "winex11.drv", "zlib1.dll",
};

// Built beside SETUP.EXE; each copy appends its path to
// dll-probe-loads.txt in its folder when it is loaded.
std::string probe_dll() {
    const std::string& exe = rig_paths().setup_exe;
    return exe.substr(0, exe.rfind('\\')) + "\\dll_probe.dll";
}

void plant_probes(const std::string& folder, Caller where = Caller::current()) {
    const CalledFrom called_from(where);
    ASSERT_TRUE(file_exists(probe_dll())) << probe_dll();
    for (const char* name : kPlantedNames) copy_file(probe_dll(), folder + "\\" + name);
}

std::string probes_loaded(const std::string& folder) {
    return read_file(folder + "\\dll-probe-loads.txt");
}

std::string package(const std::string& version) {
    return "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=ﾌﾟﾛｰﾌﾞ\r\n"
           "InternalName=ProbePack\r\nMacroVersion=" + version +
           "\r\nUnInstallInfoPath=\\macrodir\\Probe\\\r\n"
           "[Install Macros]\r\nFileName1=probe.mac\r\nMacroTitle1=ﾌﾟﾛｰﾌﾞ\r\n"
           "[Install Files]\r\nFileName1=probe.txt\r\nPath1=\\macrodir\\Probe\\\r\n"
           "[Make Directory]\r\n1=\\macrodir\\Probe\r\n"
           "[Group]\r\nInstallToMainGroup=no\r\nGroupName=ﾌﾟﾛｰﾌﾞ\r\n"
           "[ShellExecute]\r\nFileName=\\macrodir\\tools\\recorder.exe\r\n";
}

class PlantedDll : public Scenario {};

TEST_F(PlantedDll, NoneIsLoadedThroughInstallUpdateAndUninstall) {
    install_editor_with_macro_folder(editor_ + "\\MACRO");
    make_folders(editor_ + "\\MACRO\\tools");
    copy_file(rig_paths().launch_recorder, editor_ + "\\MACRO\\tools\\recorder.exe");
    std::string v1 = write_package("v1", package("1"));
    std::string v2 = write_package("v2", package("2"));
    for (const auto& [folder, version] : {std::pair{v1, "1"}, std::pair{v2, "2"}}) {
        write_file(folder + "\\probe.mac", std::string("macro ") + version);
        write_file(folder + "\\probe.txt", std::string("text ") + version);
        plant_probes(folder);
    }
    const std::string info = editor_ + "\\MACRO\\Probe";

    RunResult r = run_agreeing(v1 + "\\SETUP.EXE");
    ASSERT_TRUE(file_exists(info + "\\SETUP.EXE")) << r.transcript();
    plant_probes(info);
    r = run_agreeing(v2 + "\\SETUP.EXE");
    EXPECT_EQ(read_file(info + "\\probe.txt"), "text 2") << r.transcript();
    r = run_agreeing(info + "\\SETUP.EXE");
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, std::string(kRecordsKey) + "\\ProbePack"))
        << r.transcript();

    for (const std::string& folder : {v1, v2, info}) EXPECT_EQ(probes_loaded(folder), "") << folder;
}

TEST_F(PlantedDll, NoneIsLoadedByTheChecker) {
    if (rig_paths().zmscheck.empty()) GTEST_SKIP() << "no --zmscheck given";
    std::string folder = write_package("pkg", package("1"));
    copy_file(rig_paths().zmscheck, folder + "\\ZMSCHECK.EXE");
    plant_probes(folder);
    ConsoleRun run = run_console("\"" + folder + "\\ZMSCHECK.EXE\"", folder);
    ASSERT_TRUE(run.started);
    EXPECT_NE(run.output.find("SETUP.ZMS: ｴﾗｰ "), std::string::npos) << to_utf8(run.output);
    EXPECT_EQ(probes_loaded(folder), "");
}

}  // namespace
}  // namespace e2e
