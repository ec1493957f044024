// The ways from Install through the licence and identity pages to the run,
// and the readme page.
#include "common/Errors.h"
#include "session/ExitCodes.h"
#include "wizard/IdentityPage.h"
#include "wizard/WizardFixture.h"

namespace harbex::wizard::testing {
namespace {

using Names = std::vector<std::string>;

const Names kWelcome{"BtnInstall", "BtnExit"};
const Names kLicence{"MemoLicense", "LabelLicense", "BtnBack", "BtnPrint", "BtnLicenseYes", "BtnLicenseNo"};
const Names kIdentity{"BtnBack", "BtnProceed", "BtnAbort"};

constexpr const char* kRtfLicence = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Terms of use\\par {\\b You} may\\tab copy.\\par}";

class PageWaysTest : public WizardTest {
protected:
    PageWaysTest() {
        spec.texts[16] = "Do you accept?";
        spec.texts[17] = "I &Accept";
        spec.texts[18] = "I &Decline";
        spec.texts[19] = "Who are you?";
        spec.texts[20] = "&Name:";
        spec.texts[22] = "&Company:";
        spec.info[10] = "";
    }
    void WithLicence() { AddStartupFile(spec, 10, "licence.rtf", kRtfLicence); }
    void WithIdentity(std::uint8_t flags) {
        spec.identityFlags = flags;
        spec.identityKeyPath = "HKEY_CURRENT_USER\\Software\\Tidy\\User";
    }
};

TEST_F(PageWaysTest, LicenceThenIdentityAndBackTwiceToTheWelcomeScreen) {
    WithLicence();
    WithIdentity(kAskName | kIdentityInRegistry);
    Start();
    TFormSetup& w = W();

    ASSERT_TRUE(backend.Click(w.BtnInstall));
    EXPECT_EQ(PageControls(), kLicence);
    EXPECT_EQ(w.LabelLicense.Caption(), "Do you accept?");
    EXPECT_EQ(w.BtnLicenseYes.Caption(), "I &Accept");
    EXPECT_TRUE(w.MemoLicense.Focused());
    EXPECT_TRUE(w.MemoLicense.RichText());
    EXPECT_EQ(w.MemoLicense.Lines(), (Names{"Terms of use", "You may\tcopy."}));

    ASSERT_TRUE(backend.Click(w.BtnLicenseYes));
    EXPECT_EQ(PageControls(), kIdentity);
    EXPECT_EQ(w.LabelIdentity.Caption(), "Who are you?");
    ASSERT_EQ(Edits().size(), 1u);

    ASSERT_TRUE(backend.Click(w.BtnBack));
    EXPECT_EQ(PageControls(), kLicence);
    EXPECT_TRUE(Edits().empty());  // the rows went with the page

    ASSERT_TRUE(backend.Click(w.BtnBack));
    EXPECT_EQ(PageControls(), kWelcome);
    EXPECT_TRUE(backend.Errors().empty());
    EXPECT_FALSE(Installed());
}

TEST_F(PageWaysTest, PrintSendsTheLicencesLinesAndAFailureLeavesThePageAsItWas) {
    WithLicence();
    Start();
    TFormSetup& w = W();
    ASSERT_TRUE(backend.Click(w.BtnInstall));
    ASSERT_TRUE(backend.Click(w.BtnPrint));
    auto& printers = fake.Printing();
    std::vector<std::string> printed;
    for (const auto& call : printers.Texts()) printed.push_back(call.text);
    EXPECT_EQ(printed, (Names{"Terms of use", "You may copy."}));  // the tab expanded
    ASSERT_EQ(printers.fonts.size(), 1u);
    EXPECT_EQ(printers.fonts[0].name, "Arial");
    EXPECT_EQ(printers.fonts[0].points, 10);
    EXPECT_EQ(printers.calls[1].text, app.Title() + " - ");
    EXPECT_TRUE(backend.Errors().empty());

    printers.present = false;
    ASSERT_TRUE(backend.Click(w.BtnPrint));
    EXPECT_EQ(backend.Errors(), (Names{"No printer found"}));
    EXPECT_EQ(PageControls(), kLicence);
    EXPECT_FALSE(Installed());
}

TEST_F(PageWaysTest, DecliningEndsTheProgramWithNothingInstalled) {
    WithLicence();
    Start();
    ASSERT_TRUE(backend.Click(W().BtnInstall));
    ASSERT_TRUE(backend.Click(W().BtnLicenseNo));
    backend.RunPosted(app);

    EXPECT_TRUE(W().Closed());
    EXPECT_EQ(session->ExitCode(), session::kExitUserLeft);
    EXPECT_FALSE(fake.Files().DirectoryExists("C:\\Program Files\\Tidy"));
    EXPECT_FALSE(fake.Reg().ReadValue(platform::RegRoot::LocalMachine, "Software\\Ulverin\\Harbex", "Tidy"));
}

struct NoLicenceCase {
    const char* name;
    std::uint8_t identityFlags;
    bool identityPage;
};

class NoLicenceTest : public PageWaysTest, public ::testing::WithParamInterface<NoLicenceCase> {};

TEST_P(NoLicenceTest, InstallGoesToTheIdentityPageOrStraightToTheRun) {
    if (GetParam().identityFlags) WithIdentity(GetParam().identityFlags);
    Start();
    ASSERT_TRUE(backend.Click(W().BtnInstall));
    if (!GetParam().identityPage) {
        EXPECT_TRUE(Installed());
        return;
    }
    EXPECT_EQ(PageControls(), kIdentity);
    ASSERT_TRUE(backend.Click(W().BtnBack));
    EXPECT_EQ(PageControls(), kWelcome);
    ASSERT_TRUE(backend.Click(W().BtnInstall));
    ASSERT_TRUE(backend.Click(W().BtnProceed));
    EXPECT_TRUE(Installed());
    EXPECT_FALSE(W().BtnBack.Visible());
}

INSTANTIATE_TEST_SUITE_P(Cases, NoLicenceTest,
                         ::testing::Values(NoLicenceCase{"NoIdentity", 0, false},
                                           NoLicenceCase{"Identity", kAskName | kIdentityInRegistry, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageWaysTest, ALicenceThatCannotBeLoadedIsReportedWhereThePageHadGot) {
    WithLicence();
    Start();
    fake.Files().DeleteFile(session->TempFolder() + "licence.rtf");
    ASSERT_TRUE(backend.Click(W().BtnInstall));

    EXPECT_EQ(backend.Errors(), (Names{"Failed to Load Stream"}));
    EXPECT_EQ(PageControls(), Names{});
    EXPECT_FALSE(Installed());
}

// ------------------------------------------------------------ the readme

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
    EXPECT_EQ(Visible({&w.MemoLicense, &w.BtnBack, &w.BtnPrint, &w.BtnInstall, &w.LabelLicense, &w.BtnLicenseYes}),
              (Names{"MemoLicense", "BtnBack", "BtnPrint"}));
    EXPECT_EQ(w.MemoLicense.RichText(), c.rich);
    EXPECT_EQ(w.MemoLicense.Lines(), (Names{"First line", "Second line"}));
    ASSERT_TRUE(backend.Click(w.BtnBack));
    EXPECT_EQ(Visible({&w.MemoLicense, &w.BtnBack, &w.BtnPrint, &w.BtnInstall, &w.BtnReadme}),
              (Names{"BtnInstall", "BtnReadme"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadmeTest,
    ::testing::Values(ReadmeCase{"UpperCaseTxt", "README.TXT", "First line\r\nSecond line", true, false},
                      ReadmeCase{"Rtf", "readme.rtf", "{\\rtf1 First line\\par Second line}", true, true},
                      ReadmeCase{"PlainTextNamedRtf", "readme.Rtf", "First line\r\nSecond line", true, false},
                      ReadmeCase{"WebPage", "readme.html", "<p>Read me</p>", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace harbex::wizard::testing
