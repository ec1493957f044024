// The uninstall entry: what the list of programs, winget and deployment
// tools read of an installed product.
#include <gtest/gtest.h>

#include "engine/UninstallRegistration.h"
#include "engine_log/LogFixture.h"

namespace harbex::engine::testing {
namespace {

using platform::RegRoot;

// Runs WriteUninstallRegistration against a faked registry and reads back the uninstall entry it
// leaves for Quill. Each test builds a LogFixture, fills its state through SetUpInstalled, changes
// the fields it is about and only then writes the entry, since the values come from the state at
// that moment. The first test pins a complete entry, the second the substitutes for missing
// product data, the third which files count towards the size.
constexpr const char* kLog = "D:\\Apps\\Quill\\Harbex.log";
constexpr const char* kEntry = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quill";

// Quill installed into D:\Apps\Quill: start-up files first, the uninstaller last.
void SetUpInstalled(LogFixture& f) {
    f.state.Folders.Named.Add("%APPFOLDER%", {"Application folder", "D:\\Apps\\Quill", false});
    // Names, Size and FileTargets run in parallel: index 2 is Quill.exe, its 300,000 bytes and its
    // target. Slot 0 is an empty placeholder. quill.ico stands in twice, at 1 as the start-up copy
    // without a target and at 3 as the installed one, so a lookup by name alone could pick the
    // wrong copy.
    f.state.Files.Names = {"", "quill.ico", "Quill.exe", "quill.ico", "Quill.hlp", "UnHarbex.exe"};
    f.state.Files.Size = {0, 5000, 300000, 5000, 20000, 900000};
    f.state.FileTargets = {"",
                           "",
                           "D:\\Apps\\Quill\\Quill.exe",
                           "D:\\Apps\\Quill\\Art\\quill.ico",
                           "D:\\Apps\\Quill\\Quill.hlp",
                           "C:\\WINDOWS\\UnHarbex.exe"};
    f.state.Extraction.StartupFileNames = {"", "quill.ico"};
    f.state.Product.PublisherUrl = "https://ulverin.example";
    f.state.Product.ProductUrl = "https://ulverin.example/quill";
    f.state.Product.IconFile = "quill.ico";
    f.state.LogFileName = kLog;
}

// The optional keeps a missing value apart from an empty one, which the cases expecting
// std::nullopt rely on.
std::optional<std::string> Text(LogFixture& f, const std::string& name) {
    return f.fake.Reg().ReadString(RegRoot::LocalMachine, kEntry, name, 4096);
}

TEST(UninstallEntry, HoldsWhatDeploymentToolsRead) {
    LogFixture f;
    SetUpInstalled(f);
    WriteUninstallRegistration(f.state, f.fake.Reg());
    // SetUpInstalled sets neither name, version nor publisher, so these expectations rest on what
    // LogFixture starts with.
    EXPECT_EQ(Text(f, "DisplayName"), "Ulverin Quill 2.1");
    // The uninstaller's target, then the log path in quotes, which keep a path with blanks one
    // argument.
    EXPECT_EQ(Text(f, "UninstallString"), "C:\\WINDOWS\\UnHarbex.exe \"D:\\Apps\\Quill\\Harbex.log\"");
    EXPECT_EQ(Text(f, "QuietUninstallString"),
              "C:\\WINDOWS\\UnHarbex.exe \"D:\\Apps\\Quill\\Harbex.log\" /silent /noprompt");
    EXPECT_EQ(Text(f, "DisplayVersion"), "2.1");
    EXPECT_EQ(Text(f, "Publisher"), "Ulverin");
    EXPECT_EQ(Text(f, "URLInfoAbout"), "https://ulverin.example/quill");
    EXPECT_EQ(Text(f, "InstallLocation"), "D:\\Apps\\Quill");
    // The installed copy of the icon, not the start-up copy of the same name.
    EXPECT_EQ(Text(f, "DisplayIcon"), "D:\\Apps\\Quill\\Art\\quill.ico");
    // 325,000 bytes of the product's own files (the shared uninstaller is
    // not counted), rounded up to whole KB.
    EXPECT_EQ(f.fake.Reg().ReadDword(RegRoot::LocalMachine, kEntry, "EstimatedSize"), 318u);
    EXPECT_EQ(f.fake.Reg().ReadValue(RegRoot::LocalMachine, kEntry, "EstimatedSize")->type, platform::RegType::Dword);
    EXPECT_EQ(f.fake.Reg().ReadDword(RegRoot::LocalMachine, kEntry, "NoModify"), 1u);
    EXPECT_EQ(f.fake.Reg().ReadDword(RegRoot::LocalMachine, kEntry, "NoRepair"), 1u);
    // Every value written is one the uninstaller removes with the entry.
    auto names = f.fake.Reg().ValueNames(RegRoot::LocalMachine, kEntry);
    // Value names in a key are distinct, so equal counts plus the lookup below prove that entry
    // and table hold the same names.
    EXPECT_EQ(names.size(), std::size(kUninstallEntryValues));
    for (const auto& name : names)
        EXPECT_NE(std::find_if(std::begin(kUninstallEntryValues), std::end(kUninstallEntryValues),
                               [&](const char* v) { return name == v; }),
                  std::end(kUninstallEntryValues))
            << name;
    // The log keeps its three lines: the other values go with the entry.
    EXPECT_EQ(f.state.RegistryLogLines.Size(), 3u);
}

TEST(UninstallEntry, FallsBackWhereThePackageGivesLess) {
    struct Case {
        const char* name;
        std::string productUrl, publisherUrl, iconFile, version;
        std::optional<std::string> url, icon, displayVersion;
    };
    const std::vector<Case> cases = {
        {"the publisher's address without the product's", "", "https://ulverin.example", "quill.ico", "2.1",
         "https://ulverin.example", "D:\\Apps\\Quill\\Art\\quill.ico", "2.1"},
        {"no address, no version", "", "", "quill.ico", "", std::nullopt, "D:\\Apps\\Quill\\Art\\quill.ico",
         std::nullopt},
        {"no icon named: the uninstaller's", "x", "", "", "2.1", "x", "C:\\WINDOWS\\UnHarbex.exe", "2.1"},
        {"an icon that is only a start-up file", "x", "", "splash.ico", "2.1", "x", "C:\\WINDOWS\\UnHarbex.exe", "2.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogFixture f;
        SetUpInstalled(f);
        // What an earlier release wrote does not outlive it.
        for (const char* name : {"URLInfoAbout", "DisplayVersion"})
            f.fake.Reg().WriteString(RegRoot::LocalMachine, kEntry, name, "stale");
        // These replace what SetUpInstalled put in, so they must come after it and before the
        // write.
        f.state.Product.ProductUrl = c.productUrl;
        f.state.Product.PublisherUrl = c.publisherUrl;
        f.state.Product.IconFile = c.iconFile;
        f.state.Product.ProductVersion = c.version;
        WriteUninstallRegistration(f.state, f.fake.Reg());
        EXPECT_EQ(Text(f, "URLInfoAbout"), c.url);
        // An icon name that leads to no installed file gives the uninstaller's path instead.
        EXPECT_EQ(Text(f, "DisplayIcon"), c.icon);
        EXPECT_EQ(Text(f, "DisplayVersion"), c.displayVersion);
    }
}

TEST(UninstallEntry, FilesNotInstalledDoNotCount) {
    LogFixture f;
    SetUpInstalled(f);
    // Only Quill.exe and the uninstaller keep a target. The installed icon and the help file still
    // have their 25,000 bytes in Size, so a sum that ignored the targets would show.
    f.state.FileTargets = {"", "", "D:\\Apps\\Quill\\Quill.exe", "", "", "C:\\WINDOWS\\UnHarbex.exe"};
    // Exactly 1,024 bytes must give 1: rounding up may not add a unit to a size that is already
    // whole.
    f.state.Files.Size[2] = 1024;
    WriteUninstallRegistration(f.state, f.fake.Reg());
    EXPECT_EQ(f.fake.Reg().ReadDword(RegRoot::LocalMachine, kEntry, "EstimatedSize"), 1u);
}

}  // namespace
}  // namespace harbex::engine::testing
