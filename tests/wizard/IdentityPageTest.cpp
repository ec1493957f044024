// The identity page: where the values are kept, what is loaded and stored,
// and when the page is passed over.
#include "common/Errors.h"
#include "common/ExitCodes.h"
#include "wizard/IdentityPage.h"
#include "wizard/WizardFixture.h"

namespace harbex::wizard::testing {
namespace {

using platform::RegRoot;

// The path below the root, without the root's name: the fake registry takes the root as a separate
// argument, while the specification wants both in one string, so the constructor puts the root's
// name in front.
constexpr const char* kKey = "Software\\Tidy\\User";

class IdentityTest : public WizardTest {
protected:
    // Texts 19 to 23 are the page's heading, then a label and a hint for each of the two boxes.
    // The ampersand in a label marks its accelerator letter. The key path set here is a default
    // that a derived test may replace before it calls Enter.
    IdentityTest() {
        spec.texts[19] = "Who are you?";
        spec.texts[20] = "&Name:";
        spec.texts[21] = "Your full name";
        spec.texts[22] = "&Company:";
        spec.texts[23] = "Where you work";
        spec.identityKeyPath = std::string("HKEY_CURRENT_USER\\") + kKey;
    }
    // Start, Install: the identity page (the sample has no licence).
    void Enter(std::uint8_t flags) {
        // The flags must be in the specification before Start creates the session.
        spec.identityFlags = flags;
        Start();
        // A failed ASSERT leaves only this helper, not the calling test, so tests check the number
        // of boxes themselves before they index into Edits().
        ASSERT_TRUE(backend.Click(W().BtnInstall));
    }
    // The result is empty when the value does not exist, so comparing it with a string simply
    // fails instead of reading something that is not there.
    std::optional<std::string> Stored(RegRoot root, const char* value) {
        return fake.Reg().ReadString(root, kKey, value, 300);
    }
    // The installation log's text as the run wrote it.
    std::string LogText() { return fake.Files().Content(session->State().LogFileName).value_or(""); }
};

TEST_F(IdentityTest, RegistryStorageLoadsStoresAndLogsTheValues) {
    fake.Reg().WriteString(RegRoot::CurrentUser, kKey, "Company", "Ulverin");
    Enter(kAskName | kAskCompany | kIdentityInRegistry);
    TFormSetup& w = W();
    auto edits = Edits();
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0]->Text(), "");  // nothing stored yet
    EXPECT_EQ(edits[1]->Text(), "Ulverin");
    EXPECT_EQ(edits[0]->Hint(), "Your full name");
    EXPECT_EQ(edits[0]->Font().name, "Courier");
    EXPECT_EQ(edits[0]->Font().size, 10);
    EXPECT_TRUE(edits[0]->Focused());
    EXPECT_EQ(edits[0]->MaxLength(), 255);
    // The rows stand below the heading; the hint area below the rows.
    EXPECT_EQ(edits[0]->Top(), w.LabelIdentity.Bottom() + 7);
    EXPECT_EQ(edits[0]->Left(), 511 / 3);
    EXPECT_EQ(edits[1]->Top(), edits[0]->Bottom() + 7);
    EXPECT_EQ(w.LabelHint.Top(), edits[1]->Bottom() + 7);
    EXPECT_EQ(w.LabelHint.Bottom(), w.BtnProceed.Top() - 7);
    EXPECT_TRUE(w.LabelHint.Visible());

    backend.TypeText(*edits[0], "Ada Lovelace");
    ASSERT_TRUE(backend.Click(w.BtnProceed));

    EXPECT_TRUE(Installed());
    // The hint area went with the page: it would cover the end page.
    EXPECT_FALSE(w.LabelHint.Visible());
    EXPECT_EQ(Stored(RegRoot::CurrentUser, "Name"), "Ada Lovelace");
    EXPECT_EQ(Stored(RegRoot::CurrentUser, "Company"), "Ulverin");
    const std::string key = std::string("HKEY_CURRENT_USER\\") + kKey;
    EXPECT_TRUE(session->State().RegistryLogLines.Contains(key + "\tName"));
    EXPECT_NE(LogText().find(key + "\tName\r\n"), std::string::npos) << LogText();
    EXPECT_NE(LogText().find(key + "\tCompany\r\n"), std::string::npos);
}

