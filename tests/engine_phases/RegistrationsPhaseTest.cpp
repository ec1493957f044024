// Registrations: which files are registered how, and what the log keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Errors.h"
#include "engine/RegistrationsPhase.h"
#include "engine_phases/PhaseFixtures.h"
#include "platform/fake/FakePlatform.h"

namespace harbex::engine {
namespace {

using platform::fake::RegistrationKind;

// RegisterFiles picks the call by extension, ignoring case: Types.TLB goes to the type library
// call, while tlb.ocx goes to the server call even though "tlb" is in its name. All five files are
// tried, in list order, and three end up in the log.
TEST(RegistrationsPhaseTest, OnlyRegistrationsThatSucceedAreLogged) {
    platform::fake::FakePlatform fake;
    auto& shell = fake.ShellApi();
    struct Entry {
        const char* path;
        bool succeeds;
        RegistrationKind kind;
    };
    const Entry entries[] = {
        {"C:\\App\\server.dll", true, RegistrationKind::RegisterServer},
        {"C:\\App\\sfalse.dll", false, RegistrationKind::RegisterServer},  // S_FALSE is a failure
        {"C:\\App\\Types.TLB", true, RegistrationKind::RegisterTypeLibrary},
        {"C:\\App\\broken.tlb", false, RegistrationKind::RegisterTypeLibrary},
        {"C:\\App\\tlb.ocx", true, RegistrationKind::RegisterServer},
    };
    std::vector<std::string> list;
    std::vector<std::string> expectedLog;
    for (const auto& e : entries) {
        list.push_back(e.path);
        shell.SetRegistrationResult(e.path, e.succeeds);
        // Built in the order of the list, so the comparison below also holds the log to that
        // order.
        if (e.succeeds) expectedLog.push_back(e.path);
    }
    testing::RecordingLog log;
    RegisterFiles(list, shell, log);

    EXPECT_EQ(log.lines, expectedLog);
    // Failed registrations are recorded by the fake as well, so five are expected here and not
    // three. The assertion ends the test on a mismatch, because the loop below indexes both
    // sequences.
    ASSERT_EQ(shell.registrations.size(), std::size(entries));
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        EXPECT_EQ(shell.registrations[i].path, entries[i].path);
        EXPECT_EQ(shell.registrations[i].kind, entries[i].kind) << entries[i].path;
    }
}

TEST(RegistrationsPhaseTest, ALogThatCannotBeWrittenDoesNotStopTheOthers) {
    platform::fake::FakePlatform fake;
    fake.ShellApi().SetRegistrationResult("C:\\a.dll", true);
    fake.ShellApi().SetRegistrationResult("C:\\b.tlb", true);
    testing::RecordingLog log;
    // Both registrations succeed, so it is the log alone that fails, and RegisterFiles must keep
    // that failure to itself: b.tlb is still registered after a.dll could not be logged.
    log.failing = true;
    EXPECT_NO_THROW(RegisterFiles({"C:\\a.dll", "C:\\b.tlb"}, fake.ShellApi(), log));
    EXPECT_EQ(fake.ShellApi().registrations.size(), 2u);
}

TEST(RegistrationsPhaseTest, TypeLibraryErrorNamesThePathAndTheSystemsReason) {
    platform::fake::FakePlatform fake;
    fake.ShellApi().SetRegistrationResult("C:\\App\\x.tlb", false);
    try {
        RegisterTypeLibrary(fake.ShellApi(), "C:\\App\\x.tlb");
        // Reached only if the call returns normally, which would otherwise let the test pass
        // without checking a message.
        FAIL() << "no error raised";
    } catch (const EHarbex& e) {
        EXPECT_EQ(e.Message(),
                  "An error occurred while trying to register the type library C:\\App\\x.tlb:\r\r"
                  "Error loading type library/DLL.");
    }
    // The two calls report failure differently: a type library raises EHarbex with the reason, a
    // server just returns false.
    EXPECT_FALSE(RegisterServer(fake.ShellApi(), "C:\\App\\missing.dll"));
}

}  // namespace
}  // namespace harbex::engine
