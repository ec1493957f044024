// The registrations phase and shell links against the real system: a
// self-registering library, one that answers S_FALSE, and a type library,
// registered through the Windows platform and checked in the registry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "common/Paths.h"
#include "engine/RegistrationsPhase.h"
#include "engine/ShellLink.h"
#include "platform/win32/Win32Platform.h"

namespace harbex::engine {
namespace {

using platform::RegRoot;

// Relative to HKEY_CLASSES_ROOT. The class id is the one ComServer.c writes; changed in one place
// only, the marker is not found.
constexpr const char* kClassKey = "CLSID\\{3F2A9C41-7D58-4B1E-A6C3-95E0D4B7F201}";
constexpr const char* kTypeLibKey = "TypeLib\\{6C1A0F52-3B7E-4D21-9E6A-2F5B8C4D7A10}";

// Keeps the logged lines in order, so that a test can compare the whole log with the list it
// expects.
class RecordingLog : public LogSink {
public:
    void WriteLine(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

class ComFixturesTest : public ::testing::Test {
protected:
    // platform must stay declared before bin: members are initialised in declaration order, and
    // bin is computed from it. FolderPart keeps the final backslash, so file names are appended
    // directly.
    ComFixturesTest() : platform(platform::CreateWin32Platform()), bin(FolderPart(platform->Sys().ModuleFileName())) {}
    // Runs even when an ASSERT or a skip leaves the test body early, to take back what is still
    // registered. Results are ignored, as the test may have unregistered already or never
    // registered.
    ~ComFixturesTest() override {
        platform->ShellApi().UnregisterServer(bin + "HarbexTestServer_ok.dll");
#ifdef HARBEX_HAVE_TEST_TLB
        platform->ShellApi().UnregisterTypeLibrary(bin + "HarbexTestTypes.tlb");
#endif
    }

    std::unique_ptr<platform::Platform> platform;
    std::string bin;  // ends with "\"
};

TEST_F(ComFixturesTest, RegistersServersAndTypeLibrariesAndLogsOnlyThoseThatSucceed) {
    const std::string server = bin + "HarbexTestServer_ok.dll";
    const std::string sfalse = bin + "HarbexTestServer_sfalse.dll";
    const std::string missing = bin + "NoSuchServer.dll";
    // The two that fail come first, so the server is registered only if a failure does not end the
    // run.
    std::vector<std::string> list = {sfalse, missing, server};
    std::vector<std::string> expected = {server};
#ifdef HARBEX_HAVE_TEST_TLB
    // Upper-case extension: still a type library.
    const std::string types = ChangeExtension(bin + "HarbexTestTypes.tlb", ".TLB");
    list.push_back(types);
    expected.push_back(types);
#endif
    RecordingLog log;
    RegisterFiles(list, platform->ShellApi(), log);
    EXPECT_EQ(log.lines, expected);

    auto& registry = platform->Reg();
    EXPECT_EQ(registry.ReadString(RegRoot::ClassesRoot, kClassKey, "Marker"), "Harbex test server");
    // The empty value name reads the key's default value, where ComServer.c stores its own path.
    auto inproc = registry.ReadString(RegRoot::ClassesRoot, std::string(kClassKey) + "\\InprocServer32", "");
    ASSERT_TRUE(inproc.has_value());
    // Only the upper-cased file name is compared, so the folder and the case of the reported path
    // do not matter.
    EXPECT_EQ(AnsiUpperCase(FileNamePart(*inproc)), "HARBEXTESTSERVER_OK.DLL");
#ifdef HARBEX_HAVE_TEST_TLB
    EXPECT_TRUE(registry.KeyExists(RegRoot::ClassesRoot, std::string(kTypeLibKey) + "\\1.0"));
    EXPECT_TRUE(platform->ShellApi().UnregisterTypeLibrary(types));
    EXPECT_FALSE(registry.KeyExists(RegRoot::ClassesRoot, std::string(kTypeLibKey) + "\\1.0"));
#else
    GTEST_SKIP() << "no widl: the type library was not built";
#endif
    EXPECT_TRUE(platform->ShellApi().UnregisterServer(server));
    // DllUnregisterServer deletes InprocServer32 first, since RegDeleteKeyA refuses a key with
    // subkeys; the class key being gone therefore covers both.
    EXPECT_FALSE(registry.KeyExists(RegRoot::ClassesRoot, kClassKey));
}

TEST_F(ComFixturesTest, AFileThatIsNoTypeLibraryGivesTheSystemsReason) {
    const std::string notALibrary = bin + "NotATypeLibrary.tlb";
    {
        // The file object lives only in this block, so it is closed and gone before the
        // registration needs the file. 18 is the text's length without the terminating zero.
        auto file = platform->Files().CreateFile(notALibrary);
        file->Write("not a type library", 18);
        file->Close();
    }
    const std::string prefix = "An error occurred while trying to register the type library " + notALibrary + ":\r\r";
    try {
        RegisterTypeLibrary(platform->ShellApi(), notALibrary);
        ADD_FAILURE() << "no error raised";
    } catch (const EHarbex& e) {
        // Only the fixed prefix is compared; the system's own text follows it, so the test just
        // asks that something is there.
        ASSERT_GT(e.Message().size(), prefix.size());
        EXPECT_EQ(e.Message().substr(0, prefix.size()), prefix);
    }
    platform->Files().DeleteFile(notALibrary);
}

TEST_F(ComFixturesTest, ShellLinkIsSavedAndReplaced) {
    const std::string path = bin + "HarbexTest.lnk";
    TShellLink link(platform->ShellApi());
    link.Path = platform->Sys().ModuleFileName();
    link.WorkingDirectory = StripTrailingBackslash(bin);
    link.Description = "Harbex test";
    link.SaveToFile(path);
    link.Arguments = "/again";
    link.SaveToFile(path);  // an existing link is replaced, not refused
    auto info = platform->Files().Query(path);
    ASSERT_TRUE(info.has_value());
    EXPECT_GT(info->size, 0u);
    platform->Files().DeleteFile(path);

    link.Path = platform->Sys().ModuleFileName();
    // The folder does not exist, so the save must fail, and the message names the full path.
    const std::string unwritable = bin + "NoSuchFolder\\x.lnk";
    try {
        link.SaveToFile(unwritable);
        ADD_FAILURE() << "no error raised";
    } catch (const EHarbex& e) {
        EXPECT_EQ(e.Message(), "Cannot save " + unwritable);
    }
}

}  // namespace
}  // namespace harbex::engine