TEST_F(IdentityTest, BackDiscardsWhatWasTyped) {
    fake.Reg().WriteString(RegRoot::CurrentUser, kKey, "Name", "Ada");
    Enter(kAskName | kIdentityInRegistry);
    backend.TypeText(*Edits()[0], "Grace");
    ASSERT_TRUE(backend.Click(W().BtnBack));
    EXPECT_EQ(Stored(RegRoot::CurrentUser, "Name"), "Ada");
    EXPECT_TRUE(session->State().RegistryLogLines.Empty());
    ASSERT_TRUE(backend.Click(W().BtnInstall));
    ASSERT_EQ(Edits().size(), 1u);
    EXPECT_EQ(Edits()[0]->Text(), "Ada");
}

TEST_F(IdentityTest, TheLabelsAcceleratorFocusesItsBox) {
    Enter(kAskName | kAskCompany | kIdentityInRegistry);
    auto edits = Edits();
    ASSERT_EQ(edits.size(), 2u);
    // C is pressed before N because the first box already has the focus when the page opens;
    // starting with N would pass even if accelerators did nothing.
    backend.PressKey(W(), 'C', {false, false, true});
    EXPECT_TRUE(edits[1]->Focused());
    backend.PressKey(W(), 'N', {false, false, true});
    EXPECT_TRUE(edits[0]->Focused());
}

TEST_F(IdentityTest, ANameOf255CharactersIsTakenWholeAndNoMore) {
    Enter(kAskName | kIdentityInRegistry);
    // Of the 300 characters typed, the box keeps the first 255, and exactly those reach the
    // registry.
    backend.TypeText(*Edits()[0], std::string(300, 'x'));
    ASSERT_TRUE(backend.Click(W().BtnProceed));
    EXPECT_EQ(Stored(RegRoot::CurrentUser, "Name"), std::string(255, 'x'));
}

struct PassOverCase {
    const char* name;
    std::string keyPath;
    RegRoot root;  // where the values land when the page is shown
    bool shown;
};

class KeyPathTest : public IdentityTest, public ::testing::WithParamInterface<PassOverCase> {};

