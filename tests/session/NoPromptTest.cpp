// "/noprompt": every message box is answered without a person, nothing is
// shown, and what would have been shown ends up on the error stream and in
// the report beside the package.

#include "common/ExitCodes.h"
#include "package/FolderContent.h"
#include "session/NoPrompt.h"
#include "session/ProgramEntry.h"
#include "session/SessionFixture.h"

namespace harbex::session::testing {
namespace {

constexpr const char* kReportPath = "C:\\PKG\\SETUP.HBX.noprompt.log";
constexpr const char* kTarget = "C:\\Program Files\\Tidy\\tidy.txt";

// Bytes that do not compress, so that the stored file spans volumes.
std::string Noise(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t x = 12345;
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<char>(x >> 24);
    }
    return bytes;
}

class NoPromptTest : public SessionTest {
protected:
    NoPromptTest() {
        // One stored file in the application folder, before the uninstaller.
        spec.storedFiles.insert(spec.storedFiles.begin(), {"tidy.txt", Noise(4000)});
        package::ContentFile file;
        file.fileIndex = 0;
        spec.components[0].root.AddFolder("%APPFOLDER%").SetContent(package::EncodeFolderContent({file}));
        spec.texts[66] = "An error occurred while installing %s:";
        spec.texts[67] = "Continue?";
        spec.texts[72] = "The file %s is damaged. Please contact %s.";
    }

    int Run(std::vector<std::string> extra) {
        Save();
        std::vector<std::string> args{kPackagePath};
        args.insert(args.end(), extra.begin(), extra.end());
        return ProgramEntry(fake, backend, args, errors);
    }

    std::string Report() {
        auto file = fake.Files().OpenRead(kReportPath);
        std::string text(file->Size(), '\0');
        file->Read(text.data(), text.size());
        return text;
    }

