// The session's hook binding against a real library loaded by the Windows
// platform: names, calling convention, buffers, flags passed by address and
// faults raised inside the library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/Paths.h"
#include "platform/win32/Win32Platform.h"
#include "session/hooks/SupportHooks.h"

namespace harbex::session {
namespace {

using platform::MessageBoxSpec;

// Answers each message box with Ok at once and keeps its spec in call order. A fault report
// therefore cannot block an unattended run, and the tests can count the boxes and read their texts
// afterwards.
class RecordingDialogs : public platform::Dialogs {
public:
    std::vector<MessageBoxSpec> boxes;
    platform::MsgAnswer MessageBox(const MessageBoxSpec& box) override {
        boxes.push_back(box);
        return platform::MsgAnswer::Ok;
    }
};

// The real platform, except that message boxes are recorded instead of shown.
class TestPlatform : public platform::Platform {
public:
    platform::FileSystem& Files() override { return real_->Files(); }
    platform::RestartQueue& Restart() override { return real_->Restart(); }
    platform::Registry& Reg() override { return real_->Reg(); }
    platform::Shell& ShellApi() override { return real_->ShellApi(); }
    // The one accessor that is not forwarded. Code under test asks for dialogs as usual and
    // reaches the recorder, which is a public member so that a test can read and clear it.
    platform::Dialogs& Dialog() override { return dialogs; }
    platform::System& Sys() override { return real_->Sys(); }
    platform::Drives& Disks() override { return real_->Disks(); }
    platform::Printers& Printing() override { return real_->Printing(); }

    RecordingDialogs dialogs;

private:
    std::unique_ptr<platform::Platform> real_ = platform::CreateWin32Platform();
};

// The variables the library reads. SetUp and TearDown clear exactly this list, so a variable added
// to the library has to be added here too, or its value leaks from one test into the next.
const char* const kVariables[] = {"HARBEX_HOOK_TRACE",          "HARBEX_HOOK_ALLOW",           "HARBEX_HOOK_FAIL",
                                  "HARBEX_HOOK_SYSTEM_FOLDERS", "HARBEX_HOOK_INSTALL_FOLDERS", "HARBEX_HOOK_SELECTION",
                                  "HARBEX_HOOK_IDENTITY_NAME",  "HARBEX_HOOK_IDENTITY_COMPANY"};

// Removing is not the same as setting an empty text for the identity hooks: with the variable
// unset, the library leaves the caller's buffer as it was.
void SetVariable(const std::string& name, const std::string& value) {
    // "NAME=" removes the variable.
    static std::vector<std::string> keep;  // _putenv may keep the pointer
    // Entries are never taken out again, because the environment may still point to the text of an
    // earlier call.
    keep.push_back(name + "=" + value);
    _putenv(keep.back().c_str());
}

// Gives each test a loaded library, no settings but the trace path, and an empty trace. platform_
// stands before hooks_ because hooks_ is constructed with a reference to it; members are built in
// this order and destroyed in reverse.
class SupportDllTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) SetVariable(name, "");
        tracePath_ = platform_.Files().TempPath() + "harbex-hook-trace.txt";
        // The library opens the trace for appending, so a file left by an interrupted run would
        // put its old lines in front of the new ones.
        platform_.Files().DeleteFile(tracePath_);
        SetVariable("HARBEX_HOOK_TRACE", tracePath_);
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // against hooks that were not bound.
        ASSERT_TRUE(hooks_.Load(LibraryPath()));
    }
    void TearDown() override {
        hooks_.Unload();
        platform_.Files().DeleteFile(tracePath_);
        for (const char* name : kVariables) SetVariable(name, "");
    }

    // Looks beside the test program, not in the current directory, so the tests can be started
    // from anywhere. The file name is appended directly, so FolderPart has to keep the closing
    // separator.
    std::string LibraryPath() { return FolderPart(platform_.Sys().ModuleFileName()) + "HarbexTestSupport.dll"; }

    // Reads the whole trace from its start on each call, so the lines of all hook calls since
    // SetUp come back in order. The library creates the file with its first line; until then the
    // result is empty, which proves that no hook has run.
    std::vector<std::string> Trace() {
        std::ifstream file(tracePath_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        return lines;
    }

    TestPlatform platform_;
    SupportHooks hooks_{platform_};
    std::string tracePath_;
};

TEST_F(SupportDllTest, FindsEveryHookByItsPlainName) {
    EXPECT_TRUE(hooks_.HasAllowInstallation());
    EXPECT_TRUE(hooks_.HasGetSystemFolders());
    EXPECT_TRUE(hooks_.HasGetInstallFolders());
    EXPECT_TRUE(hooks_.HasFinishDeployment());
    EXPECT_TRUE(hooks_.HasGetComponentSelection());
    EXPECT_TRUE(hooks_.HasIdentityHooks());
}