TEST_P(KeyPathTest, OnlyTheTwoRootsInAnyCaseKeepTheValues) {
    const PassOverCase& c = GetParam();
    // Replaces the path from the base constructor; this has to happen before Enter, which creates
    // the session.
    spec.identityKeyPath = c.keyPath;
    Enter(kAskName | kIdentityInRegistry);
    // When the page is passed over, the one click on Install in Enter already runs the
    // installation to its end. The flags in the session's state drop to 0, and no key appears
    // under the refused root.
    if (!c.shown) {
        EXPECT_TRUE(Installed());
        EXPECT_EQ(session->State().IdentityFlags, 0);
        EXPECT_FALSE(fake.Reg().KeyExists(RegRoot::ClassesRoot, kKey));
        // There are no boxes in this case, so the steps below, which take the first one, must not
        // be reached.
        return;
    }
    backend.TypeText(*Edits()[0], "Grace");
    ASSERT_TRUE(backend.Click(W().BtnProceed));
    EXPECT_EQ(Stored(c.root, "Name"), "Grace");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyPathTest,
    ::testing::Values(
        PassOverCase{"CurrentUserLowerCase", "hkey_current_user\\Software\\Tidy\\User", RegRoot::CurrentUser, true},
        PassOverCase{"LocalMachine", "HKEY_LOCAL_MACHINE\\Software\\Tidy\\User", RegRoot::LocalMachine, true},
        PassOverCase{"ClassesRoot", "HKEY_CLASSES_ROOT\\Software\\Tidy\\User", RegRoot::ClassesRoot, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ the hooks

class IdentityHooksTest : public IdentityTest {
protected:
    // The startup file only has to exist under this name; its content is a placeholder, and the
    // routines come from the fake library that EnterWith registers under the same path.
    IdentityHooksTest() { AddStartupFile(spec, 11, "support.dll", "library"); }
    // Registers the library at the session's folder, which exists once the
    // window is created, then goes on as Enter.
    void EnterWith(std::uint8_t flags, platform::fake::FakeSupportLibrary hooks) {
        spec.identityFlags = flags;
        // Start cannot be used here, because it creates and prepares the session in one go. The
        // library's path needs the session's temporary folder, and the library has to be
        // registered before Prepare, so the steps are written out with the registration in
        // between.
        Create();
        fake.Sys().RegisterSupportLibrary(session->TempFolder() + "support.dll", hooks);
        session->FormShow();
        W().Show();
        ASSERT_TRUE(session->Prepare());
        ASSERT_TRUE(backend.Click(W().BtnInstall));
    }
};

TEST_F(IdentityHooksTest, BothStoragesAskedForMeansTheHooksAlone) {
    // The hooks capture these by reference, so both must outlive the session's use of the library.
    std::vector<std::string> calls;
    std::string saved;
    platform::fake::FakeSupportLibrary hooks;
    hooks.initIdentity = [&](const std::string* publisher, const std::string* product, const std::string* version) {
        calls.push_back("Init " + *publisher + "/" + *product + "/" + *version);
    };
    hooks.loadIdentity = [&](std::string* name, std::string* company) {
        // A null pointer stands for a value that was not asked for. Only kAskName is set here, so
        // the entry reads "Load name -"; writing through name relies on that flag.
        calls.push_back(std::string("Load ") + (name ? "name" : "-") + (company ? " company" : " -"));
        *name = "From the library";
    };
    hooks.saveIdentity = [&](const std::string* name, const std::string* company) {
        calls.push_back("Save");
        saved = *name;
        EXPECT_EQ(company, nullptr);
    };
    EnterWith(kAskName | kIdentityByHooks | kIdentityInRegistry, hooks);

    auto edits = Edits();
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0]->Text(), "From the library");
    // Typing replaces the loaded text: the library is later given "Typed" alone.
    backend.TypeText(*edits[0], "Typed");
    ASSERT_TRUE(backend.Click(W().BtnProceed));

    // The exact list proves the order as well as the count: one Init, one Load, and one Save that
    // comes only after Proceed.
    EXPECT_EQ(calls, (std::vector<std::string>{"Init Ulverin/Tidy/2.1", "Load name -", "Save"}));
    EXPECT_EQ(saved, "Typed");
    // Although the registry flag was set too, neither the key nor a log line for it may appear.
    EXPECT_FALSE(fake.Reg().KeyExists(RegRoot::CurrentUser, kKey));
    for (const auto& line : session->State().RegistryLogLines) EXPECT_EQ(line.find("Tidy\\User"), std::string::npos);
    EXPECT_TRUE(Installed());
}

TEST_F(IdentityHooksTest, ALibraryWithoutSaveIdentityPassesThePageOver) {
    platform::fake::FakeSupportLibrary hooks;
    hooks.initIdentity = [](const std::string*, const std::string*, const std::string*) {
        ADD_FAILURE() << "InitIdentity called";
    };
    // With saveIdentity left unset, the missing routine must be noticed before any hook runs,
    // which is why a call to initIdentity counts as a failure.
    hooks.loadIdentity = [](std::string*, std::string*) {};
    EnterWith(kAskName | kIdentityByHooks, hooks);
    EXPECT_TRUE(Edits().empty());
    EXPECT_TRUE(Installed());
}

TEST_F(IdentityHooksTest, AHookThatFailsIsReportedAndThePageGoesOn) {
    platform::fake::FakeSupportLibrary hooks;
    hooks.initIdentity = [](const std::string*, const std::string*, const std::string*) {};
    hooks.loadIdentity = [](std::string*, std::string*) { throw EHarbex("no profile"); };
    hooks.saveIdentity = [](const std::string*, const std::string*) { throw EHarbex("disk full"); };
    EnterWith(kAskName | kIdentityByHooks, hooks);
    ASSERT_EQ(Edits().size(), 1u);
    ASSERT_TRUE(backend.Click(W().BtnProceed));

    const auto& boxes = fake.Dialog().shown;
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text,
              "An error occurred while calling the routine LoadIdentity() in the support DLL: \rno profile");
    EXPECT_EQ(boxes[1].text,
              "An error occurred while calling the routine SaveIdentity() in the support DLL: \rdisk full");
    EXPECT_TRUE(Installed());
}

TEST_F(IdentityTest, ASilentRunNeitherAsksNorStores) {
    spec.identityFlags = kAskName | kIdentityInRegistry;
    Create().RunSilent();
    EXPECT_EQ(session->ExitCode(), harbex::kExitSuccess);
    EXPECT_FALSE(fake.Reg().KeyExists(RegRoot::CurrentUser, kKey));
}

}  // namespace
}  // namespace harbex::wizard::testing
