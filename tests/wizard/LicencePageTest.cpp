// The licence page: printing, declining, and a licence that cannot be loaded.
#include "common/ExitCodes.h"
#include "wizard/LicenceFixture.h"

namespace harbex::wizard::testing {
namespace {

TEST_F(PageWaysTest, PrintSendsTheLicencesLinesAndAFailureLeavesThePageAsItWas) {
    WithLicence();
    Start();
    TFormSetup& w = W();
    ASSERT_TRUE(backend.Click(w.BtnInstall));
    ASSERT_TRUE(backend.Click(w.BtnPrint));
    auto& printers = fake.Printing();
    // Gathers just the text of the printed calls, so the comparison does not depend on where on
    // the paper each line went.
    std::vector<std::string> printed;
    for (const auto& call : printers.Texts()) printed.push_back(call.text);
    EXPECT_EQ(printed, (Names{"Terms of use", "You may copy."}));  // the tab expanded
    ASSERT_EQ(printers.fonts.size(), 1u);
    EXPECT_EQ(printers.fonts[0].name, "Arial");
    EXPECT_EQ(printers.fonts[0].points, 10);
    EXPECT_EQ(printers.calls[1].text, app.Title() + " - ");
    EXPECT_TRUE(backend.Errors().empty());

    // The printer goes away after a successful run, so the same button on the same page now meets
    // the failure. The error list was empty just before, which makes the one message below
    // attributable to this click.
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
    // Runs what the click left in the queue before the checks, so that a close which was posted
    // and not carried out directly has happened by then.
    backend.RunPosted(app);

    EXPECT_TRUE(W().Closed());
    EXPECT_EQ(session->ExitCode(), harbex::kExitInstallUserExit);
    EXPECT_FALSE(fake.Files().DirectoryExists("C:\\Program Files\\Tidy"));
    EXPECT_FALSE(fake.Reg().ReadValue(platform::RegRoot::LocalMachine, "Software\\Ulverin\\Harbex", "Tidy"));
}

TEST_F(PageWaysTest, ALicenceThatCannotBeLoadedIsReportedWhereThePageHadGot) {
    WithLicence();
    Start();
    // Deleted between Start() and the click: preparation still succeeds, as Start() expects, and
    // the loading of the licence is the step that fails.
    fake.Files().DeleteFile(session->TempFolder() + "licence.rtf");
    ASSERT_TRUE(backend.Click(W().BtnInstall));

    EXPECT_EQ(backend.Errors(), (Names{"Failed to Load Stream"}));
    // Neither page is visible: the welcome screen's buttons have already gone and the licence
    // page's controls have not been shown yet.
    EXPECT_EQ(PageControls(), Names{});
    EXPECT_FALSE(Installed());
}

TEST_F(PageWaysTest, FromTheComponentsPageTheLicenceIsLoadedAndAsksInTheWindowsFont) {
    WithLicence();
    Start();
    TFormSetup& w = W();
    ASSERT_TRUE(backend.Click(w.BtnComponents));
    // On this way Proceed, not Install, leads to the licence, so the loading and the captions must
    // work from here as well.
    ASSERT_TRUE(backend.Click(w.BtnProceed));
    EXPECT_EQ(PageControls(), kLicence);
    EXPECT_FALSE(w.TreeComponents.Visible());
    EXPECT_EQ(w.MemoLicense.Lines(), (Names{"Terms of use", "You may\tcopy."}));
    EXPECT_EQ(w.LabelLicense.Caption(), "Do you accept?");
    EXPECT_EQ(w.LabelLicense.Font(), w.Font());
    EXPECT_TRUE(w.MemoLicense.Focused());
}

TEST_F(PageWaysTest, TheLicenceIsLoadedOncePerSessionUnlessTheReadmeTookTheViewOver) {
    // The readme needs to be there from the start, because BtnReadme later loads it into the same
    // view as the licence.
    AddStartupFile(spec, 9, "readme.txt", "Read me first");  // the start-up files in their fields' order
    WithLicence();
    Start();
    TFormSetup& w = W();
    const Names licence{"Terms of use", "You may\tcopy."};
    ASSERT_TRUE(backend.Click(w.BtnInstall));
    ASSERT_EQ(w.MemoLicense.Lines(), licence);
    ASSERT_TRUE(backend.Click(w.BtnBack));
    // Gone now: a second load would fail.
    ASSERT_TRUE(fake.Files().DeleteFile(session->TempFolder() + "licence.rtf"));
    // The file no longer exists, so an empty error list here proves that the text came from the
    // view as the first visit left it.
    ASSERT_TRUE(backend.Click(w.BtnInstall));
    EXPECT_TRUE(backend.Errors().empty());
    EXPECT_EQ(PageControls(), kLicence);
    EXPECT_EQ(w.MemoLicense.Lines(), licence);

    // The readme in the shared view, then the licence needs its file again.
    ASSERT_TRUE(backend.Click(w.BtnBack));
    ASSERT_TRUE(backend.Click(w.BtnReadme));
    // MemoLicense serves both pages, so the readme has replaced the licence's lines.
    EXPECT_EQ(w.MemoLicense.Lines(), Names{"Read me first"});
    ASSERT_TRUE(backend.Click(w.BtnBack));
    ASSERT_TRUE(backend.Click(w.BtnInstall));
    // The error is the proof that the licence was loaded anew: showing the view as it stood would
    // have given no error, but the readme's text under the licence's buttons.
    EXPECT_EQ(backend.Errors(), (Names{"Failed to Load Stream"}));
}

}  // namespace
}  // namespace harbex::wizard::testing
