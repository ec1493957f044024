// The session from window creation to clean-up: the order the package is
// read in, the session's folder, and what is left behind.
#include <algorithm>

#include "common/AnsiCase.h"
#include "common/ExitCodes.h"
#include "package/FolderContent.h"
#include "session/SessionFixture.h"

namespace harbex::session::testing {
namespace {

// Runs whole setup sessions on the fake platform and checks what they read, write and leave
// behind. Each test shapes the package or the fake first, then calls Create(), because the session
// works from what it finds there. An interactive run goes through FormShow() and then Prepare();
// RunSilent() covers the way by itself. Ending the session is the clean-up, so those tests copy
// the folder's name, reset the session and then look at the fake, which outlives it.
struct StartCase {
    const char* name;
    bool silent;
    bool background;
    bool picture;
};

class StartupSequenceTest : public SessionTest, public ::testing::WithParamInterface<StartCase> {};

// The background fields lie between the named folders and the components;
// both sessions must pass them or the components are misread.
TEST_P(StartupSequenceTest, ReadsTheComponentsAtTheSamePlace) {
    const StartCase& c = GetParam();
    // Added in the order 8, 9, 15, which is also the order the expected list of names has below.
    AddStartupFile(spec, 8, "tidy.ico", "not really an icon");
    AddStartupFile(spec, 9, "readme.txt", "Read me.");
    if (c.background) {
        spec.settings[2] = 1;
        spec.backgroundRecord = package::EncodeBackgroundRecord({});
        if (c.picture) AddStartupFile(spec, 15, "back.bmp", "picture");
        spec.info[15] = "Top text";
        spec.info[16] = "Bottom text";
    }
    // Update only, and nothing to update: preparation reads everything and
    // the silent session stops short of installing.
    spec.update.flags = 2;
    // The two ways must end in the same state: the checks after the branch do not ask which one
    // was taken.
    SetupSession& s = Create();
    if (c.silent) {
        s.RunSilent();
    } else {
        s.FormShow();
        ASSERT_TRUE(s.Prepare());
    }

    // A fatal check, since the next two lines index the list. A background record not fully passed
    // would show here as a wrong count or wrong names.
    ASSERT_EQ(s.State().Components.size(), 2u);
    EXPECT_EQ(s.State().Components[0].Name, "Core");
    EXPECT_EQ(s.State().Components[1].Name, "Extras");
    EXPECT_TRUE(s.State().Update.UpdateOnly());
    EXPECT_EQ(s.Background().TopText, c.background ? "Top text" : "");
    EXPECT_EQ(s.Background().BottomText, c.background ? "Bottom text" : "");
    std::vector<std::string> startup{"tidy.ico", "readme.txt"};
    if (c.picture) startup.push_back("back.bmp");
    EXPECT_EQ(s.State().Extraction.StartupFileNames, startup);
    // An index into the start-up file names: tidy.ico is 0, readme.txt 1, back.bmp 2. Without a
    // picture it is -1, even when the background itself is on.
    EXPECT_EQ(s.StartupFiles().BackgroundImage, c.picture ? 2 : -1);
    // Holds for the interactive way too, where Prepare() returned true: that result does not stand
    // for a successful exit code.
    EXPECT_EQ(s.ExitCode(), kExitPatchTargetNotFound);
}

// A picture always comes with a background here. The test adds back.bmp inside the background
// branch, so a picture alone would be expected but never added.
INSTANTIATE_TEST_SUITE_P(Cases, StartupSequenceTest,
                         ::testing::Values(StartCase{"Interactive", false, false, false},
                                           StartCase{"Silent", true, false, false},
                                           StartCase{"InteractiveBackground", false, true, false},
                                           StartCase{"SilentBackground", true, true, false},
                                           StartCase{"InteractiveBackgroundPicture", false, true, true},
                                           StartCase{"SilentBackgroundPicture", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, TempFolderIsPrivateToTheSessionAndRemovedAtTheEnd) {
    fake.Files().SetTempPath("C:\\TEMP");  // as some systems give it, without backslash
    AddStartupFile(spec, 9, "readme.txt", "Read me.");
    SetupSession& s = Create();
    // A copy, because the name is still needed after the session is gone.
    const std::string folder = s.TempFolder();
    // Eleven characters are "C:\TEMP\" and "HBX", so the missing backslash was put in. Upper case
    // keeps the check independent of how the name is written.
    EXPECT_EQ(AnsiUpperCase(folder.substr(0, 11)), "C:\\TEMP\\HBX");
    EXPECT_EQ(folder.back(), '\\');
    s.FormShow();
    EXPECT_EQ(s.State().Extraction.StartupFilePaths[0], folder + "readme.txt");

    // A second session beside it gets a folder of its own.
    SetupSession other(fake, app, kPackagePath);
    // The folder exists after FormCreate() already. This session is a local and lives on past the
    // reset below, so the first one must clear its own folder with another still running.
    other.FormCreate();
    EXPECT_NE(other.TempFolder(), folder);

    // The reference s is dead from here on.
    session.reset();
    EXPECT_FALSE(fake.Files().Query(folder + "readme.txt"));
    EXPECT_FALSE(fake.Files().DirectoryExists(folder));
}

TEST_F(SessionTest, WithoutASystemTempFolderTheProgramsFolderIsUsed) {
    fake.Files().SetTempPath("");
    SetupSession& s = Create();
    EXPECT_EQ(AnsiUpperCase(s.TempFolder().substr(0, 13)), "C:\\LAUNCH\\HBX");
}

TEST_F(SessionTest, CleanUpUnloadsTheLibraryBeforeDeletingTheStartupFiles) {
    AddStartupFile(spec, 8, "tidy.ico", "icon");
    AddStartupFile(spec, 9, "readme.txt", "Read me.");
    AddStartupFile(spec, 11, "support.dll", "library");
    SetupSession& s = Create();
    s.FormShow();
    const std::string folder = s.TempFolder();
    int allowed = 0;
    platform::fake::FakeSupportLibrary hooks;
    // Returns the raised count, so the first call answers 1, which is not zero and therefore
    // allows the installation.
    hooks.allowInstallation = [&](platform::WindowHandle) { return ++allowed; };
    // Has to stand between Create(), which settles the folder's name, and Prepare(), which calls
    // the library's hook.
    fake.Sys().RegisterSupportLibrary(folder + "support.dll", hooks);
    ASSERT_TRUE(s.Prepare());
    EXPECT_EQ(allowed, 1);
    ASSERT_EQ(fake.Sys().Libraries().loaded, 1);

    session.reset();
    // The list belongs to the fake and can be read after the session has ended. Windows does not
    // delete the file of a loaded library, hence the unloading first.
    const auto& events = fake.Sys().Libraries().events;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, platform::fake::LibraryEvent::Unload);
    for (const char* name : {"tidy.ico", "readme.txt", "support.dll"})
        EXPECT_FALSE(fake.Files().Query(folder + name)) << name;
    EXPECT_FALSE(fake.Files().DirectoryExists(folder));
    // The running program's own file waits for the next restart.
    const auto& moves = fake.Restart().Moves();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_TRUE(AnsiSameText(moves[0].from, fake.Files().ShortPath(kProgramPath)));
    EXPECT_EQ(moves[0].to, "");
}

TEST_F(SessionTest, PrepareRunsOnce) {
    SetupSession& s = Create();
    s.FormShow();
    ASSERT_TRUE(s.Prepare());
    // Taken after the first call: a second reading that appended its components again would make
    // the list longer.
    const auto next = s.State().Components.size();
    EXPECT_TRUE(s.Prepare());
    EXPECT_EQ(s.State().Components.size(), next);
}

TEST_F(SessionTest, ANamedFolderReachesTheComponentsFolders) {
    spec.components[1].root.AddFolder("%APPFOLDER%\\Extras");
    SetupSession& s = Create();
    s.FormShow();
    ASSERT_TRUE(s.Prepare());
    const auto& top = s.State().Components[1].RootFolder->Subfolders;
    ASSERT_EQ(top.size(), 1u);
    // The placeholder becomes the Program Files folder plus "\Tidy", and the subfolder is stored
    // with its full path. The known folder carries no backslash at its end.
    EXPECT_EQ(top[0].first, s.State().Folders.Known.ProgramFilesFolder + "\\Tidy\\Extras");
}

TEST_F(SessionTest, SilentInstallationRunsToTheEnd) {
    // An unexpected Retry/Cancel box is answered with Cancel, so the run cannot go round in
    // retries.
    fake.Dialog().SetDefaultAnswer(platform::MsgButtons::RetryCancel, platform::MsgAnswer::Cancel);
    SetupSession& s = Create();
    s.RunSilent();
    // The text after << is evaluated on failure only, so shown[0] is not touched while the list is
    // empty.
    EXPECT_TRUE(fake.Dialog().shown.empty()) << fake.Dialog().shown[0].text;
    EXPECT_EQ(s.ExitCode(), 0);
    EXPECT_TRUE(s.SilentMode());
    EXPECT_FALSE(s.Window().Visible());
}

// The run keeps the message loop waiting; the setup window answers after
// every file all the same, and only while the run works.
TEST_F(SessionTest, TheWindowAnswersWhileTheRunWorks) {
    // Put at the front so that the two files have the indices 0 and 1 used below; files stored
    // before them move up by two.
    spec.storedFiles.insert(spec.storedFiles.begin(), {{"a.txt", "a"}, {"b.txt", "b"}});
    package::ContentFile a, b;
    a.fileIndex = 0;
    b.fileIndex = 1;
    spec.components[0].root.AddFolder("%APPFOLDER%").SetContent(package::EncodeFolderContent({a, b}));
    SetupSession& s = Create();
    s.FormShow();
    EXPECT_EQ(backend.BusyAnswers(), 0);
    s.RunSilent();
    EXPECT_EQ(s.ExitCode(), 0);
    EXPECT_GE(backend.BusyAnswers(), 3);  // the uninstaller and the two files
}

}  // namespace
}  // namespace harbex::session::testing