TEST_F(SupportDllTest, LibraryThatDoesNotLoadLeavesEveryHookAbsent) {
    // SetUp has already bound the real library, so this also shows that a failed Load drops the
    // hooks found before. The calls below then give the fallbacks: installation allowed, no
    // folders, and no trace line, as nothing reached the library.
    EXPECT_FALSE(hooks_.Load(platform_.Files().TempPath() + "NoSuchLibrary.dll"));
    EXPECT_FALSE(hooks_.HasAllowInstallation());
    EXPECT_FALSE(hooks_.HasGetComponentSelection());
    EXPECT_TRUE(hooks_.AllowInstallation(1));
    EXPECT_EQ(hooks_.GetSystemFolders(), "");
    EXPECT_TRUE(Trace().empty());
    EXPECT_TRUE(platform_.dialogs.boxes.empty());
}

TEST_F(SupportDllTest, AllowInstallationRefusesOnlyWithZero) {
    const struct {
        const char* answer;
        bool allowed;
    } cases[] = {{"1", true}, {"0", false}, {"-1", true}, {"7", true}};
    // The library passes the number through atoi and returns it as it is, so -1 and 7 must count
    // as consent just as 1 does.
    for (const auto& c : cases) {
        SetVariable("HARBEX_HOOK_ALLOW", c.answer);
        EXPECT_EQ(hooks_.AllowInstallation(0x1234), c.allowed) << c.answer;
    }
    // The handle is made up; the library only tests it for null and never uses it.
    EXPECT_EQ(Trace().front(), "AllowInstallation window=set");
}

TEST_F(SupportDllTest, FolderHooksFillAZeroFilledBufferOf32768Bytes) {
    SetVariable("HARBEX_HOOK_SYSTEM_FOLDERS", "%DATA%D:\\Data%TOOLS%*C:\\Tools");
    SetVariable("HARBEX_HOOK_INSTALL_FOLDERS", "%DATAFOLDER%|Data folder:|%APPFOLDER%\\Data|");
    EXPECT_EQ(hooks_.GetSystemFolders(), "%DATA%D:\\Data%TOOLS%*C:\\Tools");
    EXPECT_EQ(hooks_.GetInstallFolders(), "%DATAFOLDER%|Data folder:|%APPFOLDER%\\Data|");
    // The size and the zero filling matter to the library: it copies at most size - 1 bytes and
    // writes no terminator of its own, so a text that fills the buffer ends only at the zero the
    // caller put there.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"GetSystemFolders size=32768 zeroed=1",
                                                 "GetInstallFolders size=32768 zeroed=1"}));
}

TEST_F(SupportDllTest, ComponentSelectionChangesBothFlagsInPlace) {
    // For Core, atoi reads "0,1" up to the comma and gives 0, then 1 for the second flag. For
    // Extras the first flag becomes 2, and "-" leaves the second as the caller passed it.
    SetVariable("HARBEX_HOOK_SELECTION", "Core=0,1;Extras=2,-");
    bool selectable = true, selected = false;
    hooks_.GetComponentSelection("Core", selectable, selected, true);
    EXPECT_FALSE(selectable);
    EXPECT_TRUE(selected);

    // Any value that is not 0 reads back as true.
    selectable = false;
    selected = false;
    hooks_.GetComponentSelection("Extras", selectable, selected, false);
    EXPECT_TRUE(selectable);
    EXPECT_FALSE(selected);

    // Booleans arrive as 0 or all bits set.
    EXPECT_EQ(Trace(),
              (std::vector<std::string>{"GetComponentSelection name=Core selectable=-1 selected=0 previous=-1",
                                        "GetComponentSelection name=Extras selectable=0 selected=0 previous=0"}));
}

TEST_F(SupportDllTest, FinishDeploymentReceivesTheLogPath) {
    hooks_.FinishDeployment("C:\\Program Files\\Product\\Install.log");
    EXPECT_EQ(Trace(), std::vector<std::string>{"FinishDeployment log=C:\\Program Files\\Product\\Install.log"});
}

