// A package whose names would land outside their folders (or in a device)
// is refused as damaged before anything is installed.
#include "common/Errors.h"
#include "common/ExitCodes.h"
#include "package/FolderContent.h"
#include "session/ProgramEntry.h"
#include "session/SessionFixture.h"

namespace harbex::session::testing {
namespace {

// Puts one unacceptable name at a time into an otherwise ordinary package and expects the run to
// end with one error box and no trace of an installation. A row's strings become a stored file,
// its folder, the top path above that and, if given, a shortcut; the package is then saved and
// started through the program's entry. Two further tests cover an empty folder name, which is
// allowed, and start-up files, which are refused when the session is shown.
struct NameCase {
    // Becomes part of the test's name, so it must be unique and hold just letters and digits.
    const char* name;
    std::string fileName;
    std::string folderName;
    // Empty means that the package gets no shortcut.
    std::string shortcutName;
    std::string topPath;
};

class PackageNamesTest : public SessionTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(PackageNamesTest, TheSessionEndsAsForADamagedPackageWithNothingInstalled) {
    const NameCase& c = GetParam();
    // Inserted at the front so that index 0, used by the content entries below, means this file.
    spec.storedFiles.insert(spec.storedFiles.begin(), {c.fileName, "content"});
    auto& top = spec.components[0].root.AddFolder(c.topPath);
    std::vector<package::ContentEntry> entries{package::ContentFile{0}};
    if (!c.shortcutName.empty())
        entries.push_back(package::ContentShortcut{0, c.shortcutName, "", "", 0, package::kNoFileIndex});
    top.AddFolder(c.folderName).SetContent(package::EncodeFolderContent(entries));
    Save();
    EXPECT_EQ(ProgramEntry(fake, backend, {kPackagePath, "/silent"}), kExitInstallFailure);
    ASSERT_EQ(backend.Errors().size(), 1u);
    EXPECT_NE(backend.Errors()[0].find("The setup package is damaged"), std::string::npos) << backend.Errors()[0];
    EXPECT_FALSE(fake.Files().DirectoryExists("C:\\Program Files\\Tidy"));
    EXPECT_FALSE(fake.Files().FileExists("C:\\evil.txt"));
    EXPECT_FALSE(fake.Reg().ReadValue(platform::RegRoot::LocalMachine, "Software\\Ulverin\\Harbex", "Tidy"));
}

// Each row has a single bad field. Windows takes COM1.txt for the device in spite of its extension
// and ignores the blank in "NUL .txt"; a colon after a name opens a stream of that file or folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackageNamesTest,
    ::testing::Values(NameCase{"FileAboveItsFolder", "..\\..\\evil.txt", "Docs", "", "%APPFOLDER%"},
                      NameCase{"FileWithADrive", "C:\\x", "Docs", "", "%APPFOLDER%"},
                      NameCase{"FileWithSlash", "a/b.txt", "Docs", "", "%APPFOLDER%"},
                      NameCase{"FileNamedDotDot", "..", "Docs", "", "%APPFOLDER%"},
                      NameCase{"DeviceFile", "COM1.txt", "Docs", "", "%APPFOLDER%"},
                      NameCase{"DeviceFolder", "tool.txt", "nul", "", "%APPFOLDER%"},
                      NameCase{"DeviceBeforeABlank", "NUL .txt", "Docs", "", "%APPFOLDER%"},
                      NameCase{"DeviceFolderBeforeABlank", "tool.txt", "CON .d", "", "%APPFOLDER%"},
                      NameCase{"StreamOfAFile", "tool.txt:hidden", "Docs", "", "%APPFOLDER%"},
                      NameCase{"StreamOfTheFolder", "tool.txt", "Docs:hidden", "", "%APPFOLDER%"},
                      NameCase{"FolderAbove", "tool.txt", "..", "", "%APPFOLDER%"},
                      NameCase{"FolderWithADrive", "tool.txt", "C:\\x", "", "%APPFOLDER%"},
                      NameCase{"ShortcutAbove", "tool.txt", "Docs", "..\\..\\evil", "%APPFOLDER%"},
                      NameCase{"TopPathAbove", "tool.txt", "Docs", "", "%APPFOLDER%\\..\\.."}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder below the top level may have an empty name: it is its parent
// folder, and what it holds is installed there.
TEST_F(SessionTest, AnEmptyFolderNameIsItsParentFolder) {
    spec.storedFiles.insert(spec.storedFiles.begin(), {"tool.txt", "content"});
    // AddFolder returns the new folder, so the content belongs to the nameless inner one and not
    // to %APPFOLDER% itself.
    spec.components[0]
        .root.AddFolder("%APPFOLDER%")
        .AddFolder("")
        .SetContent(package::EncodeFolderContent({package::ContentFile{0}}));
    Save();
    EXPECT_EQ(ProgramEntry(fake, backend, {kPackagePath, "/silent"}), kExitSuccess);
    // The streamed text is evaluated only on failure, when the list has a first element.
    EXPECT_TRUE(backend.Errors().empty()) << backend.Errors()[0];
    EXPECT_EQ(fake.Files().Content("C:\\Program Files\\Tidy\\tool.txt"), "content");
}

// Start-up files are written into the session's own folder; a device name
// would write to the device instead.
TEST_F(SessionTest, AStartupFileNamedLikeADeviceIsRefused) {
    for (const char* name : {"NUL", "AUX.dll", "CONIN$", "con.txt"}) {
        SCOPED_TRACE(name);
        // Leaves this round's name as the sole start-up file, so the exception can be put down to
        // it.
        spec.startupFiles.clear();
        AddStartupFile(spec, 9, name, "Read me.");
        Create();
        // Create must succeed; the refusal is due when the start-up files are needed. The
        // lower-case con.txt shows that case does not matter.
        EXPECT_THROW(session->FormShow(), EHarbex);
        session.reset();
    }
}

}  // namespace
}  // namespace harbex::session::testing
