// The session's guarded calls of the support library's hooks.
#include <gtest/gtest.h>

#include <string>

#include "common/Errors.h"
#include "platform/fake/FakePlatform.h"
#include "session/hooks/SupportHooks.h"

namespace harbex::session {
namespace {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::fake::FakePlatform;
using platform::fake::FakeSupportLibrary;

const char* const kLibrary = "C:\\TEMP\\SUPPORT.DLL";

class SupportHooksTest : public ::testing::Test {
protected:
    // Registers the stand-in and loads it.
    void Load(FakeSupportLibrary library) {
        // The file must be there as well as the registration: the test of Unload() asks whether it
        // is held open.
        p.Files().PutFile(kLibrary, "MZ");
        p.Sys().RegisterSupportLibrary(kLibrary, std::move(library));
        // A fatal check leaves this helper only; the calling test goes on.
        ASSERT_TRUE(hooks.Load(kLibrary));
    }

    FakePlatform p;
    // Declared after the platform it is built on, so it is destroyed before it.
    SupportHooks hooks{p};
};

TEST_F(SupportHooksTest, WithoutALibraryNoHookIsCalledAndNothingIsShown) {
    EXPECT_FALSE(hooks.Load("C:\\TEMP\\MISSING.DLL"));
    EXPECT_FALSE(hooks.Loaded());
    // No library means no objection.
    EXPECT_TRUE(hooks.AllowInstallation(1));
    EXPECT_EQ(hooks.GetSystemFolders(), "");
    EXPECT_EQ(hooks.GetInstallFolders(), "");
    EXPECT_FALSE(hooks.HasGetComponentSelection());
    // The two flags start with different values, so overwriting either one or exchanging them
    // would be noticed.
    bool selectable = true, selected = false;
    hooks.GetComponentSelection("Core", selectable, selected, false);
    EXPECT_TRUE(selectable);
    EXPECT_FALSE(selected);
    hooks.FinishDeployment("C:\\log");
    EXPECT_TRUE(p.Dialog().shown.empty());
}

TEST_F(SupportHooksTest, OnlyExportedHooksAreCalled) {
    int calls = 0;
    FakeSupportLibrary library;
    // The one function set; the others stay empty and must count as not exported.
    library.getInstallFolders = [&](std::size_t size) {
        ++calls;
        EXPECT_EQ(size, 32768u);
        return std::string("%A%|A|C:\\A|");
    };
    Load(library);
    EXPECT_FALSE(hooks.HasAllowInstallation());
    EXPECT_FALSE(hooks.HasGetSystemFolders());
    EXPECT_TRUE(hooks.HasGetInstallFolders());
    EXPECT_FALSE(hooks.HasFinishDeployment());
    EXPECT_FALSE(hooks.HasGetComponentSelection());
    // A loaded library without this export gives the same answers as no library at all.
    EXPECT_TRUE(hooks.AllowInstallation(1));
    EXPECT_EQ(hooks.GetSystemFolders(), "");
    EXPECT_EQ(hooks.GetInstallFolders(), "%A%|A|C:\\A|");
    // One call for the one real request: asking HasGetInstallFolders() did not run the hook.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(p.Dialog().shown.empty());
}

TEST_F(SupportHooksTest, AllowInstallationRefusesWithZeroOnly) {
    int answer = 0;
    platform::WindowHandle seen = 0;
    FakeSupportLibrary library;
    // Captures by reference, so the new answer set after loading is what the second call returns.
    library.allowInstallation = [&](platform::WindowHandle window) {
        seen = window;
        return answer;
    };
    Load(library);
    EXPECT_FALSE(hooks.AllowInstallation(0x4711));
    EXPECT_EQ(seen, 0x4711u);
    // A negative answer still allows: the rule is "not zero", neither "greater than zero" nor
    // "equal to 1".
    answer = -1;
    EXPECT_TRUE(hooks.AllowInstallation(0x4711));
}

TEST_F(SupportHooksTest, ComponentSelectionChangesTheFlagsInPlace) {
    FakeSupportLibrary library;
    library.getComponentSelection = [](const std::string& name, bool& selectable, bool& selected, bool previous) {
        if (name == "Extras") {
            selectable = false;
            selected = previous;
        }
    };
    Load(library);
    bool selectable = true, selected = false;
    // Both flags turn round: selectable goes from true to false, and selected takes the previous
    // choice, true.
    hooks.GetComponentSelection("Extras", selectable, selected, true);
    EXPECT_FALSE(selectable);
    EXPECT_TRUE(selected);
    // Set back by hand, since the call above wrote into these same variables. For "Core" the hook
    // does nothing, and they must come out as they went in.
    selectable = true;
    selected = false;
    hooks.GetComponentSelection("Core", selectable, selected, true);
    EXPECT_TRUE(selectable);
    EXPECT_FALSE(selected);
}

TEST_F(SupportHooksTest, HookErrorShowsTheFixedMessage) {
    // Called directly, with no library loaded, to pin down the box itself: routine name, a
    // carriage return, then the error's own text.
    HookError(p.Dialog(), 0x99, "GetSystemFolders", "Access violation at address 00000000");
    ASSERT_EQ(p.Dialog().shown.size(), 1u);
    const auto& box = p.Dialog().shown[0];
    EXPECT_EQ(box.text,
              "An error occurred while calling the routine GetSystemFolders() in the support DLL: \r"
              "Access violation at address 00000000");
    EXPECT_EQ(box.caption, "Harbex Setup");
    EXPECT_EQ(box.icon, MsgIcon::Error);
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    EXPECT_EQ(box.owner, 0x99u);
}

// Every hook that raises is reported with its own name, and the caller goes
// on with that hook's fallback.
TEST_F(SupportHooksTest, AnErrorInAHookIsReportedAndTheCallerGoesOn) {
    FakeSupportLibrary library;
    library.allowInstallation = [](platform::WindowHandle) -> int { throw EHarbex("refused badly"); };
    library.getSystemFolders = [](std::size_t) -> std::string { throw EHarbex("no system folders"); };
    library.getInstallFolders = [](std::size_t) -> std::string { throw EHarbex("no install folders"); };
    library.getComponentSelection = [](const std::string&, bool& selectable, bool& selected, bool) {
        selectable = false;  // half done when it breaks: not taken
        selected = true;
        throw EHarbex("selection broke");
    };
    library.finishDeployment = [](const std::string&) { throw EHarbex("finish broke"); };
    Load(library);
    // The owner of the error boxes is set once here, because most hooks are not given a window of
    // their own.
    hooks.SetOwnerWindow(0x55);

    EXPECT_TRUE(hooks.AllowInstallation(0x55));
    EXPECT_EQ(hooks.GetSystemFolders(), "");
    EXPECT_EQ(hooks.GetInstallFolders(), "");
    bool selectable = true, selected = false;
    hooks.GetComponentSelection("Core", selectable, selected, false);
    // The hook had already written false and true when it threw. That the caller still has true
    // and false shows that its variables are written after a successful return.
    EXPECT_TRUE(selectable);
    EXPECT_FALSE(selected);
    hooks.GetComponentSelection("Extras", selectable, selected, false);  // the next component is still asked
    hooks.FinishDeployment("C:\\Product\\Install.log");

    // In the order of the calls. GetComponentSelection stands twice because an error for "Core"
    // does not keep "Extras" from being asked: six calls, six boxes.
    const char* const expected[][2] = {
        {"AllowInstallation", "refused badly"},       {"GetSystemFolders", "no system folders"},
        {"GetInstallFolders", "no install folders"},  {"GetComponentSelection", "selection broke"},
        {"GetComponentSelection", "selection broke"}, {"FinishDeployment", "finish broke"},
    };
    // Fatal, so the loop below cannot index past the boxes shown.
    ASSERT_EQ(p.Dialog().shown.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& box = p.Dialog().shown[i];
        EXPECT_EQ(box.text, HookErrorText(expected[i][0], expected[i][1]));
        EXPECT_EQ(box.caption, "Harbex Setup");
        EXPECT_EQ(box.icon, MsgIcon::Error);
        EXPECT_EQ(box.owner, 0x55u);
    }
}

TEST_F(SupportHooksTest, UnloadReleasesTheLibraryAndEveryHook) {
    FakeSupportLibrary library;
    // Refuses while loaded, so the true at the end of the test can come from the fallback alone
    // and shows that the hook was dropped.
    library.allowInstallation = [](platform::WindowHandle) { return 0; };
    Load(library);
    EXPECT_EQ(p.Sys().Libraries().loaded, 1);
    EXPECT_TRUE(p.Files().IsHeldOpen(kLibrary));

    ASSERT_TRUE(hooks.Load(kLibrary));  // loading again releases the first copy
    // Still 1 and not 2: the first copy was given back.
    EXPECT_EQ(p.Sys().Libraries().loaded, 1);

    hooks.Unload();
    EXPECT_EQ(p.Sys().Libraries().loaded, 0);
    EXPECT_FALSE(p.Files().IsHeldOpen(kLibrary));
    EXPECT_FALSE(hooks.HasAllowInstallation());
    EXPECT_TRUE(hooks.AllowInstallation(1));
}

}  // namespace
}  // namespace harbex::session
