#include <gtest/gtest.h>

#include <cstdint>

#include "common/Errors.h"
#include "platform/win32/Win32Platform.h"
#include "platform/win32/probe/Win32Probe.h"

namespace harbex::platform::win32 {
namespace {

// The test library is built beside the test program.
std::string HooksPath(System& system) {
    std::string self = system.ModuleFileName();
    // The + 1 keeps the backslash: C:\t\tests.exe gives C:\t\test_hooks.dll.
    return self.substr(0, self.find_last_of('\\') + 1) + "test_hooks.dll";
}

// Calls an export directly, outside SupportLibrary. The trace it reads lives in the loaded library
// and is gone once that is unloaded.
template <typename Result>
Result Inspect(const std::string& library, const char* name) {
    // The cast is unchecked: Result, the empty parameter list and __stdcall must match the export
    // exactly.
    auto entry = reinterpret_cast<Result(__stdcall*)()>(probe::FindExport(library, name));
    if (entry == nullptr) throw std::runtime_error(std::string("no export ") + name);
    return entry();
}

class SupportLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        library = platform->Sys().LoadSupportLibrary(path);
        // A failed assertion here skips the test body, so the tests can use library without
        // checking it.
        ASSERT_TRUE(library) << path;
    }

    std::unique_ptr<Platform> platform = CreateWin32Platform();
    std::string path = HooksPath(platform->Sys());
    // Declared last and therefore released first, while the platform still exists.
    std::unique_ptr<SupportLibrary> library;
};

TEST_F(SupportLibraryTest, HooksAreFoundByTheirUndecoratedNames) {
    for (const char* name :
         {"AllowInstallation", "GetSystemFolders", "GetInstallFolders", "GetComponentSelection", "FinishDeployment"})
        EXPECT_TRUE(library->HasHook(name)) << name;
    EXPECT_FALSE(library->HasHook("AllowInstallation@4"));
    EXPECT_FALSE(library->HasHook("InitIdentity"));
}

TEST_F(SupportLibraryTest, AllowInstallationGetsTheWindowAndReturnsItsResult) {
    // The hook returns 100 divided by the window value: 100 / 4 is 25, and 100 / 200 is 0 in whole
    // numbers.
    EXPECT_EQ(library->CallAllowInstallation(4), 25);
    EXPECT_EQ(library->CallAllowInstallation(200), 0);
}

TEST_F(SupportLibraryTest, FolderHooksGetAZeroFilledBufferAndAreReadUpToTheZero) {
    // The buffer is far larger than the text; the result ends at the first zero, after 13
    // characters.
    EXPECT_EQ(library->CallFolderHook("GetSystemFolders", 32768), "WINSYS=C:\\Sys");
    // The hook stores 1 only if each byte of the buffer was zero on arrival.
    EXPECT_EQ(Inspect<int>(path, "InspectFolderBufferWasZeroed"), 1);
    // A hook that fills its buffer to the last byte leaves no terminator.
    EXPECT_EQ(library->CallFolderHook("GetInstallFolders", 64), std::string(64, 'F'));
}

TEST_F(SupportLibraryTest, ComponentFlagsArePassedAsAllBitsSetAndReadBackAsNotZero) {
    struct Case {
        bool selectable, selected, previouslyInstalled;
    };
    // The flags differ within each case, so arguments passed in the wrong order would show.
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, true}}) {
        // Copies, because the call changes them while the case still holds the values to compare
        // with.
        bool selectable = c.selectable, selected = c.selected;
        library->CallGetComponentSelection("Main", selectable, selected, c.previouslyInstalled);
        const std::int32_t* raw = Inspect<const std::int32_t*>(path, "InspectSelectionArgs");
        // All 32 bits set read as -1 in a signed number; a plain 1 for true would fail here.
        EXPECT_EQ(raw[0], c.selectable ? -1 : 0);
        EXPECT_EQ(raw[1], c.selected ? -1 : 0);
        EXPECT_EQ(raw[2], c.previouslyInstalled ? -1 : 0);
        EXPECT_TRUE(selectable);  // the hook wrote 7
        // The hook wrote 0, which must come back as false even where true was passed in.
        EXPECT_FALSE(selected);
    }
}

