/*
 * Checks the scripted side of the fake platform: message boxes, the support library, dates,
 * digests, session locks, shortcuts and registration. A test sets answers or failures first, makes
 * the calls the program would make, and then reads the records the fake keeps, such as the boxes
 * shown or the library events. The parts share one fake file system, so whether a library loads, a
 * link is saved or a server registers depends on the files and folders put there before. Locks and
 * loaded libraries are held through the returned objects and end when these are reset.
 */
#include "common/Errors.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

namespace harbex::platform::fake {
namespace {

TEST(FakeDialogs, ScriptThenDefaultsAndCallbackMayActFirst) {
    FakePlatform fake;
    auto& dialogs = fake.Dialog();
    // Queues one answer, which the first box uses up. After that the default depends on the
    // buttons: Yes for YesNo, Cancel for RetryCancel.
    dialogs.Answer(MsgAnswer::No);
    EXPECT_EQ(dialogs.MessageBox({0, "first", "", MsgButtons::YesNo, MsgIcon::Question}), MsgAnswer::No);
    EXPECT_EQ(dialogs.MessageBox({0, "second", "", MsgButtons::YesNo, MsgIcon::Question}), MsgAnswer::Yes);
    EXPECT_EQ(dialogs.MessageBox({0, "volume", "", MsgButtons::RetryCancel, MsgIcon::Warning}), MsgAnswer::Cancel);

    // The callback runs while the box is up, so it can play the user who inserts the next disk
    // before choosing Retry.
    dialogs.onShow = [&](const MessageBoxSpec& box) -> std::optional<MsgAnswer> {
        fake.Files().PutFile("C:\\setup.002", "volume");
        return MsgAnswer::Retry;
    };
    EXPECT_EQ(dialogs.MessageBox({7, "insert", "Harbex Setup", MsgButtons::RetryCancel, MsgIcon::Warning}),
              MsgAnswer::Retry);
    EXPECT_TRUE(fake.Files().FileExists("C:\\setup.002"));
    // Every box is recorded, whether its answer came from the queue, the default or the callback.
    // The size is asserted first because index 3 is read next.
    ASSERT_EQ(dialogs.shown.size(), 4u);
    EXPECT_EQ(dialogs.shown[3].caption, "Harbex Setup");
    EXPECT_EQ(dialogs.shown[3].owner, 7u);
}

TEST(FakeSystem, SupportLibraryPinsItsFileUntilUnloaded) {
    FakePlatform fake;
    const std::string path = "C:\\TEMP\\support.dll";
    FakeSupportLibrary hooks;
    hooks.allowInstallation = [](WindowHandle) { return 0; };
    // The result has 8 characters and ignores the size passed in; cutting it to the caller's
    // buffer is left to CallFolderHook.
    hooks.getInstallFolders = [](std::size_t) { return std::string("%A%=C:\\A"); };
    hooks.finishDeployment = [](const std::string&) { throw EHarbex("Access violation"); };
    // Registering the hooks does not create the file. Loading needs both, so the first attempt
    // below gives null.
    fake.Sys().RegisterSupportLibrary(path, hooks);

    EXPECT_EQ(fake.Sys().LoadSupportLibrary(path), nullptr) << "no file yet";
    fake.Files().PutFile(path, "MZ");
    auto library = fake.Sys().LoadSupportLibrary("c:\\temp\\SUPPORT.DLL");
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(library->HasHook("AllowInstallation"));
    EXPECT_FALSE(library->HasHook("GetComponentSelection"));
    EXPECT_EQ(library->CallAllowInstallation(0), 0);
    // A buffer of 5 holds 4 characters and the closing zero, so %A%=C:\A is cut to %A%=.
    EXPECT_EQ(library->CallFolderHook("GetInstallFolders", 5), "%A%=");
    EXPECT_THROW(library->CallFinishDeployment("C:\\log"), EHarbex);

    // As with a loaded DLL on Windows, the file cannot be deleted while the library object lives;
    // reset() unloads it and frees the file.
    EXPECT_FALSE(fake.Files().DeleteFile(path));
    library.reset();
    EXPECT_TRUE(fake.Files().DeleteFile(path));
    const auto& events = fake.Sys().Libraries().events;
    // One load and its unload make two events; the attempt made before the file existed leaves
    // none.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, LibraryEvent::Unload);
    EXPECT_EQ(fake.Sys().LoadSupportLibrary("C:\\TEMP\\other.dll"), nullptr);
}

TEST(FakeSystem, LongDatesAreEnglish) {
    FakePlatform fake;
    // Day numbers count from 30 December 1899, which is day 0, and may be negative.
    EXPECT_EQ(fake.Sys().FormatLongDate(45292), "Monday, 1 January 2024");
    EXPECT_EQ(fake.Sys().FormatLongDate(0), "Saturday, 30 December 1899");
    EXPECT_EQ(fake.Sys().FormatLongDate(-1), "Friday, 29 December 1899");
}

// The native build's digest is OpenSSL's; the Windows build of the fake has
// none, like an old system.
TEST(FakeSystem, Sha256WhereTheBuildHasIt) {
    FakePlatform fake;
    auto digest = fake.Sys().NewSha256();
#ifdef _WIN32
    EXPECT_FALSE(digest);
#else
    ASSERT_TRUE(digest);
    // The text abc is added in two pieces, which must give the same digest as adding it at once.
    // The expected value is the published SHA-256 example for abc.
    digest->Add("ab", 2);
    digest->Add("c", 1);
    EXPECT_EQ(digest->Finish(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    fake.Sys().hasSha256 = false;
    EXPECT_FALSE(fake.Sys().NewSha256());
#endif
}

// As strict as the system's: one holder per lock, the machine's and the
// user's apart on the NT family, one lock for both on the 9x family.
TEST(FakeSystem, SessionLocksHaveOneHolderEachScope) {
    for (const OsFamily family : {OsFamily::WinNT, OsFamily::Win9x}) {
        SCOPED_TRACE(family == OsFamily::WinNT ? "NT" : "9x");
        FakePlatform fake;
        fake.Sys().family = family;
        auto machine = fake.Sys().TryTakeSessionLock(SessionScope::Machine);
        ASSERT_TRUE(machine.lock);
        EXPECT_FALSE(fake.Sys().TryTakeSessionLock(SessionScope::Machine).lock) << "a second holder";
        auto user = fake.Sys().TryTakeSessionLock(SessionScope::User);
        // On 9x the machine's lock, still held here, is the user's lock too, so this attempt
        // fails; on NT it succeeds.
        EXPECT_EQ(static_cast<bool>(user.lock), family == OsFamily::WinNT);
        EXPECT_EQ(fake.Sys().TryTakeSessionLock(SessionScope::User).lock, nullptr);
        machine.lock.reset();
        // Letting go of the machine's lock must leave the user's held on NT. On 9x there was only
        // the one, so nothing is held any more.
        EXPECT_EQ(fake.Sys().LockHeldByUs(SessionScope::User), family == OsFamily::WinNT);
        EXPECT_FALSE(fake.Sys().LockHeldByUs(SessionScope::Machine));
        user.lock.reset();
        EXPECT_TRUE(fake.Sys().TryTakeSessionLock(SessionScope::User).lock) << "given back";
    }
}

TEST(FakeShell, LinksAreWrittenAndFailuresScripted) {
    FakePlatform fake;
    ShellLinkSpec link;
    link.path = "C:\\Menu\\App.lnk";
    link.target = "C:\\App\\app.exe";
    EXPECT_THROW(fake.ShellApi().CreateShellLink(link), EHarbex) << "its folder is missing";
    fake.Files().MakeFolders("C:\\Menu");
    fake.ShellApi().CreateShellLink(link);
    EXPECT_TRUE(fake.Files().FileExists("C:\\Menu\\App.lnk"));
    fake.ShellApi().linkFailure = "Cannot save the shortcut.";
    EXPECT_THROW(fake.ShellApi().CreateShellLink(link), EHarbex);
    // Only the successful call is recorded; the two that threw leave no link.
    ASSERT_EQ(fake.ShellApi().links.size(), 1u);

    EXPECT_FALSE(fake.ShellApi().RegisterServer("C:\\App\\missing.dll"));
    fake.Files().PutFile("C:\\App\\server.dll", "MZ");
    EXPECT_TRUE(fake.ShellApi().RegisterServer("C:\\App\\server.dll"));
    // The scripted result is found whatever the case of the path, and it holds for type libraries
    // as well as servers.
    fake.ShellApi().SetRegistrationResult("c:\\app\\SERVER.dll", false);
    EXPECT_FALSE(fake.ShellApi().RegisterTypeLibrary("C:\\App\\server.dll"));
    // Registrations are recorded as attempts: the missing file, the success and the scripted
    // failure make three.
    EXPECT_EQ(fake.ShellApi().registrations.size(), 3u);
}

}  // namespace
}  // namespace harbex::platform::fake
