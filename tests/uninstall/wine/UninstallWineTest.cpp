// UnHarbex.exe in a Wine prefix: a product's state made by hand, as the
// setup run leaves it, removed again by the uninstaller run as the list of
// programs runs it. The prefix must look as it did before the "install".
//
// Later, a real installation takes the place of InstallByHand; the
// snapshot comparison stays.
#include <gtest/gtest.h>

#include <algorithm>

#include <process.h>  // _spawnv: the full exit code, which Wine cuts to 8 bits for Unix

#include "PrefixSnapshot.h"
#include "common/Errors.h"
#include "common/Paths.h"
#include "platform/win32/Win32Platform.h"

namespace harbex::uninstall::testing {
namespace {

using platform::RegRoot;

constexpr const char* kProduct = "HarbexUninstallTest";
constexpr const char* kShared = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const std::string kUninstallKey = std::string("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + kProduct;
const std::string kRoot = "C:\\HarbexUninstallTest";
const std::string kApp = kRoot + "\\App";
const std::string kLog = kApp + "\\Harbex.log";

// Each test starts from the "machine before" that SetUp makes, adds the product with
// InstallByHand, runs the uninstaller as a process of its own and looks at what is left. The test
// and that process share the files and the registry of the prefix, so results are read from there
// and from the exit code. The paths and names are fixed: two of these tests must not run at the
// same time in one prefix.
class UninstallWine : public ::testing::Test {
protected:
    void SetUp() override {
        system = platform->Sys().SystemDirectory();
        ASSERT_FALSE(system.empty());
        lastUser = system + "\\hbxut-last.dll";
        sharedWithOther = system + "\\hbxut-kept.dll";
        // The scope serves twice: Snapshot compares what it names, and Clean deletes its keys and
        // values. Whatever InstallByHand gains outside kRoot has to be added here, or a leftover
        // goes unnoticed and stays for the next test.
        scope.folders = {kRoot};
        scope.files = {lastUser, sharedWithOther};
        scope.keys = {{RegRoot::CurrentUser, std::string("Software\\") + kProduct},
                      {RegRoot::LocalMachine, kUninstallKey},
                      {RegRoot::ClassesRoot, ".hbxut"},
                      {RegRoot::ClassesRoot, "hbxutfile"},
                      {RegRoot::ClassesRoot, ".hbxux"},
                      {RegRoot::ClassesRoot, "hbxuxclass"}};
        // A value is written as its key, a tab and its name, which Clean takes apart again at the
        // tab.
        scope.values = {{RegRoot::LocalMachine, std::string("Software\\Ulverin\\Harbex\t") + kProduct},
                        {RegRoot::LocalMachine, std::string(kShared) + "\t" + lastUser},
                        {RegRoot::LocalMachine, std::string(kShared) + "\t" + sharedWithOther}};
        // An aborted run may have left its state behind, which would otherwise count as part of
        // the machine before.
        Clean();
        // The machine before: a folder of the user's, a file another
        // product shares, and a file type the product will take over.
        files().CreateDirectory(kRoot);
        Put(kRoot + "\\user.txt", "the user's");
        Put(sharedWithOther, "shared");
        // One user, the other product. InstallByHand raises the count to 2, and the removal has to
        // bring it back to 1 and keep the file.
        reg().WriteDword(RegRoot::LocalMachine, kShared, sharedWithOther, 1);
        // This type exists before the install, .hbxut does not. So the removal has to put old
        // values back for the one and delete the keys of the other.
        reg().WriteString(RegRoot::ClassesRoot, ".hbxux", "", "hbxuxclass");
        reg().WriteString(RegRoot::ClassesRoot, "hbxuxclass", "", "Their type");
        reg().WriteString(RegRoot::ClassesRoot, "hbxuxclass\\DefaultIcon", "", "their.exe,0");
        reg().WriteString(RegRoot::ClassesRoot, "hbxuxclass\\shell\\open\\command", "", "their.exe %1");
    }
    void TearDown() override { Clean(); }

    platform::FileSystem& files() { return platform->Files(); }
    platform::Registry& reg() { return platform->Reg(); }

    // A file that exists is replaced, which the damaged-log tests use to shorten the log. The text
    // is written by its length, without a closing zero.
    void Put(const std::string& path, const std::string& text) {
        files().CreateDirectory(StripTrailingBackslash(FolderPart(path)));
        auto out = files().CreateFile(path);
        out->Write(text.data(), text.size());
        out->Close();
    }
    // Runs before and after each test, so what it names may be absent and no result is looked at.
    // Files go first, then the folders from the inside out, so that a folder is empty when its
    // turn comes. A file that InstallByHand gains must be listed here too, or it outlives the
    // test.
    void Clean() {
        for (const auto& path : {kLog, kApp + "\\Tool.exe", kApp + "\\Sub\\Data.txt", kRoot + "\\user.txt",
                                 kApp + "\\UnHarbex-report.txt", lastUser, sharedWithOther})
            files().DeleteFile(path);
        for (const auto& folder : {kApp + "\\Sub", kApp, kRoot}) files().RemoveDirectory(folder);
        for (const auto& [root, key] : scope.keys) reg().DeleteKey(root, key);
        for (const auto& [root, line] : scope.values) {
            const auto tab = line.find('\t');
            reg().DeleteValue(root, line.substr(0, tab), line.substr(tab + 1));
        }
    }

    // What the setup run would leave, with the log that describes it.
    void InstallByHand() {
        Put(kApp + "\\Tool.exe", "program");
        Put(kApp + "\\Sub\\Data.txt", "data");
        Put(lastUser, "ours alone");
        // With a count of 1 the product is the last user, so the library has to go; with 2 below
        // another user remains, so the removal lowers the count and leaves the file.
        reg().WriteDword(RegRoot::LocalMachine, kShared, lastUser, 1);
        reg().WriteDword(RegRoot::LocalMachine, kShared, sharedWithOther, 2);
        const std::string user = std::string("Software\\") + kProduct;
        reg().WriteString(RegRoot::CurrentUser, user + "\\Settings", "Path", kApp);
        // The log has no line for Deep or its value. It names Whole with a star in place of a
        // value name, and the whole branch must go.
        reg().WriteString(RegRoot::CurrentUser, user + "\\Whole\\Deep", "x", "1");
        reg().WriteString(RegRoot::LocalMachine, "Software\\Ulverin\\Harbex", kProduct, kLog);
        reg().WriteString(RegRoot::LocalMachine, kUninstallKey, "DisplayName", "Pub Test 1.0");
        reg().WriteString(RegRoot::LocalMachine, kUninstallKey, "UninstallString", "UnHarbex.exe \"" + kLog + "\"");
        const std::string command = "\"" + kApp + "\\Tool.exe\" %1";
        reg().WriteString(RegRoot::ClassesRoot, ".hbxut", "", "hbxutfile");
        reg().WriteString(RegRoot::ClassesRoot, "hbxutfile", "", "Test document");
        reg().WriteString(RegRoot::ClassesRoot, "hbxutfile\\shell\\open\\command", "", command);
        reg().WriteString(RegRoot::ClassesRoot, "hbxuxclass", "", "Our type");
        reg().WriteString(RegRoot::ClassesRoot, "hbxuxclass\\DefaultIcon", "", kApp + "\\Tool.exe,1");
        reg().WriteString(RegRoot::ClassesRoot, "hbxuxclass\\shell\\open\\command", "", command);

        std::string log;
        auto line = [&log](const std::string& s) { log += s + "\r\n"; };
        // The texts come back in the windows the tests expect: "Remove %s from this computer" with
        // the product's title put in is the first line of the question, "Remove?" its last, and
        // "Removed." and "Restart." are joined by a space when a file was in use.
        for (const std::string& s :
             {std::string("; Harbex Installation Log"),
              std::string("; Please do not delete or alter this file."),
              std::string("; It is needed whenever you want to update or uninstall Pub Test 1.0"),
              std::string("; made by hand"),
              std::string(";"),
              std::string("1"),
              std::string("Pub Test 1.0"),
              std::string("2024"),
              std::string("5"),
              std::string("1"),
              std::string("Pub"),
              std::string(kProduct),
              std::string("1.0"),
              std::string("Remove %s from this computer"),
              std::string("Remove?"),
              std::string("Removing..."),
              std::string("Removed."),
              std::string("Restart."),
              std::string("Left:"),
              std::string(""),
              std::string("1"),
              std::string("%APPFOLDER%"),
              std::string("App"),
              kApp,
              std::string("0")})
            line(s);
        // sharedWithOther is listed although it must stay: the log says what was installed, and
        // the shared count decides what is deleted.
        for (const auto& f : {kApp + "\\Tool.exe", kApp + "\\Sub\\Data.txt", lastUser, sharedWithOther}) line(f);
        line("%%%");
        for (const auto& r :
             {"HKEY_CURRENT_USER\\" + user + "\\Settings\tPath", "HKEY_CURRENT_USER\\" + user + "\\Whole\t*",
              std::string("HKEY_LOCAL_MACHINE\\Software\\Ulverin\\Harbex\t") + kProduct,
              "HKEY_LOCAL_MACHINE\\" + kUninstallKey + "\tDisplayName",
              "HKEY_LOCAL_MACHINE\\" + kUninstallKey + "\tUninstallString"})
            line(r);
        line("%%%");
        // A type is its extension, the old and the new description, the old and the new icon, then
        // the action with its old and new command, closed by "%". For .hbxux that reads "Their
        // type", "Our type", "their.exe,0", Tool.exe's icon, "open", "their.exe %1" and the new
        // command.
        for (const std::string& t :
             {std::string(".hbxut"), std::string(""), std::string("Test document"), std::string(""), std::string(""),
              std::string("open"), std::string(""), command, std::string("%"), std::string(".hbxux"),
              std::string("Their type"), std::string("Our type"), std::string("their.exe,0"), kApp + "\\Tool.exe,1",
              std::string("open"), std::string("their.exe %1"), command, std::string("%")})
            line(t);
        line("%%%");
        line("%%%");
        Put(kLog, log);
    }

    // As the list of programs starts it: the log's path in double quotes.
    int RunUninstaller(const std::vector<std::string>& switches) {
        const std::string exe = FolderPart(platform->Sys().ModuleFileName()) + "UnHarbex.exe";
        // _spawnv joins the arguments with spaces and adds no quotes, so a path with a space would
        // fall apart. The quotes are put in by hand here, while the file name handed to _spawnv
        // below stays bare.
        std::vector<std::string> args = {"\"" + exe + "\"", "\"" + kLog + "\""};
        args.insert(args.end(), switches.begin(), switches.end());
        std::vector<const char*> argv;
        for (const auto& a : args) argv.push_back(a.c_str());
        argv.push_back(nullptr);
        // Waits for the uninstaller and gives its exit code, or -1 if it could not be started.
        // Through an 8-bit exit code 3010 would arrive as 194.
        return static_cast<int>(_spawnv(_P_WAIT, exe.c_str(), argv.data()));
    }

    // Runs a UI driver script (tests/driver) against the uninstaller; the
    // driver's exit code is 0 when every step held.
    int Drive(const std::string& script) {
        const std::string folder = FolderPart(platform->Sys().ModuleFileName());
        const std::string path = files().TempPath() + "uninstall-test.uid";
        {
            auto out = files().CreateFile(path);
            out->Write(script.data(), script.size());
            out->Close();
        }
        const std::string exe = folder + "uidriver.exe";
        const std::string quotedExe = "\"" + exe + "\"", quotedScript = "\"" + path + "\"";
        const char* argv[] = {quotedExe.c_str(), quotedScript.c_str(), nullptr};
        const int code = static_cast<int>(_spawnv(_P_WAIT, exe.c_str(), argv));
        files().DeleteFile(path);
        return code;
    }

    // The real platform, not a fake one, so the tests change the prefix they run in.
    std::unique_ptr<platform::Platform> platform = platform::CreateWin32Platform();
    std::string system, lastUser, sharedWithOther;
    SnapshotScope scope;
};

TEST_F(UninstallWine, SilentRemovalGivesBackTheMachineAsItWas) {
    const auto before = Snapshot(*platform, scope);
    InstallByHand();
    // Guards the comparison below: if the scope missed the install, before and after would be
    // equal even with nothing removed.
    ASSERT_NE(Snapshot(*platform, scope), before);
    EXPECT_EQ(RunUninstaller({"/silent"}), 0);
    const auto after = Snapshot(*platform, scope);
    EXPECT_EQ(after, before) << Difference(before, after);
}

TEST_F(UninstallWine, FileInUseAsksForTheRestart) {
    InstallByHand();
    // The open handle keeps Tool.exe from being deleted. 3010 is the Windows code for success with
    // a restart needed; the log and the uninstall key go all the same.
    auto held = files().OpenRead(kApp + "\\Tool.exe");
    EXPECT_EQ(RunUninstaller({"/silent", "/noprompt"}), 3010);
    held.reset();
    EXPECT_TRUE(files().FileExists(kApp + "\\Tool.exe"));
    EXPECT_FALSE(files().FileExists(kLog));
    EXPECT_FALSE(reg().KeyExists(RegRoot::LocalMachine, kUninstallKey));
}

TEST_F(UninstallWine, DamagedLogFailsAndRemovesNothing) {
    InstallByHand();
    auto text = [&] {
        auto in = files().OpenRead(kLog);
        std::string t(static_cast<std::size_t>(in->Size()), '\0');
        in->Read(t.data(), t.size());
        return t;
    }();
    // The ten characters before the first "%%%" are "kept.dll" and the line end, so the log now
    // stops at "hbxut-" in the last file path. The header is whole; the damage lies in the list of
    // files.
    Put(kLog, text.substr(0, text.find("%%%") - 10));
    // Taken after the log was cut, so the cut does not count as a change made by the uninstaller.
    const auto installed = Snapshot(*platform, scope);
    EXPECT_EQ(RunUninstaller({"/silent", "/noprompt"}), 1603);
    auto after = Snapshot(*platform, scope);
    // Only the report beside the log is new.
    after.erase(std::remove_if(after.begin(), after.end(),
                               [](const std::string& l) { return l.find("UnHarbex-report.txt") != std::string::npos; }),
                after.end());
    EXPECT_EQ(after, installed) << Difference(installed, after);
    EXPECT_TRUE(files().FileExists(kApp + "\\UnHarbex-report.txt"));
}

TEST_F(UninstallWine, InteractiveRemovalAsksShowsTheWindowAndReports) {
    const auto before = Snapshot(*platform, scope);
    InstallByHand();
    EXPECT_EQ(Drive("start UnHarbex.exe \"" + kLog +
                    "\"\n"
                    "expect-msgbox \"Remove Pub Test 1.0 from this computer\\r\\n\\r\\nRemove?\" "
                    "caption=\"Pub Test 1.0\" icon=question buttons=Yes,No\n"
                    "answer-msgbox Yes\n"
                    "wait-window caption=\"Pub Test 1.0\"\n"
                    "expect-text class=Static[1] Removed.\n"
                    "click OK\n"
                    "expect-exit 0\n"),
              0);
    const auto after = Snapshot(*platform, scope);
    EXPECT_EQ(after, before) << Difference(before, after);
}

// A file in use goes at the next restart: the window ends by offering it,
// as the setup program does; later keeps the machine running.
TEST_F(UninstallWine, FileInUseOffersTheRestart) {
    InstallByHand();
    auto held = files().OpenRead(kApp + "\\Tool.exe");
    EXPECT_EQ(Drive("start UnHarbex.exe \"" + kLog +
                    "\"\n"
                    "answer-msgbox Yes\n"
                    "wait-window caption=\"Pub Test 1.0\"\n"
                    "expect-text class=Static[1] \"Removed. Restart.\"\n"
                    "expect-text \"&Restart now\" \"&Restart now\"\n"
                    "click \"Restart later\"\n"
                    "expect-exit 3010\n"),
              0);
    held.reset();
    EXPECT_FALSE(files().FileExists(kLog));
}

// A log that cannot be taken is named in a box with the product's title,
// found through the list of programs.
TEST_F(UninstallWine, DamagedLogIsReportedUnderTheProductsTitle) {
    InstallByHand();
    // One line is left, so the log no longer holds the title. "Pub Test 1.0" has to come from the
    // DisplayName under kUninstallKey. The script escapes the quotes round the path once more,
    // since they stand inside a quoted text.
    Put(kLog, "; Harbex Installation Log\r\n");
    EXPECT_EQ(Drive("start UnHarbex.exe \"" + kLog +
                    "\"\n"
                    "expect-msgbox \"The installation log \\\"" +
                    kLog +
                    "\\\" is damaged (line 1): it ends before its header is complete. Nothing was removed.\" "
                    "caption=\"Pub Test 1.0\" icon=error buttons=OK\n"
                    "answer-msgbox OK\n"
                    "expect-exit 1603\n"),
              0);
}

// 1602 tells a refusal by the user from the failure code 1603. The snapshots must match without a
// line taken out, so not even a report may appear.
TEST_F(UninstallWine, DecliningKeepsEverything) {
    InstallByHand();
    const auto installed = Snapshot(*platform, scope);
    EXPECT_EQ(Drive("start UnHarbex.exe \"" + kLog +
                    "\"\n"
                    "answer-msgbox No\n"
                    "expect-exit 1602\n"),
              0);
    EXPECT_EQ(Snapshot(*platform, scope), installed);
}

}  // namespace
}  // namespace harbex::uninstall::testing
