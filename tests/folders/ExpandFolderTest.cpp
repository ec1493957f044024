// Placeholder expansion: named folders, then the special folders, then the
// support library's folder text, and everything else left as it is.
#include <gtest/gtest.h>

#include <string>

#include "folders/FolderSet.h"

namespace harbex::folders {
namespace {

// All paths differ, so a placeholder that resolves to the wrong member shows up in the result.
// None ends in a backslash, which lets the tests see exactly what the expansion adds.
KnownFolders SampleFolders() {
    KnownFolders k;
    k.WindowsFolder = "C:\\WINDOWS";
    k.SystemDrive = "C:";
    k.WininitPath = "C:\\WINDOWS\\WININIT.INI";
    k.SystemFolder = "C:\\WINDOWS\\SYSTEM32";
    k.ProgramFilesFolder = "C:\\Program Files";
    k.CommonFilesFolder = "C:\\Program Files\\Common Files";
    k.StartMenuFolder = "C:\\Menu";
    k.ProgramsMenuFolder = "C:\\Menu\\Programs";
    k.StartupFolder = "C:\\Menu\\Programs\\StartUp";
    k.DesktopFolder = "C:\\Desktop";
    k.SendToFolder = "C:\\SendTo";
    k.MyDocumentsFolder = "C:\\Documents";
    k.AppDataFolder = "C:\\AppData";
    k.LocalAppDataFolder = "C:\\Users\\Ann\\Local";
    k.UserProfileFolder = "C:\\Users\\Ann";
    k.ProgramFiles64Folder = "C:\\Program Files 64";
    return k;
}

// One input with both halves of the expected result: the expanded path and whether the location
// counts as shared.
struct Expansion {
    const char* text;
    const char* path;
    bool shared;
};

// A mismatch does not stop the loop, and each failure prints the text that caused it, so one run
// reports all the wrong cases of a table.
void ExpectExpansions(const FolderSet& folders, std::initializer_list<Expansion> cases) {
    for (const auto& c : cases) {
        auto [path, shared] = folders.ExpandFolder(c.text);
        EXPECT_EQ(path, c.path) << c.text;
        EXPECT_EQ(shared, c.shared) << c.text;
    }
}

// No named folder is added here, so the results come from Known. Names match in any case, and what
// follows the closing sign is appended without a separator: "%WINDOWS%Fonts" gives
// "C:\WINDOWSFonts". The Windows, system and common files folders are reported as shared, the
// others as not shared.
TEST(ExpandFolderTest, SpecialFolders) {
    FolderSet folders;
    folders.Known = SampleFolders();
    ExpectExpansions(folders, {
                                  {"%PROGRAMFILES%\\App", "C:\\Program Files\\App", false},
                                  {"%programfiles%\\App", "C:\\Program Files\\App", false},
                                  {"%COMMONFILES%", "C:\\Program Files\\Common Files", true},
                                  {"%STARTMENU%\\x", "C:\\Menu\\x", false},
                                  {"%PROGRAMSMENU%\\x", "C:\\Menu\\Programs\\x", false},
                                  {"%DESKTOP%", "C:\\Desktop", false},
                                  {"%SENDTO%", "C:\\SendTo", false},
                                  {"%STARTUP%", "C:\\Menu\\Programs\\StartUp", false},
                                  {"%MYDOCUMENTS%", "C:\\Documents", false},
                                  {"%APPDATAROOT%\\Maker", "C:\\AppData\\Maker", false},
                                  {"%WINDOWS%", "C:\\WINDOWS", true},
                                  {"%WINDOWS%Fonts", "C:\\WINDOWSFonts", true},
                                  {"%System%\\drivers", "C:\\WINDOWS\\SYSTEM32\\drivers", true},
                                  {"%SYSTEMDRIVE%\\", "C:\\", false},
                                  {"%LOCALAPPDATA%\\Programs\\P", "C:\\Users\\Ann\\Local\\Programs\\P", false},
                                  {"%UserProfile%", "C:\\Users\\Ann", false},
                                  // Not a longer %PROGRAMFILES%: the placeholder ends at its closing sign.
                                  {"%PROGRAMFILES64%\\App", "C:\\Program Files 64\\App", false},
                              });
}

// A placeholder counts only at the very start of the text and only with its closing sign, so a
// leading blank or a drive before it leaves the text alone. An unresolved text is reported as not
// shared.
TEST(ExpandFolderTest, TextsThatDoNotResolveComeBackUnchanged) {
    FolderSet folders;
    folders.Known = SampleFolders();
    // The library text holds one entry that none of the cases asks for, which shows that its
    // presence alone does not change an unresolved text.
    folders.SystemFolderText = "%DATA%D:\\Data";
    ExpectExpansions(folders, {
                                  {"", "", false},
                                  {"%", "%", false},
                                  {"%%", "%%", false},
                                  {"%WINDOWS", "%WINDOWS", false},
                                  {"C:\\%WINDOWS%", "C:\\%WINDOWS%", false},
                                  {" %WINDOWS%", " %WINDOWS%", false},
                                  {"%APPFOLDER%", "%APPFOLDER%", false},
                                  {"%UNKNOWN%\\x", "%UNKNOWN%\\x", false},
                              });
}

// Puts the same keys into several sources to fix the order of lookup: the named list from its
// front, then the special folders, then the library text.
TEST(ExpandFolderTest, NamedFoldersComeFirstAndTheFirstOfAKeyWins) {
    FolderSet folders;
    folders.Known = SampleFolders();
    // These pairs are path first, then caption, in the order application, common, menu. The empty
    // menu path adds no entry, which is why %APPMENU% comes back unchanged below.
    folders.AddPackageFolders({"D:\\Product\\\\", "App folder"}, {"D:\\Shared", "Common"}, {"", "Menu"});
    // Add takes the caption before the path, the reverse of AddPackageFolders. The key is in lower
    // case here and still answers to %PROGRAMFILES%, ahead of the special folder.
    folders.Named.Add("%programfiles%", {"Programs", "E:\\Programs", false});
    // A second entry for a key is accepted but hidden by the first, so F:\Other must not appear in
    // any result.
    folders.Named.Add("%APPFOLDER%", {"Again", "F:\\Other", false});
    // Both keys are special folders as well, so these two paths must not appear either.
    folders.SystemFolderText = "%WINDOWS%*Z:\\NotWindows%DESKTOP%Z:\\NotDesktop";
    ExpectExpansions(folders, {
                                  {"%APPFOLDER%", "D:\\Product", false},
                                  {"%AppFolder%\\Bin", "D:\\Product\\Bin", false},
                                  // Doubled separators, in the text or where folder and text meet,
                                  // are installed (and logged) as one.
                                  {"%APPFOLDER%\\\\Bin", "D:\\Product\\Bin", false},
                                  {"%APPCOMMONFOLDER%\\Bin", "D:\\Shared\\Bin", true},
                                  {"%APPMENU%", "%APPMENU%", false},
                                  {"%PROGRAMFILES%\\App", "E:\\Programs\\App", false},
                                  // The library's folder text never overrides a special folder.
                                  {"%WINDOWS%", "C:\\WINDOWS", true},
                                  {"%DESKTOP%", "C:\\Desktop", false},
                              });
}

TEST(ExpandFolderTest, SystemFolderTextEntries) {
    FolderSet folders;
    folders.Known = SampleFolders();
    // Each entry is a key between percent signs followed by its path, which runs to the next
    // percent sign; a leading asterisk marks it as shared. So %B% is "D:\Y", %tools% is "C:\Tools"
    // and shared, %EMPTY% is an empty path, and %LAST% is empty but shared.
    folders.SystemFolderText = "%A%C:\\X\\%B%D:\\Y%tools%*C:\\Tools%EMPTY%%LAST%*";
    // An entry with an empty path still resolves: "%EMPTY%\x" becomes "\x", unlike an unknown key,
    // which would stay in the text.
    ExpectExpansions(folders, {
                                  {"%A%", "C:\\X\\", false},  // a trailing backslash written there stays
                                  {"%a%Sub", "C:\\X\\Sub", false},
                                  {"%B%\\z", "D:\\Y\\z", false},
                                  {"%TOOLS%\\Bin", "C:\\Tools\\Bin", true},
                                  {"%EMPTY%\\x", "\\x", false},
                                  {"%LAST%", "", true},
                              });
}

TEST(ExpandFolderTest, PackageFoldersInOrderWithTheirCaptions) {
    FolderSet folders;
    // A folder is left out when its path is empty, even if it has a caption, so the menu entry
    // moves up to index 1. The trailing backslash is dropped from the path, while the ampersand in
    // the caption stays.
    folders.AddPackageFolders({"C:\\Product\\", "&Application:"}, {"", "unused"}, {"Maker\\Product", "Menu:"});
    ASSERT_EQ(folders.Named.Count(), 2u);
    EXPECT_EQ(folders.Named[0].Key, "%APPFOLDER%");
    EXPECT_EQ(folders.Named[0].Folder.Caption, "&Application:");
    EXPECT_EQ(folders.Named[0].Folder.Path, "C:\\Product");
    EXPECT_FALSE(folders.Named[0].Folder.Shared);
    EXPECT_EQ(folders.Named[1].Key, "%APPMENU%");
    EXPECT_EQ(folders.Named[1].Folder.Path, "Maker\\Product");

    FolderSet common;
    // Adding a folder does not expand it: the placeholder stays in the stored path until a later
    // expansion. The common folder is shared by its role, without an asterisk.
    common.AddPackageFolders({"", ""}, {"%COMMONFILES%\\Maker\\", "Shared:"}, {"", ""});
    ASSERT_EQ(common.Named.Count(), 1u);
    EXPECT_EQ(common.Named[0].Key, "%APPCOMMONFOLDER%");
    EXPECT_EQ(common.Named[0].Folder.Path, "%COMMONFILES%\\Maker");
    EXPECT_TRUE(common.Named[0].Folder.Shared);
}

}  // namespace
}  // namespace harbex::folders