    StringSink errors;
};

// A damaged stored file met by the run (the check before it passed over):
// the error prompt is answered No, the files phase ends, the previous file
// is kept, and the one line says what happened.
TEST_F(NoPromptTest, DamagedFileIsAnsweredNoAndReported) {
    spec.damage.corruptStoredFile = 0;
    fake.Files().MakeFolders("C:\\Program Files\\Tidy");
    fake.Files().PutFile(kTarget, "previous release");

    EXPECT_EQ(Run({"/silent", "/noprompt", "/nocheck"}), kExitInstallFailure);

    EXPECT_TRUE(fake.Dialog().shown.empty());
    EXPECT_TRUE(backend.Errors().empty());
    const std::string line =
        "error: An error occurred while installing Ulverin Tidy 2.1: The file tidy.txt is damaged. "
        "Please contact Ulverin (http://ulverin.example/). T70 Continue? [answered No]";
    EXPECT_EQ(errors.str(), line + "\n");
    EXPECT_EQ(Report(), line + "\r\nexit code 1603\r\n");
    auto previous = fake.Files().OpenRead(kTarget);
    std::string content(previous->Size(), '\0');
    previous->Read(content.data(), content.size());
    EXPECT_EQ(content, "previous release");
}

// A missing volume is given up at once: one prompt, answered Cancel; the
// error prompt names the missing part (the file itself is not damaged) and
// is answered No.
TEST_F(NoPromptTest, MissingVolumeIsCancelledOnce) {
    spec.spanSize = 2000;
    Save();
    ASSERT_TRUE(fake.Files().DeleteFile("C:\\PKG\\SETUP.002"));
    std::vector<std::string> args{kPackagePath, "/silent", "/noprompt"};

    EXPECT_EQ(ProgramEntry(fake, backend, args, errors), kExitInstallFailure);

    EXPECT_TRUE(fake.Dialog().shown.empty());
    const std::string lines =
        "warning: Insert disk 2 [answered Cancel]\n"
        "error: An error occurred while installing Ulverin Tidy 2.1: Setup was cancelled: a part of the "
        "setup package is missing (C:\\PKG\\SETUP.002). Continue? [answered No]\n";
    EXPECT_EQ(errors.str(), lines);
    EXPECT_FALSE(fake.Files().FileExists(kTarget));
}

// An error that would go to the window kit's error box (a package whose
// leading sections cannot be read) is reported the same way.
TEST_F(NoPromptTest, UnreadablePackageIsReportedWithoutABox) {
    fake.Files().MakeFolders("C:\\PKG");
    fake.Files().PutFile(kPackagePath, std::string(400, 'x'));
    std::vector<std::string> args{kPackagePath, "/noprompt"};

    EXPECT_EQ(ProgramEntry(fake, backend, args, errors), kExitInstallFailure);

    EXPECT_TRUE(backend.Errors().empty());
    EXPECT_EQ(errors.str().rfind("error: ", 0), 0u) << errors.str();
    EXPECT_NE(Report().find("\r\nexit code 1603\r\n"), std::string::npos);
}

// A box with only OK (refused installing, in the silent session) is taken
// as read.
TEST_F(NoPromptTest, InformationalBoxIsNotShown) {
    fake.Reg().SetReadOnly(platform::RegRoot::LocalMachine, true);
    EXPECT_EQ(Run({"/silent", "/noprompt"}), kExitInstallPackageRejected);
    EXPECT_TRUE(fake.Dialog().shown.empty());
    EXPECT_EQ(errors.str(), "message: T14 T15\n");
    EXPECT_EQ(Report(), "message: T14 T15\r\nexit code 1625\r\n");
}

TEST_F(NoPromptTest, ReportThatCannotBeWrittenIsSaidOnTheErrorStream) {
    fake.Files().MakeFolders(kReportPath);  // a folder where the report goes
    EXPECT_EQ(Run({"/silent", "/noprompt"}), kExitSuccess);
    EXPECT_EQ(errors.str(), std::string("error: the report could not be written to ") + kReportPath + "\n");
}

struct ArgumentCase {
    const char* name;
    std::vector<std::string> extra;
    bool noPrompt;
};

class NoPromptArgumentTest : public NoPromptTest, public ::testing::WithParamInterface<ArgumentCase> {};

// A package that is not there: the engine's own message box tells which
// arguments ask for no prompts.
TEST_P(NoPromptArgumentTest, SecondOrThirdArgumentAsksForNoPrompts) {
    fake.Files().MakeFolders("C:\\PKG");
    std::vector<std::string> args{"C:\\PKG\\MISSING.HBX"};
    args.insert(args.end(), GetParam().extra.begin(), GetParam().extra.end());

    EXPECT_EQ(ProgramEntry(fake, backend, args, errors), kExitInstallPackageOpenFailed);

    EXPECT_EQ(fake.Dialog().shown.size(), GetParam().noPrompt ? 0u : 1u);
    EXPECT_EQ(errors.str(), GetParam().noPrompt ? "error: Unable to open file C:\\PKG\\MISSING.HBX\n" : "");
    EXPECT_EQ(fake.Files().FileExists("C:\\PKG\\MISSING.HBX.noprompt.log"), GetParam().noPrompt);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoPromptArgumentTest,
                         ::testing::Values(ArgumentCase{"Second", {"/noprompt"}, true},
                                           ArgumentCase{"ThirdAfterSilent", {"/silent", "/NoPrompt"}, true},
                                           ArgumentCase{"ThirdAfterOther", {"/other", "/NOPROMPT"}, true},
                                           ArgumentCase{"Fourth", {"/a", "/b", "/noprompt"}, false},
                                           ArgumentCase{"Dash", {"-noprompt"}, false}, ArgumentCase{"None", {}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NoPromptLineTest, OneLinePerBoxWithTheAnswerOfAQuestion) {
    struct Case {
        platform::MsgButtons buttons;
        platform::MsgIcon icon;
        const char* text;
        const char* line;
    } cases[] = {
        {platform::MsgButtons::YesNo, platform::MsgIcon::Error, "First:\r\n\r\nsecond\r\rthird",
         "error: First: second third [answered No]"},
        {platform::MsgButtons::OkCancel, platform::MsgIcon::Warning, "Insert disk 2",
         "warning: Insert disk 2 [answered Cancel]"},
        {platform::MsgButtons::Ok, platform::MsgIcon::Information, "Done.\r", "information: Done."},
        {platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question, "Keep it? \r\n",
         "question: Keep it? [answered Cancel]"},
        {platform::MsgButtons::RetryCancel, platform::MsgIcon::None, "\r\nBusy", "message: Busy [answered Cancel]"},
    };
    for (const auto& c : cases) {
        platform::MessageBoxSpec box;
        box.buttons = c.buttons;
        box.icon = c.icon;
        box.text = c.text;
        EXPECT_EQ(NoPromptLine(box, NoPromptAnswer(c.buttons)), c.line);
    }
}

}  // namespace
}  // namespace harbex::session::testing
