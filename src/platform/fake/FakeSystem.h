// The system for tests: every answer settable; support libraries are C++
// stand-ins registered per path.
#pragma once

#include "platform/Platform.h"
#include "platform/fake/FakeFileSystem.h"
#include "platform/fake/FakeSupportLibrary.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace harbex::platform::fake {

class FakeSystem : public System {
public:
    explicit FakeSystem(FakeFileSystem& files) : files_(files) {}

    OsFamily Family() override { return family; }
    std::string WindowsDirectory() override { return windowsDirectory; }
    std::string SystemDirectory() override { return systemDirectory; }
    std::string ModuleFileName() override { return moduleFileName; }
    // The registered stand-in, when one is registered for the path and the
    // file exists. While loaded, the file is held open like a loaded library's.
    std::unique_ptr<SupportLibrary> LoadSupportLibrary(const std::string& fullPath) override;
    int ColourDepth() override { return colourDepth; }
    // English, "Monday, 1 January 2024".
    std::string FormatLongDate(int dayNumber) override;
    CalendarDateTime LocalNow() override { return now; }
    // Counts up from randomSeed, so that names made from it are known.
    std::string RandomBytes(std::size_t count) override;
    // Runs onRun (its exit code; 0 without one) and records the call;
    // nullopt when runFails.
    std::optional<std::uint32_t> RunAndWait(const std::string& program, const std::string& commandLine) override;
    std::string UserName() override { return userName; }
    bool IsElevated() override { return elevated; }
    // Records the call; answers elevationAnswer, with onRun's exit code
    // (0 without one) when the program ran; a program that does not exist
    // fails, as with Windows.
    ElevatedRun RunElevated(const std::string& program, const std::string& parameters) override;
    // "d/m/yyyy" and "hh:mm".
    std::string FormatShortDate(const CalendarDateTime& moment) override;
    std::string FormatShortTime(const CalendarDateTime& moment) override;
    char DecimalSeparator() override { return decimalSeparator; }
    bool FarEastLocale() override { return farEast; }
    bool IsLeadByte(char c) override { return leadBytes.find(c) != std::string::npos; }
    bool RestartComputer() override {
        ++restarts;
        return restartSucceeds;
    }
    SessionLockAttempt TryTakeSessionLock(SessionScope scope) override;
    // OpenSSL's SHA-256 where the build has it (the native one); nullptr
    // otherwise, and while hasSha256 is cleared, as on an old system.
    std::unique_ptr<Sha256> NewSha256() override;

    OsFamily family = OsFamily::WinNT;
    std::string windowsDirectory = "C:\\WINDOWS";  // empty = the call fails
    std::string systemDirectory = "C:\\WINDOWS\\SYSTEM32";
    std::string moduleFileName = "C:\\TEMP\\HBXSETUP.EXE";
    int colourDepth = 32;
    char decimalSeparator = '.';
    CalendarDateTime now{{2026, 12, 21}, 9, 30, 0};
    std::uint8_t randomSeed = 0xA0;
    bool randomFails = false;
    struct Run {
        std::string program;
        std::string commandLine;
    };
    std::vector<Run> runs;
    std::function<std::uint32_t(const Run& run)> onRun;
    bool runFails = false;
    std::string userName = "Ada";
    // As Wine and an administrator without user account control: elevated.
    bool elevated = true;
    struct ElevatedRequest {
        std::string program;
        std::string parameters;
    };
    std::vector<ElevatedRequest> elevatedRuns;
    ElevatedRun::Outcome elevationAnswer = ElevatedRun::Outcome::Ended;
    bool farEast = false;
    std::string leadBytes;  // the bytes that begin a double-byte character
    bool restartSucceeds = true;
    bool hasSha256 = true;
    int restarts = 0;

    // The session locks, the machine's and the user's, each with one holder
    // at a time. Another program holds one while its heldElsewhere is set;
    // abandoned: the last holder of the next lock taken ended without
    // releasing it. Before every attempt onLockAttempt runs (a test may let
    // the other go). The 9x family has one lock for both scopes.
    bool lockHeldElsewhere = false;
    bool userLockHeldElsewhere = false;
    bool lockAbandoned = false;
    std::function<void()> onLockAttempt;
    int lockAttempts = 0;
    std::vector<SessionScope> lockScopesAsked;
    bool LockHeldByUs(SessionScope scope = SessionScope::Machine) const { return *lockHeld_[LockIndex(scope)]; }

    void RegisterSupportLibrary(const std::string& path, FakeSupportLibrary hooks);
    const LibraryLog& Libraries() const { return *libraryLog_; }
    int LoadAttempts() const { return loadAttempts_; }

private:
    FakeFileSystem& files_;
    std::map<std::string, FakeSupportLibrary> libraries_;  // by upper-case normalised path
    std::size_t LockIndex(SessionScope scope) const {
        return family == OsFamily::WinNT && scope == SessionScope::User ? 1 : 0;
    }
    std::shared_ptr<bool> lockHeld_[2] = {std::make_shared<bool>(false), std::make_shared<bool>(false)};
    std::shared_ptr<LibraryLog> libraryLog_ = std::make_shared<LibraryLog>();
    int loadAttempts_ = 0;
};

}  // namespace harbex::platform::fake
