// The ways from Install through the licence and identity pages to the run.
#include "wizard/IdentityPage.h"
#include "wizard/LicenceFixture.h"

namespace harbex::wizard::testing {
namespace {

// Listed in PageControls()'s order. The edit boxes and LabelIdentity are not in that list, so the
// tests look at them separately.
const Names kIdentity{"BtnBack", "BtnProceed", "BtnAbort"};

TEST_F(PageWaysTest, LicenceThenIdentityAndBackTwiceToTheWelcomeScreen) {
    WithLicence();
    // The company is not asked for, which is why the identity page is expected to have exactly one
    // edit box below.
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
    EXPECT_TRUE(Edits().empty());  // the rows went with the page, and the hint area
    EXPECT_FALSE(w.LabelHint.Visible());

    // This second Back starts from a licence page that was itself reached by Back, so it shows
    // that the way back goes on to the welcome screen and does not return to the identity page.
    ASSERT_TRUE(backend.Click(w.BtnBack));
    EXPECT_EQ(PageControls(), kWelcome);
    EXPECT_TRUE(w.LabelHint.Visible());  // the welcome screen's again
    EXPECT_TRUE(backend.Errors().empty());
    EXPECT_FALSE(Installed());
}

// identityPage is the expected outcome for identityFlags: zero flags go with false, since the test
// then sets up no identity page at all.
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
    // Without pages in between, the click on Install has carried out the whole run by the time it
    // returns, so the result can be checked at once.
    if (!GetParam().identityPage) {
        EXPECT_TRUE(Installed());
        return;
    }
    EXPECT_EQ(PageControls(), kIdentity);
    // Going back and forth once before proceeding shows that the identity page can be left and
    // entered again without starting the run.
    ASSERT_TRUE(backend.Click(W().BtnBack));
    EXPECT_EQ(PageControls(), kWelcome);
    ASSERT_TRUE(backend.Click(W().BtnInstall));
    ASSERT_TRUE(backend.Click(W().BtnProceed));
    EXPECT_TRUE(Installed());
    EXPECT_FALSE(W().BtnBack.Visible());
}

// GoogleTest builds the test names from the last argument, so the names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, NoLicenceTest,
                         ::testing::Values(NoLicenceCase{"NoIdentity", 0, false},
                                           NoLicenceCase{"Identity", kAskName | kIdentityInRegistry, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace harbex::wizard::testing
