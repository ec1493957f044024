// Discovery of the special folders: fallbacks, registry values, and the
// all-users folders that only the NT family consults.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "folders/KnownFolders.h"
#include "platform/fake/FakePlatform.h"

namespace harbex::folders {
namespace {

using platform::OsFamily;
using platform::RegRoot;
using platform::fake::FakePlatform;

// Runs DiscoverKnownFolders against a fake platform whose system directories, registry, files and
// system family are set up beforehand, and compares the folders it returns. The expected results
// show layers: defaults built from the Windows folder and its drive, then values from the
// registry, then, on the NT family, the all-users folders that exist. A folder without a value of
// its own is derived from its parent, so one registry value can move several results. Set-up has
// to be finished before the call, since the result is a plain set of strings.
const char* const kCurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";
// The same path is used under both roots: the current user's key holds the user's folders, the
// local machine's key the "Common ..." values.
const char* const kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

void UserFolder(FakePlatform& p, const char* name, const std::string& value) {
    p.Reg().WriteString(RegRoot::CurrentUser, kShellFolders, name, value);
}
void CommonFolder(FakePlatform& p, const char* name, const std::string& value) {
    p.Reg().WriteString(RegRoot::LocalMachine, kShellFolders, name, value);
}

TEST(KnownFoldersTest, WithoutRegistryEverythingFollowsTheWindowsFolder) {
    FakePlatform p;
    // Both directories end in a backslash here, and the results must not, because the other paths
    // are formed by appending "\name" to them.
    p.Sys().windowsDirectory = "C:\\WINNT\\";
    p.Sys().systemDirectory = "C:\\WINNT\\System32\\";
    KnownFolders k = DiscoverKnownFolders(p);
    EXPECT_EQ(k.WindowsFolder, "C:\\WINNT");
    EXPECT_EQ(k.SystemDrive, "C:");
    EXPECT_EQ(k.WininitPath, "C:\\WINNT\\WININIT.INI");
    EXPECT_EQ(k.SystemFolder, "C:\\WINNT\\System32");
    EXPECT_EQ(k.ProgramFilesFolder, "C:\\Program Files");
    EXPECT_EQ(k.CommonFilesFolder, "C:\\Program Files\\Common Files");
    EXPECT_EQ(k.StartMenuFolder, "C:\\WINNT\\Start Menu");
    EXPECT_EQ(k.ProgramsMenuFolder, "C:\\WINNT\\Start Menu\\Programs");
    EXPECT_EQ(k.StartupFolder, "C:\\WINNT\\Start Menu\\Programs\\StartUp");
    EXPECT_EQ(k.DesktopFolder, "C:\\WINNT\\Desktop");
    EXPECT_EQ(k.SendToFolder, "C:\\WINNT\\SendTo");
    EXPECT_EQ(k.MyDocumentsFolder, "C:\\My Documents");  // from the drive, not the Windows folder
    EXPECT_EQ(k.AppDataFolder, "C:\\WINNT\\Application Data");
}

TEST(KnownFoldersTest, SystemCallsThatFailOrAnswerOddly) {
    // An empty string stands for a call that gave no answer. The Windows folder then falls back to
    // "C:\Windows" and the system folder to "System" below whatever Windows folder was found. A
    // Windows folder at the root is trimmed to "C:", which still yields "C:\WININIT.INI" with one
    // separator. For a network path the server and share together take the place of the drive.
    const struct {
        const char* windows;
        const char* system;
        const char* windowsFolder;
        const char* systemDrive;
        const char* systemFolder;
        const char* wininit;
    } cases[] = {
        {"", "", "C:\\Windows", "C:", "C:\\Windows\\System", "C:\\Windows\\WININIT.INI"},
        {"C:\\", "C:\\SYSTEM\\", "C:", "C:", "C:\\SYSTEM", "C:\\WININIT.INI"},
        {"D:\\OS", "", "D:\\OS", "D:", "D:\\OS\\System", "D:\\OS\\WININIT.INI"},
        {"\\\\server\\share\\WINDOWS", "", "\\\\server\\share\\WINDOWS", "\\\\server\\share",
         "\\\\server\\share\\WINDOWS\\System", "\\\\server\\share\\WINDOWS\\WININIT.INI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows);
        FakePlatform p;
        p.Sys().windowsDirectory = c.windows;
        p.Sys().systemDirectory = c.system;
        KnownFolders k = DiscoverKnownFolders(p);
        EXPECT_EQ(k.WindowsFolder, c.windowsFolder);
        EXPECT_EQ(k.SystemDrive, c.systemDrive);
        EXPECT_EQ(k.SystemFolder, c.systemFolder);
        EXPECT_EQ(k.WininitPath, c.wininit);
        // The documents folder hangs on the drive part, so the network row expects
        // "\\server\share\My Documents".
        EXPECT_EQ(k.MyDocumentsFolder, std::string(c.systemDrive) + "\\My Documents");
    }
}

// One registry set-up and the folders it must give; fields not listed keep
// the fallbacks below C:\WINDOWS.
struct RegistryCase {
    const char* name;
    std::function<void(FakePlatform&)> setUp;
    // Pointers to members let a row name the fields it changes as plain data, which the loop below
    // can then assign and compare.
    std::vector<std::pair<std::string KnownFolders::*, std::string>> expected;
};

TEST(KnownFoldersTest, RegistryValuesAndWhatIsDerivedFromThem) {
    const std::string tooLong = "C:\\" + std::string(258, 'x');  // 261 bytes with its zero
    const std::string longest = "C:\\" + std::string(257, 'y');  // 260 characters fit
    const RegistryCase cases[] = {
        {"program files from the registry, common files follow it",
         [](FakePlatform& p) {
             p.Reg().WriteString(RegRoot::LocalMachine, kCurrentVersion, "ProgramFilesDir", "D:\\Apps\\");
         },
         {{&KnownFolders::ProgramFilesFolder, "D:\\Apps"},
          {&KnownFolders::CommonFilesFolder, "D:\\Apps\\Common Files"}}},
        {"common files of its own",
         [](FakePlatform& p) {
             p.Reg().WriteString(RegRoot::LocalMachine, kCurrentVersion, "ProgramFilesDir", "D:\\Apps");
             p.Reg().WriteString(RegRoot::LocalMachine, kCurrentVersion, "CommonFilesDir", "E:\\Shared\\");
         },
         {{&KnownFolders::ProgramFilesFolder, "D:\\Apps"}, {&KnownFolders::CommonFilesFolder, "E:\\Shared"}}},
        {"empty and too long values count as absent, the longest that fits is taken",
         [&](FakePlatform& p) {
             p.Reg().WriteString(RegRoot::LocalMachine, kCurrentVersion, "ProgramFilesDir", "");
             p.Reg().WriteString(RegRoot::LocalMachine, kCurrentVersion, "CommonFilesDir", tooLong);
             UserFolder(p, "Desktop", longest);
         },
         {{&KnownFolders::ProgramFilesFolder, "C:\\Program Files"},
          {&KnownFolders::CommonFilesFolder, "C:\\Program Files\\Common Files"},
          {&KnownFolders::DesktopFolder, longest}}},
        {"the value's type is not checked and nothing is expanded",
         [](FakePlatform& p) {
             p.Reg().WriteValue(RegRoot::CurrentUser, kShellFolders, "AppData",
                                {platform::RegType::ExpandString, std::string("%USERPROFILE%\\AppData\0", 23)});
         },
         {{&KnownFolders::AppDataFolder, "%USERPROFILE%\\AppData"}}},
        {"a Start Menu without Programs: both menus below it",
         [](FakePlatform& p) { UserFolder(p, "Start Menu", "C:\\Users\\Ann\\Start Menu\\"); },
         {{&KnownFolders::StartMenuFolder, "C:\\Users\\Ann\\Start Menu"},
          {&KnownFolders::ProgramsMenuFolder, "C:\\Users\\Ann\\Start Menu\\Programs"},
          {&KnownFolders::StartupFolder, "C:\\Users\\Ann\\Start Menu\\Programs\\StartUp"}}},
        {"a Programs value without Startup",
         [](FakePlatform& p) { UserFolder(p, "Programs", "D:\\Menu"); },
         {{&KnownFolders::StartMenuFolder, "C:\\WINDOWS\\Start Menu"},
          {&KnownFolders::ProgramsMenuFolder, "D:\\Menu"},
          {&KnownFolders::StartupFolder, "D:\\Menu\\StartUp"}}},
        {"every user folder named",
         [](FakePlatform& p) {
             UserFolder(p, "Startup", "U:\\Startup");
             UserFolder(p, "Desktop", "U:\\Desktop\\");
             UserFolder(p, "SendTo", "U:\\SendTo");
             UserFolder(p, "Personal", "U:\\Documents");
             UserFolder(p, "AppData", "U:\\Roaming");
         },
         {{&KnownFolders::StartupFolder, "U:\\Startup"},
          {&KnownFolders::DesktopFolder, "U:\\Desktop"},
          {&KnownFolders::SendToFolder, "U:\\SendTo"},
          {&KnownFolders::MyDocumentsFolder, "U:\\Documents"},
          {&KnownFolders::AppDataFolder, "U:\\Roaming"}}},
        {"existing all-users folders replace the user's on NT; a missing one does not",
         [](FakePlatform& p) {
             UserFolder(p, "Desktop", "C:\\Users\\Ann\\Desktop");
             p.Files().MakeFolders("C:\\All\\Start Menu\\Programs\\Startup");
             CommonFolder(p, "Common Start Menu", "C:\\All\\Start Menu\\");
             CommonFolder(p, "Common Programs", "C:\\All\\Start Menu\\Programs");
             CommonFolder(p, "Common Startup", "C:\\All\\Start Menu\\Programs\\Startup\\");
             CommonFolder(p, "Common Desktop", "C:\\All\\Desktop");
         },
         {{&KnownFolders::StartMenuFolder, "C:\\All\\Start Menu"},
          {&KnownFolders::ProgramsMenuFolder, "C:\\All\\Start Menu\\Programs"},
          {&KnownFolders::StartupFolder, "C:\\All\\Start Menu\\Programs\\Startup"},
          {&KnownFolders::DesktopFolder, "C:\\Users\\Ann\\Desktop"}}},
        {"an all-users Start menu alone: nothing is derived from it",
         [](FakePlatform& p) {
             p.Files().MakeFolders("C:\\All\\Menu");
             CommonFolder(p, "Common Start Menu", "C:\\All\\Menu");
         },
         {{&KnownFolders::StartMenuFolder, "C:\\All\\Menu"},
          {&KnownFolders::ProgramsMenuFolder, "C:\\WINDOWS\\Start Menu\\Programs"}}},
        {"an all-users folder at a drive's root is tested as \"D:\\\"",
         [](FakePlatform& p) {
             p.Files().AddDrive('D');
             CommonFolder(p, "Common Desktop", "D:\\");
         },
         {{&KnownFolders::DesktopFolder, "D:"}}},
        {"an all-users value naming a file is no folder",
         [](FakePlatform& p) {
             p.Files().PutFile("C:\\All\\Desktop", "not a folder");
             CommonFolder(p, "Common Desktop", "C:\\All\\Desktop");
         },
         {{&KnownFolders::DesktopFolder, "C:\\WINDOWS\\Desktop"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform p;
        c.setUp(p);
        KnownFolders k = DiscoverKnownFolders(p);
        KnownFolders fallback = [] {
            FakePlatform plain;
            return DiscoverKnownFolders(plain);
        }();
        for (const auto& [field, value] : c.expected) fallback.*field = value;
        for (auto field :
             {&KnownFolders::ProgramFilesFolder, &KnownFolders::CommonFilesFolder, &KnownFolders::StartMenuFolder,
              &KnownFolders::ProgramsMenuFolder, &KnownFolders::StartupFolder, &KnownFolders::DesktopFolder,
              &KnownFolders::SendToFolder, &KnownFolders::MyDocumentsFolder, &KnownFolders::AppDataFolder})
            EXPECT_EQ(k.*field, fallback.*field);
    }
}

TEST(KnownFoldersTest, The9xFamilyNeverReadsTheAllUsersFolders) {
    FakePlatform p;
    p.Sys().family = OsFamily::Win9x;
    // The folders exist and the registry names them, so on the NT family they would all be taken.
    // Only the system family keeps them out.
    p.Files().MakeFolders("C:\\All\\Menu\\Programs\\Startup");
    p.Files().MakeFolders("C:\\All\\Desktop");
    CommonFolder(p, "Common Start Menu", "C:\\All\\Menu");
    CommonFolder(p, "Common Programs", "C:\\All\\Menu\\Programs");
    CommonFolder(p, "Common Startup", "C:\\All\\Menu\\Programs\\Startup");
    CommonFolder(p, "Common Desktop", "C:\\All\\Desktop");
    UserFolder(p, "Desktop", "C:\\WINDOWS\\Profiles\\Ann\\Desktop");
    // Creating the folders may have touched the counters, so they are cleared before the call
    // under test. The zero at the end then shows that discovery did not even ask whether a folder
    // exists.
    p.Files().ResetCounters();

    KnownFolders k = DiscoverKnownFolders(p);
    EXPECT_EQ(k.StartMenuFolder, "C:\\WINDOWS\\Start Menu");
    EXPECT_EQ(k.ProgramsMenuFolder, "C:\\WINDOWS\\Start Menu\\Programs");
    EXPECT_EQ(k.StartupFolder, "C:\\WINDOWS\\Start Menu\\Programs\\StartUp");
    EXPECT_EQ(k.DesktopFolder, "C:\\WINDOWS\\Profiles\\Ann\\Desktop");
    EXPECT_EQ(p.Files().counters.queries, 0);
}

TEST(KnownFoldersTest, TheUsersOwnFoldersAndThe64BitProgramFiles) {
    {
        SCOPED_TRACE("without values: the roaming data, the Windows folder, the one program files folder");
        FakePlatform p;
        UserFolder(p, "AppData", "C:\\Users\\Ann\\Roaming");
        KnownFolders k = DiscoverKnownFolders(p);
        EXPECT_EQ(k.LocalAppDataFolder, "C:\\Users\\Ann\\Roaming");
        EXPECT_EQ(k.UserProfileFolder, "C:\\WINDOWS");
        EXPECT_EQ(k.ProgramFiles64Folder, "C:\\Program Files");
    }
    FakePlatform p;
    UserFolder(p, "Local AppData", "C:\\Users\\Ann\\AppData\\Local\\");
    p.Reg().WriteString(RegRoot::CurrentUser, "Volatile Environment", "USERPROFILE", "C:\\Users\\Ann");
    p.Reg().WriteString(RegRoot::LocalMachine, kCurrentVersion, "ProgramFilesDir", "C:\\Program Files (x86)");
    p.Reg().View64().WriteString(RegRoot::LocalMachine, kCurrentVersion, "ProgramFilesDir", "C:\\Program Files");
    KnownFolders k = DiscoverKnownFolders(p);
    EXPECT_EQ(k.LocalAppDataFolder, "C:\\Users\\Ann\\AppData\\Local");
    EXPECT_EQ(k.UserProfileFolder, "C:\\Users\\Ann");
    EXPECT_EQ(k.ProgramFilesFolder, "C:\\Program Files (x86)");
    EXPECT_EQ(k.ProgramFiles64Folder, "C:\\Program Files");
}

// For one user the menu and the desktop are that user's, even where the
// all-users ones exist.
TEST(KnownFoldersTest, APerUserInstallationKeepsToTheUsersMenuAndDesktop) {
    FakePlatform p;
    p.Files().MakeFolders("C:\\All\\Menu\\Programs\\Startup");
    p.Files().MakeFolders("C:\\All\\Desktop");
    CommonFolder(p, "Common Start Menu", "C:\\All\\Menu");
    CommonFolder(p, "Common Programs", "C:\\All\\Menu\\Programs");
    CommonFolder(p, "Common Desktop", "C:\\All\\Desktop");
    UserFolder(p, "Start Menu", "C:\\Ann\\Menu");
    UserFolder(p, "Desktop", "C:\\Ann\\Desktop");
    EXPECT_EQ(DiscoverKnownFolders(p).ProgramsMenuFolder, "C:\\All\\Menu\\Programs");
    KnownFolders k = DiscoverKnownFolders(p, true);
    EXPECT_EQ(k.StartMenuFolder, "C:\\Ann\\Menu");
    EXPECT_EQ(k.ProgramsMenuFolder, "C:\\Ann\\Menu\\Programs");
    EXPECT_EQ(k.DesktopFolder, "C:\\Ann\\Desktop");
}

TEST(KnownFoldersTest, KeysThatCannotBeOpenedLeaveTheFallbacks) {
    FakePlatform p;
    UserFolder(p, "Start Menu", "U:\\Menu");
    p.Reg().WriteString(RegRoot::LocalMachine, kCurrentVersion, "ProgramFilesDir", "D:\\Apps");
    // Access is denied after the values are written, so they are present but unreachable. The
    // result must be the same as for missing keys, with no error reaching the caller.
    p.Reg().DenyAccess(RegRoot::CurrentUser, kShellFolders);
    p.Reg().DenyAccess(RegRoot::LocalMachine, kCurrentVersion);
    KnownFolders k = DiscoverKnownFolders(p);
    EXPECT_EQ(k.StartMenuFolder, "C:\\WINDOWS\\Start Menu");
    EXPECT_EQ(k.ProgramFilesFolder, "C:\\Program Files");
}

}  // namespace
}  // namespace harbex::folders
