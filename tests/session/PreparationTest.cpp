// Preparation with and without a support library: the library's refusal,
// its errors, its choices of components, and what the welcome screen
// offers afterwards.
#include "common/Errors.h"
#include "common/ExitCodes.h"
#include "session/SessionFixture.h"

namespace harbex::session::testing {
namespace {

using platform::fake::FakeSupportLibrary;

// Drives a session up to or through preparation with a fake support library whose hooks refuse,
// raise or change component flags. The package carries support.dll as a start-up file, and the
// fake is registered under the path of its copy in the session's temporary folder. That path
// exists only once the session is created, and the registration must come before preparation,
// which calls the hooks. Tests that need no library use the plain session fixture instead.
class PreparationTest : public SessionTest {
protected:
    PreparationTest() { AddStartupFile(spec, 11, "support.dll", "library"); }

    // Creates the session, builds the welcome screen and registers the
    // library under the path its start-up copy got.
    SetupSession& Shown(const FakeSupportLibrary& hooks) {
        SetupSession& s = Create();
        s.FormShow();
        fake.Sys().RegisterSupportLibrary(s.TempFolder() + "support.dll", hooks);
        return s;
    }
};

TEST_F(PreparationTest, RefusalEndsTheInteractiveSessionBeforeTheComponentsAreRead) {
    FakeSupportLibrary hooks;
    hooks.allowInstallation = [](platform::WindowHandle) { return 0; };
    // Throws so that a question asked after the refusal does not pass unnoticed.
    hooks.getSystemFolders = [](std::size_t) -> std::string { throw std::logic_error("must not be asked"); };
    Save();
    // The steps are spelled out because the library has to be registered between FormCreate, after
    // which the temporary folder is known, and the run that calls it.
    session = std::make_unique<SetupSession>(fake, app, kPackagePath);
    session->FormCreate();
    fake.Sys().RegisterSupportLibrary(session->TempFolder() + "support.dll", hooks);
    session->RunInteractive();

    EXPECT_TRUE(session->Window().Closed());
    EXPECT_TRUE(session->State().Components.empty());
    EXPECT_EQ(session->ExitCode(), kExitInstallPackageRejected);
    // The setup adds no message of its own to a refusal.
    EXPECT_TRUE(fake.Dialog().shown.empty());
}

TEST_F(PreparationTest, RefusalEndsTheSilentSessionWithoutInstalling) {
    FakeSupportLibrary hooks;
    hooks.allowInstallation = [](platform::WindowHandle) { return 0; };
    Save();
    session = std::make_unique<SetupSession>(fake, app, kPackagePath);
    session->FormCreate();
    fake.Sys().RegisterSupportLibrary(session->TempFolder() + "support.dll", hooks);
    session->RunSilent();
    EXPECT_TRUE(session->State().Components.empty());
    EXPECT_EQ(session->ExitCode(), kExitInstallPackageRejected);
    EXPECT_FALSE(fake.Files().DirectoryExists(session->State().Folders.Known.ProgramFilesFolder + "\\Tidy"));
}

// An exception from AllowInstallation is not a refusal: it is shown once, and the later hooks are
// still asked.
TEST_F(PreparationTest, AHookThatRaisesIsReportedAndPreparationGoesOn) {
    FakeSupportLibrary hooks;
    hooks.allowInstallation = [](platform::WindowHandle) -> int { throw EHarbex("Access violation"); };
    // %APPFOLDER% in the answer is replaced by the application's folder, so %DATA% ends up as
    // Tidy\Data below the program files folder.
    hooks.getInstallFolders = [](std::size_t) { return std::string("%DATA%|Data:|%APPFOLDER%\\Data|"); };
    SetupSession& s = Shown(hooks);
    ASSERT_TRUE(s.Prepare());

    ASSERT_EQ(fake.Dialog().shown.size(), 1u);
    EXPECT_EQ(fake.Dialog().shown[0].text,
              "An error occurred while calling the routine AllowInstallation() in the support DLL: \rAccess violation");
    EXPECT_EQ(s.State().Components.size(), 2u);
    const auto* data = s.State().Folders.Named.Find("%DATA%");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Path, s.State().Folders.Known.ProgramFilesFolder + "\\Tidy\\Data");
}

TEST_F(SessionTest, WithoutLibraryNoHookIsCalledAndThePackagesFlagsStay) {
    SetupSession& s = Create();
    s.FormShow();
    ASSERT_TRUE(s.Prepare());
    // Not even an attempt to load is made when the package has no such start-up file.
    EXPECT_EQ(fake.Sys().LoadAttempts(), 0);
    EXPECT_FALSE(s.State().Components[0].Selectable);
    EXPECT_TRUE(s.State().Components[1].Selectable);
    EXPECT_TRUE(s.State().Components[1].Selected);
}

struct SelectionCase {
    const char* name;
    std::uint8_t coreFlags, extrasFlags;
    bool hookMakesExtrasFixed;
    // Follows the package's own flags, before the hook has changed them.
    bool componentsAvailable;
    // Indexes of the components expected in the tree, in order, after the hook's changes.
    std::vector<std::size_t> treeNodes;
};

class ComponentSelectionTest : public PreparationTest, public ::testing::WithParamInterface<SelectionCase> {};

// The hook raises for Core, which therefore keeps the package's flags, and may fix Extras. Extras
// depends on Core, so the same cases also show when Core becomes required.
TEST_P(ComponentSelectionTest, AvailabilityFollowsThePackageAndTheTreeTheHook) {
    const SelectionCase& c = GetParam();
    spec.components[0].flags = c.coreFlags;
    spec.components[1].flags = c.extrasFlags;
    spec.components[1].dependencies = {0};
    std::vector<std::string> asked;
    FakeSupportLibrary hooks;
    hooks.getComponentSelection = [&](const std::string& name, bool& selectable, bool& selected, bool previously) {
        asked.push_back(name);
        EXPECT_FALSE(previously);
        if (name == "Core") throw EHarbex("no such component");
        if (c.hookMakesExtrasFixed) selectable = false;
    };
    SetupSession& s = Shown(hooks);
    ASSERT_TRUE(s.Prepare());

    EXPECT_EQ(asked, (std::vector<std::string>{"Core", "Extras"}));  // an error does not stop the loop
    EXPECT_EQ(s.ComponentsAvailable(), c.componentsAvailable);
    EXPECT_EQ(s.Window().BtnComponents.Visible(), c.componentsAvailable);
    std::vector<std::size_t> nodes;
    const auto& tree = s.Window().TreeComponents;
    for (std::size_t i = 0; i < tree.Count(); ++i)
        nodes.push_back(static_cast<package::Component*>(tree.Item(i).Data()) - s.State().Components.data());
    EXPECT_EQ(nodes, c.treeNodes);
    // Extras is selected, so Core, which it depends on, is required.
    EXPECT_EQ(s.State().Components[0].Required, (c.extrasFlags & package::format::kComponentSelected) != 0);
}

constexpr std::uint8_t kSel = package::format::kComponentSelected;
constexpr std::uint8_t kPick = package::format::kComponentSelectable;

// In the last row the package marks Extras as selectable, so the components button is visible; the
// hook then fixes Extras, Core was fixed already, and the tree stays empty.
INSTANTIATE_TEST_SUITE_P(Cases, ComponentSelectionTest,
                         ::testing::Values(SelectionCase{"OneSelectable", kSel, kSel | kPick, false, true, {1}},
                                           SelectionCase{"BothSelectable", kSel | kPick, kPick, false, true, {0, 1}},
                                           SelectionCase{"NoneSelectable", kSel, kSel, false, false, {}},
                                           SelectionCase{
                                               "HookFixesTheOnlySelectable", kSel, kSel | kPick, true, true, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, ReadingErrorDuringPreparationIsShownAndEndsTheSession) {
    // The leading sections and the welcome screen's files are sound; the
    // file table, which preparation reads, is not.
    spec.damage.corruptBlockAt = package::format::Section::FileTable;
    SetupSession& s = Create();
    // The reading error must not leave this call as an exception. It ends in one box and the
    // failure code, which differs from the code for a library's refusal.
    s.RunInteractive();
    ASSERT_EQ(backend.Errors().size(), 1u);
    EXPECT_EQ(backend.Errors()[0], "error");
    EXPECT_EQ(s.ExitCode(), kExitInstallFailure);
}

}  // namespace
}  // namespace harbex::session::testing
