// What the uninstaller undoes, and in which order.
#include "UninstallFixture.h"

#include <cctype>

#include "engine/UninstallRegistration.h"
#include "tools/uninstall/Uninstaller.h"
#include "tools/uninstall/UninstallLog.h"
#include "tools/uninstall/UninstallProgram.h"

namespace harbex::uninstall::testing {
namespace {

using platform::fake::RegistrationKind;

const std::string kExe = "C:\\Program Files\\Tool\\Tool.exe";
const std::string kDll = "C:\\Program Files\\Tool\\Tool.dll";
// The extension is in capitals, and the first test still expects the type library call for this
// file.
const std::string kTlb = "C:\\Program Files\\Tool\\Tool.TLB";
const std::string kShared = "C:\\WINDOWS\\SYSTEM32\\pubcore.dll";
const std::string kLink = "C:\\Menu\\Tool\\Tool.lnk";

TEST_F(UninstallTest, UndoesRegistrationsFirstAndTheListingLast) {
    LogSpec spec;
    spec.files = {kExe, kDll, kTlb, kLink};
    spec.registry = ListingLines();
    spec.registry.push_back("HKEY_CURRENT_USER\\Software\\Pub\\Tool\tPath");
    spec.fileTypes = {".abc", "", "Abc document", "", "", "%"};
    spec.registrations = {kDll, kTlb};
    Install(spec);
    for (const auto& f : {kExe, kDll, kTlb, kLink}) Put(f);
    fake.Reg().WriteString(RegRoot::CurrentUser, "Software\\Pub\\Tool", "Path", kAppFolder);

    const UninstallLog log = LoadUninstallLog(fake, kLogPath);
    Uninstaller uninstaller(fake, log);
    std::vector<std::string> steps;
    uninstaller.OnStep = [&](const std::string& item) {
        steps.push_back(item);
        // The product stays listed until everything else is gone.
        EXPECT_TRUE(Listed()) << item;
    };
    const UninstallResult result = uninstaller.Run();
    EXPECT_TRUE(result.Complete());
    EXPECT_EQ(steps, (std::vector<std::string>{kTlb, kDll, ".abc", "HKEY_CURRENT_USER\\Software\\Pub\\Tool\tPath", kExe,
                                               kDll, kTlb, kLink, kLogPath}));
    EXPECT_EQ(static_cast<int>(steps.size()), uninstaller.StepCount());
    // Unregistered while the files were there (the fake's registration
    // fails for a missing file), the type library through its own call.
    ASSERT_EQ(fake.ShellApi().registrations.size(), 2u);
    EXPECT_EQ(fake.ShellApi().registrations[0].kind, RegistrationKind::UnregisterTypeLibrary);
    EXPECT_EQ(fake.ShellApi().registrations[1].kind, RegistrationKind::UnregisterServer);
    for (const auto& f : {kExe, kDll, kTlb, kLink, std::string(kLogPath)}) EXPECT_FALSE(Exists(f)) << f;
    EXPECT_FALSE(Listed());
    EXPECT_FALSE(Text(RegRoot::LocalMachine, "Software\\Ulverin\\Harbex", "Tool"));
    // Emptied folders and keys go; the well-known ones above them stay.
    EXPECT_FALSE(Exists(kAppFolder));
    EXPECT_FALSE(Exists("C:\\Menu"));
    EXPECT_TRUE(Exists("C:\\Program Files"));
    EXPECT_FALSE(fake.Reg().KeyExists(RegRoot::CurrentUser, "Software\\Pub"));
    EXPECT_TRUE(fake.Reg().KeyExists(RegRoot::CurrentUser, "Software"));
}

// Removing a folder that still holds files costs a look at all of them, so
// a folder is tried when the run of its files in the log ends, not after
// each file; a folder whose files come back later is still removed.
TEST_F(UninstallTest, EmptiedFoldersAreTriedOncePerRunOfTheirFiles) {
    const std::string a = std::string(kAppFolder) + "\\A\\Deep\\", b = std::string(kAppFolder) + "\\B\\";
    LogSpec spec;
    for (int i = 0; i < 50; ++i) spec.files.push_back(a + "f" + std::to_string(i));
    spec.files.push_back(b + "one");
    spec.files.push_back(a + "last");
    Install(spec);
    for (const auto& f : spec.files) Put(f);
    fake.Files().ResetCounters();
    const UninstallLog log = LoadUninstallLog(fake, kLogPath);
    Uninstaller uninstaller(fake, log);
    EXPECT_TRUE(uninstaller.Run().Complete());
    for (const auto& f : {a, b, std::string(kAppFolder)}) EXPECT_FALSE(Exists(f)) << f;
    EXPECT_TRUE(Exists("C:\\Program Files"));
    // Three runs of files (A, B, A again) and the log's folder at the end.
    EXPECT_LE(fake.Files().counters.directoriesRemoved, 10);
}

// A log named through "\\?\" is the same log: the product comes off whole,
// its listing with it, and the walks up its folders end at the drive.
TEST_F(UninstallTest, ALogNamedThroughTheLiteralPrefixIsRemovedWhole) {
    LogSpec spec;
    spec.files = {kExe, kDll};
    spec.registry = ListingLines();
    Install(spec);
    Put(kExe);
    Put(kDll);
    fake.Files().HoldOpen(kDll);
    EXPECT_EQ(RunUninstallProgram(fake, nullptr, {std::string("\\\\?\\") + kLogPath, "/silent", "/noprompt"}, errors),
              kExitSuccessRebootRequired)
        << errors.str();
    EXPECT_FALSE(Exists(kExe));
    EXPECT_FALSE(Exists(kLogPath));
    EXPECT_FALSE(Listed());
    EXPECT_FALSE(Text(RegRoot::LocalMachine, "Software\\Ulverin\\Harbex", "Tool"));
}

TEST_F(UninstallTest, SharedFilesAreCountedDown) {
    struct Case {
        const char* what;
        std::optional<std::uint32_t> before;
        bool kept;
        std::optional<std::uint32_t> after;
    } cases[] = {
        {"another product counts it", 2, true, 1},
        {"the last user", 1, false, std::nullopt},
        {"a count of zero", 0, false, std::nullopt},
        {"not counted", std::nullopt, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogSpec spec;
        spec.files = {kShared};
        spec.registry = ListingLines();
        Install(spec);
        Put(kShared);
        if (c.before) Count(kShared, *c.before);
        EXPECT_EQ(Run(), kExitSuccess) << errors.str();
        EXPECT_EQ(Exists(kShared), c.kept);
        EXPECT_EQ(CountOf(kShared), c.after);
        EXPECT_TRUE(Exists("C:\\WINDOWS\\SYSTEM32"));
    }
}

// The counts are read at once when the list holds fewer values than the log
// has files, and one by one otherwise; either way a count is found by its
// name in any case, as Windows finds a value, and counted down.
TEST_F(UninstallTest, SharedCountsAreFoundReadAtOnceOrOneByOne) {
    struct Case {
        const char* what;
        int otherCounts;
        std::uint32_t before;
        bool kept;
        std::optional<std::uint32_t> after;
    } cases[] = {
        {"read at once, still counted", 0, 2, true, 1},
        {"read at once, the last user", 0, 1, false, std::nullopt},
        {"read one by one, still counted", 3, 2, true, 1},
        {"read one by one, the last user", 3, 1, false, std::nullopt},
    };
    std::string otherCase = kShared;
    for (auto& ch : otherCase) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    ASSERT_NE(otherCase, kShared);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogSpec spec;
        spec.files = {kShared};
        spec.registry = ListingLines();
        Install(spec);
        Put(kShared);
        Count(otherCase, c.before);
        for (int i = 0; i < c.otherCounts; ++i) Count("C:\\Other\\lib" + std::to_string(i) + ".dll", 1);
        EXPECT_EQ(Run(), kExitSuccess) << errors.str();
        EXPECT_EQ(Exists(kShared), c.kept);
        EXPECT_EQ(CountOf(kShared), c.after);
        for (int i = 0; i < c.otherCounts; ++i) EXPECT_EQ(CountOf("C:\\Other\\lib" + std::to_string(i) + ".dll"), 1u);
    }
}

TEST_F(UninstallTest, RegistryLinesRemoveOnlyWhatTheyName) {
    LogSpec spec;
    spec.registry = ListingLines();
    spec.registry.push_back("HKEY_CURRENT_USER\\Software\\Pub\\Tool\t*");
    spec.registry.push_back("HKEY_LOCAL_MACHINE\\Software\\Pub\\Shared\t(Default)");
    spec.registry.push_back("HKEY_LOCAL_MACHINE\\Software\\Pub\\Shared\tGone");
    Install(spec);
    auto& reg = fake.Reg();
    reg.WriteString(RegRoot::CurrentUser, "Software\\Pub\\Tool\\Deep", "x", "1");
    reg.WriteString(RegRoot::CurrentUser, "Software\\Pub\\Other", "y", "2");
    reg.WriteString(RegRoot::LocalMachine, "Software\\Pub\\Shared", "", "ours");
    reg.WriteString(RegRoot::LocalMachine, "Software\\Pub\\Shared", "Theirs", "kept");
    // The uninstall key holds the entry's other values, which go with it,
    // and one that is not the entry's, which stays.
    reg.WriteString(RegRoot::LocalMachine, kUninstallKey, "DisplayIcon", "x.ico");
    reg.WriteString(RegRoot::LocalMachine, kUninstallKey, "QuietUninstallString", "q");
    reg.WriteDword(RegRoot::LocalMachine, kUninstallKey, "EstimatedSize", 12);
    reg.WriteString(RegRoot::LocalMachine, kUninstallKey, "Comments", "theirs");
    EXPECT_EQ(Run(), kExitSuccess) << errors.str();
    EXPECT_FALSE(reg.KeyExists(RegRoot::CurrentUser, "Software\\Pub\\Tool"));
    EXPECT_EQ(Text(RegRoot::CurrentUser, "Software\\Pub\\Other", "y"), "2");
    EXPECT_FALSE(reg.ReadValue(RegRoot::LocalMachine, "Software\\Pub\\Shared", ""));
    EXPECT_EQ(Text(RegRoot::LocalMachine, "Software\\Pub\\Shared", "Theirs"), "kept");
    EXPECT_FALSE(Text(RegRoot::LocalMachine, kUninstallKey, "UninstallString"));
    EXPECT_EQ(reg.ValueNames(RegRoot::LocalMachine, kUninstallKey), std::vector<std::string>{"Comments"});
}

TEST_F(UninstallTest, TheWholeUninstallEntryGoes) {
    LogSpec spec;
    spec.registry = ListingLines();
    Install(spec);
    for (const char* name : engine::kUninstallEntryValues)
        if (!fake.Reg().ReadValue(RegRoot::LocalMachine, kUninstallKey, name))
            fake.Reg().WriteString(RegRoot::LocalMachine, kUninstallKey, name, "x");
    EXPECT_EQ(Run(), kExitSuccess) << errors.str();
    EXPECT_FALSE(fake.Reg().KeyExists(RegRoot::LocalMachine, kUninstallKey));
}

TEST_F(UninstallTest, ListingOfALaterInstallationStays) {
    LogSpec spec;
    spec.registry = ListingLines();
    Install(spec);
    const std::string other = "D:\\Tool\\Harbex.log";
    fake.Reg().WriteString(RegRoot::LocalMachine, "Software\\Ulverin\\Harbex", "Tool", other);
    fake.Reg().WriteString(RegRoot::LocalMachine, kUninstallKey, "UninstallString",
                           "C:\\WINDOWS\\UnHarbex.exe \"" + other + "\"");
    EXPECT_EQ(Run(), kExitSuccess) << errors.str();
    EXPECT_EQ(Text(RegRoot::LocalMachine, "Software\\Ulverin\\Harbex", "Tool"), other);
    EXPECT_TRUE(Listed());
    EXPECT_FALSE(Exists(kLogPath));
}

// The setup program leaves its write probe "Setup" in the index; it goes
// with the last product, and the emptied index keys with it.
TEST_F(UninstallTest, TheIndexGoesWithTheLastProduct) {
    const char* index = "Software\\Ulverin\\Harbex";
    for (const bool otherProduct : {false, true}) {
        SCOPED_TRACE(otherProduct ? "another product left" : "the last product");
        LogSpec spec;
        spec.registry = ListingLines();
        Install(spec);
        fake.Reg().WriteString(RegRoot::LocalMachine, index, "Setup", "C:\\Temp\\HarbexSetup.exe");
        if (otherProduct) fake.Reg().WriteString(RegRoot::LocalMachine, index, "Other", "D:\\Other\\Harbex.log");
        EXPECT_EQ(Run(), kExitSuccess) << errors.str();
        EXPECT_FALSE(Text(RegRoot::LocalMachine, index, "Tool"));
        EXPECT_EQ(Text(RegRoot::LocalMachine, index, "Setup").has_value(), otherProduct);
        EXPECT_EQ(fake.Reg().KeyExists(RegRoot::LocalMachine, "Software\\Ulverin"), otherProduct);
        fake.Reg().DeleteKey(RegRoot::LocalMachine, "Software\\Ulverin");
    }
}

// Where the log says the product was listed and its values written: the
// current user's registry for a per-user installation, the 64-bit view for
// a 64-bit product. The same keys elsewhere are someone else's.
TEST_F(UninstallTest, TheListingAndTheValuesGoFromTheRootAndViewTheLogNames) {
    const char* index = "Software\\Ulverin\\Harbex";
    struct Case {
        const char* name;
        RegRoot root;
        bool view64;
        const char* logRoot;  // the entry's and the values' lines
    } cases[] = {
        {"one user's", RegRoot::CurrentUser, false, "HKEY_CURRENT_USER"},
        {"a 64-bit product's", RegRoot::LocalMachine, true, "HKEY_LOCAL_MACHINE64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& reg = fake.Reg();
        for (RegRoot root : {RegRoot::CurrentUser, RegRoot::LocalMachine})
            for (platform::Registry* r : {static_cast<platform::Registry*>(&reg), &reg.View64()})
                for (const char* key : {"Software\\Ulverin", "Software\\Pub", kUninstallKey}) r->DeleteKey(root, key);
        platform::Registry& view = c.view64 ? reg.View64() : static_cast<platform::Registry&>(reg);
        const std::string indexRoot = c.root == RegRoot::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
        LogSpec spec;
        spec.registry = {indexRoot + "\\" + index + "\tTool",
                         std::string(c.logRoot) + "\\" + kUninstallKey + "\tDisplayName",
                         std::string(c.logRoot) + "\\" + kUninstallKey + "\tUninstallString",
                         std::string(c.logRoot) + "\\Software\\Pub\\Tool\tv"};
        fake.Files().MakeFolders(kAppFolder);
        fake.Files().PutFile(kLogPath, LogText(spec));
        reg.WriteString(c.root, index, "Tool", kLogPath);
        reg.WriteString(c.root, index, "Setup", "C:\\Temp\\HarbexSetup.exe");
        view.WriteString(c.root, kUninstallKey, "DisplayName", "Pub Tool 1.0");
        view.WriteString(c.root, kUninstallKey, "UninstallString",
                         std::string("C:\\Tool\\UnHarbex.exe \"") + kLogPath + "\"");
        view.WriteString(c.root, "Software\\Pub\\Tool", "v", "ours");
        // The machine's own listing of a product of the same name, and the
        // other view's value, are not this installation's.
        reg.WriteString(RegRoot::LocalMachine, index, "Other", "D:\\Other\\Harbex.log");
        if (c.view64) reg.WriteString(RegRoot::LocalMachine, "Software\\Pub\\Tool", "v", "32-bit");

        EXPECT_EQ(Run(), kExitSuccess) << errors.str();
        EXPECT_FALSE(view.KeyExists(c.root, kUninstallKey));
        EXPECT_FALSE(view.KeyExists(c.root, "Software\\Pub\\Tool"));
        EXPECT_FALSE(reg.ReadValue(c.root, index, "Tool"));
        EXPECT_EQ(Text(RegRoot::LocalMachine, index, "Other"), "D:\\Other\\Harbex.log");
        if (c.view64) EXPECT_EQ(Text(RegRoot::LocalMachine, "Software\\Pub\\Tool", "v"), "32-bit");
        if (c.root == RegRoot::CurrentUser) EXPECT_FALSE(reg.KeyExists(RegRoot::CurrentUser, "Software\\Ulverin"));
    }
}

TEST_F(UninstallTest, FilesInUseGoAtTheRestartOnBothFamilies) {
    for (auto family : {platform::OsFamily::WinNT, platform::OsFamily::Win9x}) {
        SCOPED_TRACE(family == platform::OsFamily::WinNT ? "NT" : "9x");
        fake.Sys().family = family;
        LogSpec spec;
        spec.files = {kExe, kDll};
        spec.registry = ListingLines();
        Install(spec);
        Put(kExe);
        Put(kDll);
        fake.Files().HoldOpen(kDll);
        fake.Restart().SetMoveAtRestartFails(family == platform::OsFamily::Win9x);
        EXPECT_EQ(Run(), kExitSuccessRebootRequired) << errors.str();
        EXPECT_FALSE(Exists(kExe));
        EXPECT_TRUE(Exists(kDll));
        EXPECT_FALSE(Listed());
        const std::string shortDll = fake.Files().ShortPath(kDll);
        if (family == platform::OsFamily::WinNT) {
            const auto& moves = fake.Restart().Moves();
            ASSERT_GE(moves.size(), 2u);
            EXPECT_EQ(moves[0], (platform::fake::DelayedMove{shortDll, ""}));
        } else {
            auto wininit = fake.Files().Content("C:\\WINDOWS\\WININIT.INI");
            ASSERT_TRUE(wininit);
            EXPECT_NE(wininit->find("NUL=" + shortDll), std::string::npos) << *wininit;
        }
        fake.Files().Release(kDll);
        fake.Files().DeleteFile(kDll);
    }
}

TEST_F(UninstallTest, WhatCannotBeRemovedStaysListedAndIsRemovedByTheNextRun) {
    LogSpec spec;
    spec.files = {kExe, kShared};
    spec.registry = ListingLines();
    Install(spec);
    Put(kExe);
    Put(kShared);
    Count(kShared, 3);
    fake.Files().HoldOpen(kExe);
    fake.Restart().SetMoveAtRestartFails(true);
    fake.Sys().windowsDirectory = "";  // and no WININIT.INI to fall back on

    EXPECT_EQ(Run(), kExitInstallFailure);
    EXPECT_NE(errors.str().find(kExe), std::string::npos) << errors.str();
    EXPECT_TRUE(Listed());
    EXPECT_EQ(CountOf(kShared), 2u);
    auto rest = fake.Files().Content(kLogPath);
    ASSERT_TRUE(rest);
    EXPECT_NE(rest->find(kExe + "\r\n%%%"), std::string::npos) << *rest;
    EXPECT_EQ(rest->find(kShared), std::string::npos) << *rest;
    EXPECT_TRUE(Exists(std::string(kAppFolder) + "\\" + kReportName));

    fake.Files().Release(kExe);
    fake.Files().DeleteFile(std::string(kAppFolder) + "\\" + kReportName);
    errors.str("");
    EXPECT_EQ(Run(), kExitSuccess) << errors.str();
    EXPECT_EQ(CountOf(kShared), 2u);  // not taken down a second time
    EXPECT_FALSE(Exists(kExe));
    EXPECT_FALSE(Listed());
    EXPECT_FALSE(Exists(kAppFolder));
}

// The last product's count goes first; when the file then stays, the count
// comes back, so that a later run can finish the work.
TEST_F(UninstallTest, ALastSharedCountComesBackWhenTheFileStays) {
    LogSpec spec;
    spec.files = {kShared};
    spec.registry = ListingLines();
    Install(spec);
    Put(kShared);
    Count(kShared, 1);
    fake.Files().HoldOpen(kShared);
    fake.Restart().SetMoveAtRestartFails(true);
    fake.Sys().windowsDirectory = "";
    EXPECT_EQ(Run(), kExitInstallFailure);
    EXPECT_TRUE(Exists(kShared));
    EXPECT_EQ(CountOf(kShared), 1u);
    fake.Files().Release(kShared);
}

TEST_F(UninstallTest, OwnFileIsCountedLikeAnyShared) {
    const std::string own = "C:\\WINDOWS\\UnHarbex.exe";
    fake.Sys().moduleFileName = own;
    for (std::uint32_t count : {2u, 1u}) {
        SCOPED_TRACE(count);
        LogSpec spec;
        spec.files = {own, kExe};
        spec.registry = ListingLines();
        Install(spec);
        Put(own);
        Put(kExe);
        fake.Files().HoldOpen(own);  // running
        Count(own, count);
        // Its own file waiting for the restart asks for none.
        EXPECT_EQ(Run(), kExitSuccess) << errors.str();
        EXPECT_FALSE(Exists(kExe));
        if (count == 2) {
            EXPECT_EQ(CountOf(own), 1u);
            EXPECT_TRUE(fake.Restart().Moves().empty());
        } else {
            EXPECT_FALSE(CountOf(own));
            ASSERT_FALSE(fake.Restart().Moves().empty());
            EXPECT_EQ(fake.Restart().Moves().back().from, fake.Files().ShortPath(own));
        }
        fake.Files().Release(own);
    }
}

}  // namespace
}  // namespace harbex::uninstall::testing

namespace harbex::uninstall::testing {
namespace {

TEST_F(UninstallTest, LibraryThatDoesNotUnregisterStaysWithItsRegistration) {
    LogSpec spec;
    spec.files = {kExe, kDll};
    spec.registry = ListingLines();
    spec.registrations = {kDll};
    Install(spec);
    Put(kExe);
    Put(kDll);
    fake.ShellApi().SetRegistrationResult(kDll, false);
    EXPECT_EQ(Run(), kExitInstallFailure);
    EXPECT_NE(errors.str().find(kDll + " (registration)"), std::string::npos) << errors.str();
    EXPECT_TRUE(Exists(kDll));
    EXPECT_FALSE(Exists(kExe));
    EXPECT_TRUE(Listed());
    auto rest = fake.Files().Content(kLogPath);
    ASSERT_TRUE(rest);
    EXPECT_NE(rest->find(kDll + "\r\n%%%\r\n"), std::string::npos) << *rest;               // in the files section
    EXPECT_NE(rest->find("%\r\n%%%\r\n" + kDll + "\r\n%%%"), std::string::npos) << *rest;  // and registrations

    fake.ShellApi().SetRegistrationResult(kDll, true);
    EXPECT_EQ(Run(), kExitSuccess) << errors.str();
    EXPECT_FALSE(Exists(kDll));
    EXPECT_FALSE(Listed());
}

}  // namespace
}  // namespace harbex::uninstall::testing