TEST_F(SupportLibraryTest, FinishDeploymentGetsTheLogPath) {
    library->CallFinishDeployment("C:\\Program Files\\App\\install.log");
    // The hook copied the text into its own buffer, so the pointer is still valid after the call.
    EXPECT_STREQ(Inspect<const char*>(path, "InspectLogPath"), "C:\\Program Files\\App\\install.log");
}

TEST_F(SupportLibraryTest, ExceptionsInsideAHookComeBackAsErrorsAndLeaveTheLibraryUsable) {
    struct Case {
        const char* component;
        const char* messageStart;
    };
    // Only the start of each message is compared, because an address in the rest can change from
    // run to run. The code E0484258 is the one the hook raises.
    const Case cases[] = {
        {"crash", "Access violation at address "},
        {"raise", "External exception E0484258"},
        {"trap", "Illegal instruction"},
    };
    for (const Case& c : cases) {
        bool selectable = true, selected = true;
        try {
            library->CallGetComponentSelection(c.component, selectable, selected, false);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.component << " returned";
        } catch (const EHarbex& error) {
            // Searching backwards from position 0 can only match at the start, so this is a
            // starts-with test.
            EXPECT_EQ(error.Message().rfind(c.messageStart, 0), 0u) << error.Message();
        }
        EXPECT_TRUE(selectable && selected) << "flags changed by a failed call";
    }
    try {
        // Window 0 becomes the divisor of 100 inside the hook.
        library->CallAllowInstallation(0);
        ADD_FAILURE() << "division by zero returned";
    } catch (const EHarbex& error) {
        EXPECT_EQ(error.Message(), "Division by zero");
    }
    // The guard frame is off the chain again: the next calls work and our
    // own exceptions still unwind normally.
    EXPECT_EQ(library->CallAllowInstallation(5), 20);
    EXPECT_THROW(throw EHarbex("after"), EHarbex);
}

TEST_F(SupportLibraryTest, WriteOfANullAddressNamesWriteAndTheAddress) {
    bool selectable = false, selected = false;
    try {
        // The hook stores a 1 through a null pointer, hence a write, and the address as eight zero
        // digits.
        library->CallGetComponentSelection("crash", selectable, selected, false);
        FAIL();
    } catch (const EHarbex& error) {
        EXPECT_NE(error.Message().find(". Write of address 00000000"), std::string::npos) << error.Message();
    }
}

TEST_F(SupportLibraryTest, MissingHookIsAnErrorNotACall) {
    // The name has to be checked before the call: jumping to a missing entry would crash the test
    // program.
    EXPECT_THROW(library->CallFolderHook("NoSuchHook", 16), EHarbex);
}

TEST(SupportLibraryLoad, LibraryThatDoesNotLoadIsAbsent) {
    auto platform = CreateWin32Platform();
    EXPECT_EQ(platform->Sys().LoadSupportLibrary("C:\\no\\such\\library.dll"), nullptr);
    std::string self = platform->Sys().ModuleFileName();
    EXPECT_EQ(platform->Sys().LoadSupportLibrary(self.substr(0, self.find_last_of('\\') + 1) + "nothing.dll"), nullptr);
}

TEST(SelfRegistration, OnlyExactlySOkCountsAsRegistered) {
    auto platform = CreateWin32Platform();
    std::string hooks = HooksPath(platform->Sys());
    EXPECT_TRUE(platform->ShellApi().RegisterServer(hooks));     // returns S_OK
    EXPECT_FALSE(platform->ShellApi().UnregisterServer(hooks));  // returns S_FALSE
    EXPECT_FALSE(platform->ShellApi().RegisterServer("C:\\no\\such.dll"));
    std::string kernel = platform->Sys().SystemDirectory() + "\\kernel32.dll";
    EXPECT_FALSE(platform->ShellApi().RegisterServer(kernel));       // no such export
    EXPECT_FALSE(platform->ShellApi().RegisterTypeLibrary(kernel));  // no type library
}

}  // namespace
}  // namespace harbex::platform::win32
