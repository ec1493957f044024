// The readme page: shown inside the window or handed to its program.
#include "wizard/WizardFixture.h"

namespace harbex::wizard::testing {
namespace {

using Names = std::vector<std::string>;

// rich counts just for cases with inside set, as the test returns before looking at it otherwise.
struct ReadmeCase {
    const char* name;
    const char* file;
    const char* content;
    bool inside;
    bool rich;
};

class ReadmeTest : public WizardTest, public ::testing::WithParamInterface<ReadmeCase> {};

TEST_P(ReadmeTest, RichAndPlainTextAreShownInsideAndOtherKindsByTheirProgram) {
    const ReadmeCase& c = GetParam();
    AddStartupFile(spec, 9, c.file, c.content);
    Start();
    TFormSetup& w = W();
    ASSERT_TRUE(backend.Click(w.BtnReadme));

    // Nothing in the window may change in this case: the file goes to the shell once, and the
    // welcome screen stays, so there is no Back to try afterwards.
    if (!c.inside) {
        ASSERT_EQ(fake.ShellApi().executed.size(), 1u);
        const auto& call = fake.ShellApi().executed[0];
        EXPECT_EQ(call.verb, "open");
        EXPECT_EQ(call.file, session->TempFolder() + c.file);
        EXPECT_EQ(call.parameters, "");
        EXPECT_EQ(call.folder, "");
        EXPECT_EQ(call.show, platform::ShowCommand::Maximised);
        EXPECT_EQ(call.owner, w.Handle());
        EXPECT_TRUE(call.asUser);
        EXPECT_TRUE(w.BtnInstall.Visible());
        EXPECT_FALSE(w.MemoLicense.Visible());
        return;
    }
    EXPECT_TRUE(fake.ShellApi().executed.empty());
    // BtnInstall and the licence's label and accept button are in the list to prove them hidden:
    // the readme uses the licence's view without its question.
    EXPECT_EQ(Visible({&w.MemoLicense, &w.BtnBack, &w.BtnPrint, &w.BtnInstall, &w.LabelLicense, &w.BtnLicenseYes}),
              (Names{"MemoLicense", "BtnBack", "BtnPrint"}));
    EXPECT_EQ(w.MemoLicense.RichText(), c.rich);
    // The three inside cases come to the same two lines, whether the file separates them by \r\n
    // or by \par.
    EXPECT_EQ(w.MemoLicense.Lines(), (Names{"First line", "Second line"}));
    ASSERT_TRUE(backend.Click(w.BtnBack));
    EXPECT_EQ(Visible({&w.MemoLicense, &w.BtnBack, &w.BtnPrint, &w.BtnInstall, &w.BtnReadme}),
              (Names{"BtnInstall", "BtnReadme"}));
}

// The extension decides, in either case of letters, whether a file is shown inside; the content
// decides whether it is rich. "readme.Rtf" without an {\rtf start is therefore shown inside as
// plain text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadmeTest,
    ::testing::Values(ReadmeCase{"UpperCaseTxt", "README.TXT", "First line\r\nSecond line", true, false},
                      ReadmeCase{"Rtf", "readme.rtf", "{\\rtf1 First line\\par Second line}", true, true},
                      ReadmeCase{"PlainTextNamedRtf", "readme.Rtf", "First line\r\nSecond line", true, false},
                      ReadmeCase{"WebPage", "readme.html", "<p>Read me</p>", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace harbex::wizard::testing
