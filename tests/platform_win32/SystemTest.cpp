#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/win32/Win32Platform.h"
#include "platform/win32/probe/Win32Probe.h"

namespace harbex::platform::win32 {
namespace {

TEST(SystemTest, FoldersAndOwnFileAreThoseOfTheRunningSystem) {
    auto platform = CreateWin32Platform();
    System& sys = platform->Sys();
    // The tests therefore have to run on a system of the NT family.
    EXPECT_EQ(sys.Family(), OsFamily::WinNT);
    std::string windows = sys.WindowsDirectory();
    ASSERT_FALSE(windows.empty());
    EXPECT_TRUE(platform->Files().DirectoryExists(windows));
    // A search from position 0 only, so the system folder must start with the Windows folder's
    // path.
    EXPECT_EQ(sys.SystemDirectory().rfind(windows, 0), 0u) << sys.SystemDirectory();
    std::string self = sys.ModuleFileName();
    // Tied to the name of the test program; renaming the build target breaks this line.
    EXPECT_EQ(self.substr(self.find_last_of('\\') + 1), "platform_win32_tests.exe");
    EXPECT_TRUE(platform->Files().FileExists(self));
    EXPECT_GE(sys.ColourDepth(), 8);
}

// Wine gives every program an administrator's token, so the question's
// own paths (declined, granted) are tested on the fake; here: the program
// started through the shell, waited for, and its full exit code.
TEST(SystemTest, AProgramStartedElevatedIsWaitedForWithItsExitCode) {
    auto platform = CreateWin32Platform();
    System& sys = platform->Sys();
    EXPECT_TRUE(sys.IsElevated());
    char name[257] = {};
    DWORD size = sizeof name;
    ASSERT_TRUE(GetUserNameA(name, &size));
    EXPECT_EQ(sys.UserName(), name);

    const std::string cmd = sys.SystemDirectory() + "\\cmd.exe";
    const ElevatedRun ran = sys.RunElevated(cmd, "/c exit 1625");
    EXPECT_EQ(ran.outcome, ElevatedRun::Outcome::Ended);
    EXPECT_EQ(ran.exitCode, 1625u);
    EXPECT_EQ(sys.RunElevated(sys.WindowsDirectory() + "\\no such program.exe", "").outcome,
              ElevatedRun::Outcome::Failed);
}

TEST(SystemTest, LongDateOfADayNumberNamesItsYearAndDay) {
    auto platform = CreateWin32Platform();
    struct Case {
        int dayNumber;
        const char* year;
        const char* day;
    };
    // 0 = 30 December 1899; 36526 = 1 January 2000; 45458 = 15 June 2024.
    for (const Case& c : {Case{0, "1899", "30"}, Case{36526, "2000", "1"}, Case{45458, "2024", "15"}}) {
        std::string text = platform->Sys().FormatLongDate(c.dayNumber);
        // Looks for the parts only, since their order and separators depend on the regional
        // settings.
        EXPECT_NE(text.find(c.year), std::string::npos) << text;
        EXPECT_NE(text.find(c.day), std::string::npos) << text;
    }
    // Needs a regional setting with English month names.
    EXPECT_NE(platform->Sys().FormatLongDate(45458).find("June"), std::string::npos);
}

TEST(SystemTest, DecimalSeparatorIsOneOfTheUsualOnes) {
    auto platform = CreateWin32Platform();
    char separator = platform->Sys().DecimalSeparator();
    EXPECT_TRUE(separator == '.' || separator == ',') << separator;
}

// The published test vectors, one of them given in parts across the
// 64-byte block boundary.
TEST(SystemTest, Sha256OfTheStandardVectors) {
    auto platform = CreateWin32Platform();
    struct Case {
        std::vector<std::string> parts;
        const char* digest;
    } cases[] = {
        {{}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {{"abc"}, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {{"abcdbcdecdefdefgefghfghighij", "hijkijkljklmklmnlmnomnopnopq"},
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& c : cases) {
        auto digest = platform->Sys().NewSha256();
        ASSERT_TRUE(digest);
        for (const auto& part : c.parts) digest->Add(part.data(), part.size());
        EXPECT_EQ(digest->Finish(), c.digest);
    }
}

// A program without administrator rights could once make the lock's mutex
// first, with an access list of its own, and hold it: every session then
// ended with 1618. Holding that name now keeps no session out.
TEST(SystemTest, TheSessionLockCannotBeHeldByMakingItsNameFirst) {
    auto platform = CreateWin32Platform();
    HANDLE owned = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread squatter([owned, stop] {
        SECURITY_ATTRIBUTES everyone{sizeof everyone, nullptr, FALSE};
        ConvertStringSecurityDescriptorToSecurityDescriptorA("D:(A;;GA;;;WD)", SDDL_REVISION_1,
                                                             &everyone.lpSecurityDescriptor, nullptr);
        HANDLE global = CreateMutexA(&everyone, TRUE, "Global\\UlverinHarbexSession");
        HANDLE local = CreateMutexA(&everyone, TRUE, "UlverinHarbexSession");
        SetEvent(owned);
        WaitForSingleObject(stop, INFINITE);
        for (HANDLE h : {global, local}) {
            ReleaseMutex(h);
            CloseHandle(h);
        }
        LocalFree(everyone.lpSecurityDescriptor);
    });
    ASSERT_EQ(WaitForSingleObject(owned, 5000), WAIT_OBJECT_0);

    {
        SessionLockAttempt first = platform->Sys().TryTakeSessionLock(SessionScope::Machine);
        EXPECT_TRUE(first.lock);
        // The lock is one at a time all the same.
        EXPECT_FALSE(platform->Sys().TryTakeSessionLock(SessionScope::Machine).lock);
    }
    EXPECT_TRUE(platform->Sys().TryTakeSessionLock(SessionScope::Machine).lock);

    SetEvent(stop);
    squatter.join();
    for (HANDLE h : {owned, stop}) CloseHandle(h);
}

// One user's sessions keep each other out through a file of the user's
// own, beside the machine's lock and apart from it: holding one keeps no
// session of the other scope out. The folder goes with the last lock.
TEST(SystemTest, TheUsersLockIsAFileOfTheUsersOwnApartFromTheMachines) {
    auto platform = CreateWin32Platform();
    char local[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local)));
    const std::string folder = std::string(local) + "\\Harbex";
    {
        SessionLockAttempt user = platform->Sys().TryTakeSessionLock(SessionScope::User);
        ASSERT_TRUE(user.lock);
        EXPECT_NE(GetFileAttributesA((folder + "\\Session.lock").c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_FALSE(platform->Sys().TryTakeSessionLock(SessionScope::User).lock) << "a second holder";
        SessionLockAttempt machine = platform->Sys().TryTakeSessionLock(SessionScope::Machine);
        EXPECT_TRUE(machine.lock) << "the machine's lock is another";

        // Only the user may open the folder: its rules are its own, one
        // rule for the user's SID, and nothing inherited. Wine gives the
        // rules of the file's mode instead of those it was made with.
        if (!probe::UnderWine()) {
            PSECURITY_DESCRIPTOR descriptor = nullptr;
            PACL dacl = nullptr;
            ASSERT_EQ(GetNamedSecurityInfoA(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                            &dacl, nullptr, &descriptor),
                      ERROR_SUCCESS);
            SECURITY_DESCRIPTOR_CONTROL control = 0;
            DWORD revision = 0;
            GetSecurityDescriptorControl(descriptor, &control, &revision);
            EXPECT_TRUE(control & SE_DACL_PROTECTED);
            EXPECT_TRUE(dacl && dacl->AceCount == 1);
            LocalFree(descriptor);
        }
    }
    EXPECT_EQ(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES) << folder << " stays";
    EXPECT_TRUE(platform->Sys().TryTakeSessionLock(SessionScope::User).lock) << "given back";
}

}  // namespace
}  // namespace harbex::platform::win32
