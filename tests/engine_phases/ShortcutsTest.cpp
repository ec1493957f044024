// Shell and internet shortcuts: which are made, what they point to, what
// is logged, and how failures end or pass over them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Errors.h"
#include "engine/InstallationState.h"
#include "engine/Shortcuts.h"
#include "engine/WorkLists.h"
#include "engine_phases/PhaseFixtures.h"
#include "platform/fake/FakePlatform.h"

namespace harbex::engine {
namespace {

// Runs MakeShortcuts on work lists of shell and internet shortcuts and checks what reaches the
// fake shell, the fake disk, the log and the progress row. Shell shortcuts are handled first and a
// failure there raises an error that ends the step, while an internet shortcut that cannot be
// written is passed over. Entries whose target was not installed make nothing but still move the
// gauge. The constants index FileTargets in the fixture, where slot 4 is empty for a file that was
// not installed.
constexpr std::uint16_t kProgram = 1, kRootTool = 2, kIcons = 3, kNotInstalled = 4;

std::vector<std::string> SampleTexts() {
    // 75 texts, so that 74 is the last valid index. The others are numbered, so a caption taken
    // from a wrong index shows which one it was.
    std::vector<std::string> texts(75);
    for (int i = 0; i < 75; ++i) texts[i] = "text " + std::to_string(i);
    texts[41] = "Creating shortcut to %s";
    texts[74] = "Cannot create folder %s";
    return texts;
}

// Without a name the path is used as it stands; a name replaces the file part, so "program.lnk"
// with "Start Example" becomes "Start Example.lnk" in the same folder.
TShortcutEntry Shortcut(std::uint16_t target, const std::string& path, const std::string& name = {}) {
    TShortcutEntry entry;
    entry.TargetIndex = target;
    entry.Path = path;
    entry.Name = name;
    entry.Description = "Runs it";
    entry.Arguments = "/go";
    return entry;
}

TUrlEntry Url(const std::string& path, std::uint16_t icon = package::kNoFileIndex, std::uint8_t index = 0) {
    TUrlEntry entry;
    entry.Url = "http://www.example.com/";
    entry.Path = path;
    entry.IconFileIndex = icon;
    entry.IconIndex = index;
    return entry;
}

class ShortcutsTest : public ::testing::Test {
protected:
    // state and link are built from parts of fake, so fake must stay declared before them: members
    // are initialised in the order of their declaration.
    ShortcutsTest() : state(fake.Files(), fake.Restart()), link(fake.ShellApi()) {
        state.Texts = package::TextTable(SampleTexts());
        // Points into the same state object, so the texts are reached through Extraction too.
        state.Extraction.Texts = &state.Texts;
        state.FileTargets = {"", "C:\\App\\program.exe", "D:\\tool.exe", "C:\\App\\icons.dll", ""};
        fake.Files().AddDrive('D');
    }
    void Run() { MakeShortcuts(lists, state, link, log, ui.row, ui); }

    platform::fake::FakePlatform fake;
    InstallationState state;
    TShellLink link;
    WorkLists lists;
    testing::RecordingLog log;
    testing::RecordingUi ui;
};

TEST_F(ShortcutsTest, ShortcutsToInstalledTargetsAreMadeAndLogged) {
    lists.ShortcutEntries = {
        Shortcut(kNotInstalled, "C:\\Menu\\Example\\missing.lnk"),
        Shortcut(kProgram, "C:\\Menu\\Example\\program.lnk"),
        Shortcut(kProgram, "C:\\Menu\\Example\\program.lnk", "Start Example"),
        Shortcut(kRootTool, "C:\\Menu\\Example\\tool.lnk"),
    };
    Run();

    const auto& links = fake.ShellApi().links;
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].path, "C:\\Menu\\Example\\program.lnk");
    EXPECT_EQ(links[0].target, "C:\\App\\program.exe");
    // The working folder is the target's path without its file name.
    EXPECT_EQ(links[0].workingFolder, "C:\\App");
    EXPECT_EQ(links[0].arguments, "/go");
    EXPECT_EQ(links[0].description, "Runs it");
    EXPECT_EQ(links[0].hotKey, 0);
    EXPECT_EQ(links[0].showCmd, 0);
    EXPECT_EQ(links[1].path, "C:\\Menu\\Example\\Start Example.lnk");
    EXPECT_EQ(links[2].workingFolder, "D:\\");  // a drive root keeps its backslash
    EXPECT_TRUE(fake.Files().DirectoryExists("C:\\Menu\\Example"));

    const std::vector<std::string> made = {"C:\\Menu\\Example\\program.lnk", "C:\\Menu\\Example\\Start Example.lnk",
                                           "C:\\Menu\\Example\\tool.lnk"};
    EXPECT_EQ(log.lines, made);
    // Three paths for three shortcuts made; the one without a target is in neither list.
    EXPECT_EQ(lists.LoggedPaths.Size(), 3u);
    EXPECT_EQ(ui.row.captions, (std::vector<std::string>{"Creating shortcut to C:\\App\\program.exe",
                                                         "Creating shortcut to C:\\App\\program.exe",
                                                         "Creating shortcut to D:\\tool.exe"}));
    // The skipped shortcut still counts.
    EXPECT_EQ(ui.row.positions, (std::vector<std::uint64_t>{1, 2, 3, 4}));
    EXPECT_EQ(ui.repaints, 4);
}

