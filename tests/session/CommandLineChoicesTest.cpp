// "/dir=FOLDER" and "/components=NAME,NAME": the administrator's choices
// stand over the package's, silently and in the wizard alike; a folder that
// cannot be used and a name the package lacks are refused before anything
// is installed.

#include "package/FolderContent.h"
#include "session/CommandLineChoices.h"
#include "common/ExitCodes.h"
#include "session/ProgramEntry.h"
#include "session/SessionFixture.h"

namespace harbex::session::testing {
namespace {

// Core (not selectable) and Extras (selectable, selected) each bring a file;
// Sounds (selectable, not selected) another.
class CommandLineChoicesTest : public SessionTest {
protected:
    CommandLineChoicesTest() {
        spec.storedFiles.insert(spec.storedFiles.begin(),
                                {{"core.txt", "core"}, {"extras.txt", "extras"}, {"sounds.txt", "sounds"}});
        spec.components.push_back(Component("Sounds", package::format::kComponentSelectable));
        for (std::uint16_t i = 0; i < 3; ++i) {
            package::ContentFile file;
            file.fileIndex = i;
            spec.components[i].root.AddFolder("%APPFOLDER%").SetContent(package::EncodeFolderContent({file}));
        }
        fake.Files().AddDrive('D');
    }
    int Run(std::vector<std::string> extra) {
        Save();
        fake.Files().ResetCounters();
        std::vector<std::string> args{kPackagePath};
        args.insert(args.end(), extra.begin(), extra.end());
        return ProgramEntry(fake, backend, args, errors);
    }
    bool Installed(const std::string& path) { return fake.Files().FileExists(path); }
    StringSink errors;
};

TEST_F(CommandLineChoicesTest, TheFolderGivenTakesTheInstallation) {
    struct Case {
        std::string given, folder;
    };
    for (const Case& c : {Case{"D:\\Custom Tidy", "D:\\Custom Tidy"}, Case{"d:\\Other Tidy\\", "d:\\Other Tidy"}}) {
        SCOPED_TRACE(c.given);
        fake.Reg().DeleteKey(platform::RegRoot::LocalMachine, "Software\\Ulverin");
        EXPECT_EQ(Run({"/silent", "/noprompt", "/DIR=" + c.given}), kExitSuccess) << errors.str();
        EXPECT_TRUE(Installed(c.folder + "\\core.txt"));
        EXPECT_TRUE(Installed(c.folder + "\\Harbex.log"));
        EXPECT_EQ(fake.Reg().ReadString(platform::RegRoot::LocalMachine, "Software\\Ulverin\\Harbex", "Tidy"),
                  c.folder + "\\Harbex.log");
    }
    EXPECT_FALSE(fake.Files().DirectoryExists("C:\\Program Files\\Tidy"));
}

TEST_F(CommandLineChoicesTest, AFolderThatCannotBeUsedIsRefusedBeforeAnythingIsRead) {
    fake.Files().PutFile("D:\\Taken", "a file");
    for (const std::string given : {"Q:\\Tidy", "D:\\Taken\\Tidy", "Tidy", ""}) {
        SCOPED_TRACE(given);
        fake.Dialog().shown.clear();
        EXPECT_EQ(Run({"/silent", "/dir=" + given}), kExitInstallFailure);
        ASSERT_EQ(fake.Dialog().shown.size(), 1u);
        EXPECT_EQ(fake.Dialog().shown[0].text.rfind("The folder \"" + given + "\" cannot be used: ", 0), 0u)
            << fake.Dialog().shown[0].text;
        EXPECT_EQ(fake.Files().counters.opensForReading, 0);
        EXPECT_EQ(fake.Files().counters.directoriesCreated, 0);
    }
    // Unattended, the message is a line of the report instead.
    EXPECT_EQ(Run({"/silent", "/noprompt", "/dir=Q:\\Tidy"}), kExitInstallFailure);
    EXPECT_NE(errors.str().find("error: The folder \"Q:\\Tidy\" cannot be used: there is no drive Q:"),
              std::string::npos)
        << errors.str();
}

TEST_F(CommandLineChoicesTest, TheComponentsNamedAreTheSelectableOnesInstalled) {
    struct Case {
        std::string option;
        bool extras, sounds;
    };
    const std::vector<Case> cases = {
        {"/components=Sounds", false, true},
        {"/Components= extras , SOUNDS ", true, true},
        // None of the selectable ones; the one that is not selectable stays.
        {"/components=", false, false},
        {"/components=Core", false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        // Each into a folder of its own, with no earlier installation.
        fake.Reg().DeleteKey(platform::RegRoot::LocalMachine, "Software\\Ulverin");
        const std::string folder = "D:\\Tidy" + std::to_string(++n);
        EXPECT_EQ(Run({"/silent", "/noprompt", c.option, "/dir=" + folder}), kExitSuccess) << errors.str();
        EXPECT_TRUE(Installed(folder + "\\core.txt"));
        EXPECT_EQ(Installed(folder + "\\extras.txt"), c.extras);
        EXPECT_EQ(Installed(folder + "\\sounds.txt"), c.sounds);
    }
}

TEST_F(CommandLineChoicesTest, AComponentThePackageLacksIsNamedAndNothingInstalled) {
    EXPECT_EQ(Run({"/silent", "/components=Extras,Sound"}), kExitInvalidCommandLine);
    ASSERT_EQ(fake.Dialog().shown.size(), 1u);
    EXPECT_EQ(fake.Dialog().shown[0].text,
              "The component \"Sound\" named by /components= is not in this package. "
              "Its components are: Core, Extras, Sounds.");
    EXPECT_EQ(fake.Dialog().shown[0].icon, platform::MsgIcon::Error);
    EXPECT_FALSE(fake.Files().DirectoryExists("C:\\Program Files\\Tidy"));
}

// The wizard starts with the choices: preparation leaves them in the state
// its pages show.
TEST_F(CommandLineChoicesTest, TheWizardStartsWithTheChoices) {
    SetupSession& s = Create();
    CommandLineChoices choices;
    choices.AppFolder = "D:\\Custom Tidy";
    choices.Components = std::vector<std::string>{"Sounds"};
    s.SetCommandLineChoices(choices);
    s.FormShow();
    ASSERT_TRUE(s.Prepare());
    EXPECT_EQ(s.State().Folders.Named.Find("%APPFOLDER%")->Path, "D:\\Custom Tidy");
    const auto& components = s.State().Components;
    EXPECT_TRUE(components[0].Selected);
    EXPECT_FALSE(components[1].Selected);
    EXPECT_TRUE(components[2].Selected);
}

TEST(CommandLineChoices, AreTakenOutOfTheArgumentsAndTheLastCounts) {
    std::vector<std::string> args{"/dir=X", "/silent", "/dir=C:\\A", "/noprompt", "/COMPONENTS=a,,b", "/log=L"};
    const CommandLineChoices choices = TakeCommandLineChoices(args);
    // The package's own name is never an option.
    EXPECT_EQ(args, (std::vector<std::string>{"/dir=X", "/silent", "/noprompt", "/log=L"}));
    EXPECT_EQ(choices.AppFolder, "C:\\A");
    EXPECT_EQ(choices.Components, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace harbex::session::testing