TEST_F(SupportDllTest, IdentityHooksGetNullForEmptyTextsAndTheSameTwoBuffersEveryTime) {
    hooks_.InitIdentity("Ulverin Tests", "", "");
    // The company variable stays unset, so the library does not touch that buffer and "Navy" comes
    // back just as it went in.
    SetVariable("HARBEX_HOOK_IDENTITY_NAME", "Grace Hopper");
    std::string name = "typed before", company = "Navy";
    hooks_.LoadIdentity(&name, &company);
    EXPECT_EQ(name, "Grace Hopper");
    EXPECT_EQ(company, "Navy");

    // Memory taken and let go between the calls does not move the buffers
    // that the library kept from LoadIdentity.
    std::vector<std::vector<char>> between;
    // Blocks of about the size of an identity buffer, filled with x. Had the buffers been released
    // after LoadIdentity, the heap could hand their memory out here, and the pointers kept by the
    // library would show other text.
    for (int i = 0; i < 8; ++i) between.emplace_back(platform::kIdentityBufferSize + 1, 'x');
    name = "Ada Lovelace";
    hooks_.SaveIdentity(&name, &company);

    // A value not asked for is a null buffer; a text longer than the
    // buffer is cut to 255 characters both ways.
    SetVariable("HARBEX_HOOK_IDENTITY_NAME", std::string(300, 'n'));
    hooks_.LoadIdentity(&name, nullptr);
    EXPECT_EQ(name, std::string(255, 'n'));
    const std::string longCompany(300, 'c');
    hooks_.SaveIdentity(nullptr, &longCompany);

    const std::string cut(255, 'c');
    // The kept part of the last line tells two cases apart. The name pointer still leads to its
    // buffer, which now holds an empty text, so nothing is printed; the company pointer is null
    // because the second LoadIdentity was given no company.
    EXPECT_EQ(Trace(), (std::vector<std::string>{
                           "InitIdentity publisher=Ulverin Tests product=(null) version=(null)",
                           "LoadIdentity name=typed before company=Navy",
                           "SaveIdentity name=Ada Lovelace company=Navy kept=Ada Lovelace|Navy",
                           "LoadIdentity name=Ada Lovelace company=(null)",
                           "SaveIdentity name=(null) company=" + cut + " kept=|(null)",
                       }));
}

// A hook that faults is reported once, with the fixed message, and the
// session goes on with the fallback of that hook.
TEST_F(SupportDllTest, FaultInAHookIsReportedAndTheCallerGoesOn) {
    const char* const hooks[] = {"AllowInstallation", "GetSystemFolders", "GetInstallFolders", "GetComponentSelection",
                                 "FinishDeployment",  "InitIdentity",     "LoadIdentity",      "SaveIdentity"};
    // These values differ from each fallback: a working AllowInstallation refuses and working
    // folder hooks return text. A true or an empty result can therefore come only from the hook
    // that faulted.
    SetVariable("HARBEX_HOOK_SYSTEM_FOLDERS", "%DATA%D:\\Data");
    SetVariable("HARBEX_HOOK_INSTALL_FOLDERS", "%A%|A|C:\\A|");
    SetVariable("HARBEX_HOOK_ALLOW", "0");
    SetVariable("HARBEX_HOOK_IDENTITY_NAME", "from the library");
    for (const char* hook : hooks) {
        SCOPED_TRACE(hook);
        SetVariable("HARBEX_HOOK_FAIL", hook);
        platform_.dialogs.boxes.clear();
        bool selectable = true, selected = false;

        EXPECT_EQ(hooks_.AllowInstallation(1), std::string(hook) == "AllowInstallation");
        EXPECT_EQ(hooks_.GetSystemFolders().empty(), std::string(hook) == "GetSystemFolders");
        EXPECT_EQ(hooks_.GetInstallFolders().empty(), std::string(hook) == "GetInstallFolders");
        // When this hook fails, the library flips selectable before it faults. The flag must still
        // be true afterwards, so the half-done change is thrown away.
        hooks_.GetComponentSelection("Core", selectable, selected, false);
        EXPECT_TRUE(selectable);
        EXPECT_FALSE(selected);
        hooks_.FinishDeployment("C:\\log");
        hooks_.InitIdentity("Ulverin", "Tool", "1.0");
        std::string name = "typed";
        hooks_.LoadIdentity(&name, nullptr);
        // LoadIdentity also writes its buffer before it faults, so "typed" shows that the buffer
        // is not copied back after a fault.
        EXPECT_EQ(name, std::string(hook) == "LoadIdentity" ? "typed" : "from the library");
        hooks_.SaveIdentity(&name, nullptr);

        // All eight hooks were called but one was told to fail, so exactly one box is due. The
        // check is fatal because the next line reads the first element.
        ASSERT_EQ(platform_.dialogs.boxes.size(), 1u);
        const MessageBoxSpec& box = platform_.dialogs.boxes[0];
        const std::string prefix =
            std::string("An error occurred while calling the routine ") + hook + "() in the support DLL: \r";
        EXPECT_EQ(box.text.substr(0, prefix.size()), prefix);
        EXPECT_GT(box.text.size(), prefix.size()) << "the fault's own message follows";
        EXPECT_EQ(box.caption, "Harbex Setup");
        EXPECT_EQ(box.icon, platform::MsgIcon::Error);
        EXPECT_EQ(box.buttons, platform::MsgButtons::Ok);
    }
    // The library still answers after its faults.
    SetVariable("HARBEX_HOOK_FAIL", "");
    // HARBEX_HOOK_ALLOW is still "0", so false is the library's own answer; the fallback would be
    // true.
    EXPECT_FALSE(hooks_.AllowInstallation(1));
}

}  // namespace
}  // namespace harbex::session