// An index counts only together with the file it was meant for. With no icon file named, 3 selects
// among the target's own icons; when the named file was not installed, its 5 is dropped for 0,
// since it would pick an unrelated icon of the target.
TEST_F(ShortcutsTest, IconOfAShortcut) {
    struct Case {
        std::uint16_t iconFile;
        std::uint8_t iconIndex;
        const char* path;
        int index;
    };
    const Case cases[] = {
        {package::kNoFileIndex, 3, "", 3},  // the target's own icons
        {kIcons, 5, "C:\\App\\icons.dll", 5},
        {kNotInstalled, 5, "", 0},  // the target's own first icon
    };
    for (const auto& c : cases) {
        // The three entries share one path, so the checks below match links to cases by their
        // order.
        auto entry = Shortcut(kProgram, "C:\\Menu\\p.lnk");
        entry.IconFileIndex = c.iconFile;
        entry.IconIndex = c.iconIndex;
        lists.ShortcutEntries.push_back(entry);
    }
    Run();
    ASSERT_EQ(fake.ShellApi().links.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(fake.ShellApi().links[i].iconFile, cases[i].path) << i;
        EXPECT_EQ(fake.ShellApi().links[i].iconIndex, cases[i].index) << i;
    }
}

TEST_F(ShortcutsTest, AShortcutThatCannotBeSavedEndsTheStep) {
    lists.ShortcutEntries = {Shortcut(kProgram, "C:\\Menu\\a.lnk"), Shortcut(kProgram, "C:\\Menu\\b.lnk")};
    lists.UrlEntries = {Url("C:\\Menu\\site.url")};
    fake.ShellApi().linkFailure = "Cannot save C:\\Menu\\a.lnk";
    try {
        Run();
        // Reached only if Run raised nothing. FAIL records the failure and returns; it does not
        // throw, so the handler below cannot swallow it.
        FAIL() << "no error raised";
    } catch (const EHarbex& e) {
        EXPECT_EQ(e.Message(), "Cannot save C:\\Menu\\a.lnk");
    }
    // A path is logged only after its shortcut was saved, and the step ended before the internet
    // shortcuts had their turn.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(fake.Files().FileExists("C:\\Menu\\site.url"));
}

TEST_F(ShortcutsTest, AFolderThatCannotBeCreatedEndsTheStep) {
    // The denied folder lies above the one the shortcut needs, so creating "C:\Locked\Menu" fails
    // before a link is attempted.
    fake.Files().DenyWrites("C:\\Locked");
    lists.ShortcutEntries = {Shortcut(kProgram, "C:\\Locked\\Menu\\a.lnk")};
    EXPECT_THROW(Run(), EHarbex);
    EXPECT_TRUE(fake.ShellApi().links.empty());
}

TEST_F(ShortcutsTest, InternetShortcuts) {
    fake.Files().DenyWrites("C:\\Locked");
    lists.ShortcutEntries = {Shortcut(kNotInstalled, "C:\\Menu\\x.lnk")};
    lists.UrlEntries = {
        Url("C:\\Menu\\Web\\plain.url"),
        Url("C:\\Menu\\Web\\icon.url", kIcons, 7),
        Url("C:\\Menu\\Web\\noicon.url", kNotInstalled, 7),
        Url("C:\\Locked\\site.url"),  // cannot be written: passed over silently
        Url("C:\\Menu\\Web\\plain.url"),
    };
    Run();

    EXPECT_EQ(fake.Files().Content("C:\\Menu\\Web\\plain.url"),
              "[InternetShortcut]\r\nURL=http://www.example.com/\r\n");
    EXPECT_EQ(fake.Files().Content("C:\\Menu\\Web\\icon.url"),
              "[InternetShortcut]\r\nURL=http://www.example.com/\r\nIconFile=C:\\App\\icons.dll\r\nIconIndex=7\r\n");
    // Without an installed icon file both icon lines are left out, and the index 7 goes with them.
    EXPECT_EQ(fake.Files().Content("C:\\Menu\\Web\\noicon.url"),
              "[InternetShortcut]\r\nURL=http://www.example.com/\r\n");
    // The locked address file leaves no line. "plain.url" is written and logged twice, while
    // LoggedPaths keeps it once: four lines, three paths.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"C:\\Menu\\Web\\plain.url", "C:\\Menu\\Web\\icon.url",
                                                   "C:\\Menu\\Web\\noicon.url", "C:\\Menu\\Web\\plain.url"}));
    EXPECT_EQ(lists.LoggedPaths.Size(), 3u);
    EXPECT_TRUE(ui.row.captions.empty());
    // One skipped shell shortcut and five internet shortcuts give six steps on one running count,
    // the failed one included.
    EXPECT_EQ(ui.row.positions, (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6}));
}

}  // namespace
}  // namespace harbex::engine
