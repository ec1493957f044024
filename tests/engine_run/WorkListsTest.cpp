/*
 * Checks how the selected components become flat lists of files and shortcuts, and how the log
 * file gets its name. Tests fill the component tree, call BuildWorkLists and compare both the
 * returned lists and state.FileTargets, which the call fills as well. The uninstaller joins the
 * list without belonging to a component. The log name is chosen separately, from the application
 * folder and the previous log's path in the state.
 */
#include "engine/WorkLists.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/RunFolders.h"
#include "RunFixture.h"

namespace harbex::engine::testing {
namespace {

class WorkListsTest : public RunFixture {
protected:
    // Names without contents are enough to build lists. Their positions are the file numbers:
    // a.exe is 0, d.hlp 3 and the uninstaller 4.
    WorkListsTest() {
        for (const char* name : {"a.exe", "b.dll", "c.txt", "d.hlp", "UnHarbex.bin"}) state.Files.Names.push_back(name);
    }
    std::vector<std::string> Paths(const WorkLists& lists) {
        std::vector<std::string> paths;
        for (const auto& e : lists.FileEntries) paths.push_back(e.Path + "#" + std::to_string(e.FileIndex));
        return paths;
    }
};

TEST_F(WorkListsTest, UninstallerFirstThenFileIndexOrderWithDuplicatesInTheOrderFound) {
    auto& first = AddComponent({File(2), File(0)});
    first.Subfolders.emplace_back("Sub", Folder({File(2), File(1)}));
    AddComponent({File(1), File(3)}, true, "C:\\Other");
    AddComponent({File(0)}, /*selected=*/false, "C:\\Unused");

    // The walk finds c 2 and b 1 in Sub, c 2 and a 0 in its parent, then b 1 and d 3 in Other.
    // Ordering by number has to be stable: a, b, b, c, c, d, with equal numbers as found. The
    // unselected component adds nothing.
    WorkLists lists = BuildWorkLists(state);
    // The subfolder's content comes before its parent's own.
    EXPECT_EQ(Paths(lists), (std::vector<std::string>{
                                "C:\\WINDOWS\\UnHarbex.exe#4",
                                "C:\\Program Files\\Tool\\a.exe#0",
                                "C:\\Program Files\\Tool\\Sub\\b.dll#1",
                                "C:\\Other\\b.dll#1",
                                "C:\\Program Files\\Tool\\Sub\\c.txt#2",
                                "C:\\Program Files\\Tool\\c.txt#2",
                                "C:\\Other\\d.hlp#3",
                            }));
    // There is one target per file number, and the last entry wins: b.dll is listed for Sub, then
    // for Other, so Other stands here. The uninstaller is stored as .bin but installed as .exe.
    EXPECT_EQ(state.FileTargets, (std::vector<std::string>{"C:\\Program Files\\Tool\\a.exe", "C:\\Other\\b.dll",
                                                           "C:\\Program Files\\Tool\\c.txt", "C:\\Other\\d.hlp",
                                                           "C:\\WINDOWS\\UnHarbex.exe"}));
    const TFileEntry& uninstaller = lists.FileEntries.front();
    EXPECT_TRUE(uninstaller.Shared);
    EXPECT_EQ(uninstaller.Mode, 1);
    EXPECT_FALSE(uninstaller.Permanent || uninstaller.Register);
}

// One user's uninstaller lives in that product's folder and is no shared file.
TEST_F(WorkListsTest, APerUserUninstallerStaysInTheApplicationFolder) {
    state.Target.scope = package::InstallScope::User;
    AddComponent({File(0)});
    WorkLists lists = BuildWorkLists(state);
    const TFileEntry& uninstaller = lists.FileEntries.front();
    EXPECT_EQ(uninstaller.Path, std::string(kAppFolder) + "\\UnHarbex.exe");
    EXPECT_FALSE(uninstaller.Shared);
}

// The targets are the entries' own paths while the lists exist, and stay
// when the lists go; a list moved elsewhere keeps its paths, whatever
// happens to the one it came from.
TEST_F(WorkListsTest, TheTargetsOutliveTheLists) {
    AddComponent({File(2), File(0)});
    // Files 1 and 3 are in no component and keep an empty target, so positions still match file
    // numbers.
    const std::vector<std::string> expected{"C:\\Program Files\\Tool\\a.exe", "", "C:\\Program Files\\Tool\\c.txt", "",
                                            "C:\\WINDOWS\\UnHarbex.exe"};
    auto lists = std::make_unique<WorkLists>(BuildWorkLists(state));  // the returned lists go at once
    ASSERT_EQ(lists->FileEntries.size(), 3u);
    EXPECT_EQ(lists->FileEntries[1].Path, expected[0]);
    EXPECT_EQ(state.FileTargets, expected);
    // Copied while the lists exist, to show that the copy also keeps its text after they are gone.
    const TargetPaths copied = state.FileTargets;
    lists.reset();
    EXPECT_EQ(state.FileTargets, expected);
    EXPECT_EQ(copied, expected);
}

TEST_F(WorkListsTest, IndexesOutsideTheFileTableAreSkipped) {
    package::ContentShortcut badTarget;
    // The table has five files, so 40, 41 and 9 lie outside it. A bad target drops the shortcut, a
    // bad icon costs just the icon, and a bad file is passed over: File(1) behind it is still
    // found.
    badTarget.targetIndex = 40;
    package::ContentShortcut badIcon;
    badIcon.targetIndex = 0;
    badIcon.iconFileIndex = 41;
    AddComponent({File(9), badTarget, badIcon, File(1)});

    WorkLists lists = BuildWorkLists(state);
    ASSERT_EQ(lists.FileEntries.size(), 2u);
    EXPECT_EQ(lists.FileEntries[1].FileIndex, 1);
    ASSERT_EQ(lists.ShortcutEntries.size(), 1u);
    EXPECT_EQ(lists.ShortcutEntries[0].IconFileIndex, package::kNoFileIndex);
    EXPECT_EQ(state.FileTargets.size(), state.Files.Count());
}

TEST_F(WorkListsTest, ContentCutShortKeepsTheEntriesBeforeTheCut) {
    auto& folder = AddComponent({File(0), File(1)});
    // Cuts the end off File(1), the last item. Reading stops there, leaving the uninstaller and
    // a.exe.
    folder.Content.pop_back();
    WorkLists lists = BuildWorkLists(state);
    ASSERT_EQ(lists.FileEntries.size(), 2u);
    EXPECT_EQ(lists.FileEntries[1].FileIndex, 0);
}

TEST_F(WorkListsTest, ShortcutAndInternetShortcutPaths) {
    package::ContentShortcut shortcut;
    shortcut.targetIndex = 0;
    shortcut.name = "Start Tool";
    shortcut.arguments = "/x";
    package::ContentInternetShortcut url;
    url.url = "http://www.ulverin.test/";
    url.name = "Home page";
    AddComponent({shortcut, url}, true, kMenuFolder);

    WorkLists lists = BuildWorkLists(state);
    ASSERT_EQ(lists.ShortcutEntries.size(), 1u);
    // The file is named after its target, a.exe giving a.lnk, while the name stays a separate
    // field. An internet shortcut has no target file, so its name makes the path.
    EXPECT_EQ(lists.ShortcutEntries[0].Path, std::string(kMenuFolder) + "\\a.lnk");
    EXPECT_EQ(lists.ShortcutEntries[0].Name, "Start Tool");
    EXPECT_EQ(lists.ShortcutEntries[0].Arguments, "/x");
    ASSERT_EQ(lists.UrlEntries.size(), 1u);
    EXPECT_EQ(lists.UrlEntries[0].Path, std::string(kMenuFolder) + "\\Home page.url");
}

TEST_F(WorkListsTest, UninstallerShortcutAsAskedAndOnlyWithAMenuFolder) {
    state.Uninstall.uninstallShortcut = true;
    // Has to be set before the lists are built, as the shortcut passes this path to the
    // uninstaller. The quotes expected below keep the path, which has a space, in one argument.
    state.LogFileName = "C:\\Program Files\\Tool\\Harbex.log";
    WorkLists lists = BuildWorkLists(state);
    ASSERT_EQ(lists.ShortcutEntries.size(), 1u);
    const TShortcutEntry& s = lists.ShortcutEntries[0];
    EXPECT_EQ(s.Path, std::string(kMenuFolder) + "\\UnHarbex.lnk");
    EXPECT_EQ(s.Name, "Uninstall Ulverin Tool 2.1");
    EXPECT_EQ(s.Description, "Remove Ulverin Tool 2.1");
    EXPECT_EQ(s.Arguments, "\"C:\\Program Files\\Tool\\Harbex.log\"");
    EXPECT_EQ(s.TargetIndex, 4);
    EXPECT_EQ(s.IconFileIndex, package::kNoFileIndex);

    // The files are copied because an empty table is refused; the folders are left out, so the
    // shortcut has no menu folder to go to.
    InstallationState noMenu{fake.Files(), fake.Restart()};
    noMenu.Texts = state.Texts;
    noMenu.Files = state.Files;
    noMenu.Uninstall.uninstallShortcut = true;
    EXPECT_TRUE(BuildWorkLists(noMenu).ShortcutEntries.empty());
}

TEST_F(WorkListsTest, APackageWithoutFilesIsRefused) {
    state.Files = package::FileTable();
    EXPECT_THROW(BuildWorkLists(state), EHarbex);
}

struct LogNameCase {
    const char* name;
    std::string previousLog;
    std::vector<std::string> existing;
    std::string expected;
    bool previousDeleted;
};

TEST_F(WorkListsTest, LogNames) {
    const std::string app = kAppFolder;
    // Numbers rise until a name is free: with Harbex.log and Harbex2.log taken, Harbex3.log is
    // chosen. A previous log in the application folder, compared without regard to case, keeps its
    // name and spelling. One elsewhere is deleted along with its emptied folder.
    const std::vector<LogNameCase> cases = {
        {"fresh", "", {}, app + "\\Harbex.log", false},
        {"plain name taken", "", {app + "\\Harbex.log", app + "\\Harbex2.log"}, app + "\\Harbex3.log", false},
        {"previous log in the same folder, other case",
         "c:\\program files\\TOOL\\Harbex2.log",
         {"c:\\program files\\TOOL\\Harbex2.log"},
         "c:\\program files\\TOOL\\Harbex2.log",
         false},
        {"previous log elsewhere", "C:\\Old\\Harbex.log", {"C:\\Old\\Harbex.log"}, app + "\\Harbex.log", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new machine for each case, as logs left by one would take names from the next.
        platform::fake::FakePlatform machine;
        InstallationState s{machine.Files(), machine.Restart()};
        s.Folders = state.Folders;
        s.LogFileName = c.previousLog;
        for (const auto& path : c.existing) machine.Files().PutFile(path, "log");
        // LogFileName goes in as the previous log's path and comes out as the new one.
        ChooseLogFileName(s, ApplicationFolder(s));
        EXPECT_EQ(s.LogFileName, c.expected);
        if (!c.previousLog.empty()) {
            EXPECT_EQ(machine.Files().FileExists(c.previousLog), !c.previousDeleted);
        }
        if (c.previousDeleted) {
            EXPECT_FALSE(machine.Files().DirectoryExists("C:\\Old"));
        }
    }
}

TEST_F(WorkListsTest, AnApplicationFolderThatCannotBeExpandedIsTheWindowsFolder) {
    InstallationState s{fake.Files(), fake.Restart()};
    // No named folders are set, so %APPFOLDER% has no path and the Windows folder takes its place,
    // for the log too.
    s.Folders.Known.WindowsFolder = "C:\\WINDOWS";
    EXPECT_EQ(ApplicationFolder(s), "C:\\WINDOWS");
    ChooseLogFileName(s, ApplicationFolder(s));
    EXPECT_EQ(s.LogFileName, "C:\\WINDOWS\\Harbex.log");
}

}  // namespace
}  // namespace harbex::engine::testing
