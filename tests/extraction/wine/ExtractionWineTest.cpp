// The extraction services against the real file system and the system's
// delayed moves. A target is held open the way another program holds it:
// opened without sharing, so that nothing else may write, replace or delete it.
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/Errors.h"
#include "../RawPackageFixture.h"
#include "package/extraction/ExtractStoredFile.h"
#include "package/extraction/ExtractionContext.h"
#include "package/extraction/ExtractionFolders.h"
#include "package/reader/TextTable.h"
#include "platform/win32/Win32Platform.h"

namespace harbex::package::testing {
namespace {

using platform::RegRoot;

// A DOS date and time in one 32-bit value, the date in the high half: 0x2C2E is year 22 after
// 1980, month 1, day 14, and 0x6000 is hour 12.
constexpr std::uint32_t kDate = 0x2C2E6000;  // 14 January 2002, 12:00
constexpr const char* kSessionManager = "System\\CurrentControlSet\\Control\\Session Manager";
// A list of names taken in pairs, source then destination; an empty destination asks for the
// source to be deleted.
constexpr const char* kPendingRenames = "PendingFileRenameOperations";

// Changes ASCII letters only, which is enough to compare paths that Windows treats alike whatever
// their case.
std::string Upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return s;
}

// Each test works in a folder of its own and calls OpenPackage before it extracts, because that
// call gives the context its reader and file table.
class WineExtractionTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> lines(75);
        lines[70] = "Setup cannot go on.";
        lines[72] = "%s could not be read from the package (%s).";
        lines[73] = "%s could not be written.";
        lines[74] = "The folder %s could not be created.";
        texts = TextTable(lines);
        context.Texts = &texts;
        context.WininitPath = os->Sys().WindowsDirectory() + "\\WININIT.INI";
        context.PublisherContact = "Ulverin";

        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = os->Files().TempPath() + "harbex extraction " + info->name();
        // If this fails, the test body is skipped but TearDown still runs, so TearDown has to cope
        // with a half-prepared fixture.
        ASSERT_TRUE(ForceFolder(os->Files(), folder + "\\Program Folder"));
        target = folder + "\\Program Folder\\toolkit.dll";
        packagePath = folder + "\\setup.dat";
    }

    // The order matters: open handles go first because Windows will not delete a file held without
    // sharing, and the pending renames are cleared while the folder still exists, since its short
    // path identifies them.
    void TearDown() override {
        if (heldOpen >= 0) _close(heldOpen);
        reader.reset();  // the package file is open as long as its reader
        ForgetPendingRenames();
        // The inner folder is emptied and removed before the outer one, as only an empty directory
        // can be removed.
        for (const std::string sub : {"\\Program Folder", ""}) {
            for (const auto& name : os->Files().List(folder + sub)) {
                std::string path = folder + sub + "\\" + name;
                // Windows refuses to delete a read-only file, and the read-only test leaves its
                // target in that state.
                os->Files().SetReadOnly(path, false);
                os->Files().DeleteFile(path);
            }
            os->Files().RemoveDirectory(folder + sub);
        }
    }

    // Builds a package with one stored file and connects it to the context. The context keeps
    // plain pointers, so reader and table are members that outlive the extraction.
    void OpenPackage(const std::string& content, bool damaged = false) {
        PackageSpec layout;
        layout.texts = texts.Lines();
        layout.storedFiles = {{"toolkit.dll", content}};
        if (damaged) layout.damage.corruptStoredFile = 0;
        PackageImage image = WritePackage(layout);
        SaveVolumes(image, os->Files(), packagePath);
        reader = std::make_unique<PackageReader>(os->Files(), packagePath);
        reader->OpenPackage();
        // With 0 here the only stored file gets file index 0, the index the tests hand to
        // ExtractFileEntry.
        table = MakeFileTable(0, image.storedOffsets, kDate);
        context.Reader = reader.get();
        context.Table = &table;
    }

    // Must come before HoldOpen or SetReadOnly, since either of them would make this write fail.
    void PutTarget(const std::string& content) {
        auto out = os->Files().CreateFile(target);
        out->Write(content.data(), content.size());
        out->Close();
    }

    std::string ReadFile(const std::string& path) {
        auto in = os->Files().OpenRead(path);
        std::string s(static_cast<std::size_t>(in->Size()), '\0');
        in->Read(s.data(), s.size());
        return s;
    }

    // The file must already exist, because no create flag is given. The handle goes into heldOpen
    // so that TearDown closes it even when the test fails half-way.
    void HoldOpen(const std::string& path) {
        heldOpen = _sopen(path.c_str(), _O_RDWR | _O_BINARY, _SH_DENYRW, _S_IREAD | _S_IWRITE);
        ASSERT_GE(heldOpen, 0) << path;
    }

    // The delayed moves as (from, to) pairs, names as the system records them.
    std::vector<std::pair<std::string, std::string>> PendingRenames() {
        std::vector<std::pair<std::string, std::string>> pairs;
        auto value = os->Reg().ReadValue(RegRoot::LocalMachine, kSessionManager, kPendingRenames);
        // No value at all is the normal state when nothing waits for a restart.
        if (!value) return pairs;
        std::vector<std::string> names;
        std::size_t start = 0;
        const std::string& d = value->data;
        // Splits at null characters and keeps empty names, so an empty destination does not shift
        // the pairs after it. "A\0B\0\0" gives "A", "B" and "".
        while (start < d.size()) {
            std::size_t end = d.find('\0', start);
            if (end == std::string::npos) end = d.size();
            names.push_back(d.substr(start, end - start));
            start = end + 1;
        }
        // A name left without a partner is dropped. In the example above that is the final "",
        // which only ends the list.
        for (std::size_t i = 0; i + 1 < names.size(); i += 2) pairs.emplace_back(names[i], names[i + 1]);
        return pairs;
    }

    // Leaves the prefix as it was: no rename of ours waits for its next start.
    void ForgetPendingRenames() {
        std::string kept;
        const std::string mine = Upper(os->Files().ShortPath(folder));
        for (const auto& [from, to] : PendingRenames()) {
            // The system records names with a prefix before the drive, so the folder is searched
            // for inside the name instead of compared with its beginning.
            if (Upper(from).find(mine) != std::string::npos) continue;
            kept += from + '\0' + to + '\0';
        }
        // When no foreign entry remains, the value is removed instead of being written as an empty
        // list.
        if (kept.empty()) {
            os->Reg().DeleteValue(RegRoot::LocalMachine, kSessionManager, kPendingRenames);
        } else {
            // Registry type 7 is REG_MULTI_SZ; each name carries its own null and one more ends
            // the list.
            os->Reg().WriteValue(RegRoot::LocalMachine, kSessionManager, kPendingRenames,
                                 {static_cast<platform::RegType>(7), kept + '\0'});
        }
    }

    void ExpectReplacedAtRestart(const std::string& replacement) {
        // Keeps the folder, the backslash and the three characters after it, so the varying rest
        // of the temporary name does not matter.
        EXPECT_EQ(Upper(replacement.substr(0, replacement.rfind('\\') + 4)), Upper(folder + "\\Program Folder\\hbx"));
        EXPECT_EQ(ReadFile(replacement), "new content");
        // The date must already be on the replacement, because the restart only moves the file.
        EXPECT_EQ(os->Files().Query(replacement)->lastWriteDos, kDate);
        EXPECT_TRUE(context.FinishFlags & kFinishRestartNeeded);
        // A file not yet in place cannot be registered, so the list stays empty although the
        // caller passed true.
        EXPECT_TRUE(context.RegisterList.empty());
        const std::string from = Upper(os->Files().ShortPath(replacement));
        const std::string to = Upper(os->Files().ShortPath(target));
        bool found = false;
        for (const auto& [f, t] : PendingRenames())
            found = found || (Upper(f).find(from) != std::string::npos && Upper(t).find(to) != std::string::npos);
        EXPECT_TRUE(found) << from << " -> " << to;
    }

    // Declared before context and reader, which refer to its services, and therefore destroyed
    // after them.
    std::unique_ptr<platform::Platform> os = platform::CreateWin32Platform();
    ExtractionContext context{os->Files(), os->Restart()};
    TextTable texts;
    std::unique_ptr<PackageReader> reader;
    FileTable table;
    std::string folder, target, packagePath;
    int heldOpen = -1;
};

TEST_F(WineExtractionTest, AFreshTargetGetsItsContentAndDate) {
    OpenPackage("new content");
    EXPECT_EQ(ExtractFileEntry(context, target, 0, true), target);
    EXPECT_EQ(ReadFile(target), "new content");
    EXPECT_EQ(os->Files().Query(target)->lastWriteDos, kDate);
    EXPECT_EQ(context.RegisterList, std::vector<std::string>{target});
}

TEST_F(WineExtractionTest, AFileHeldOpenByAnotherProgramIsReplacedAtRestart) {
    OpenPackage("new content");
    PutTarget("old content");
    HoldOpen(target);
    std::string replacement = ExtractFileEntry(context, target, 0, true);
    ExpectReplacedAtRestart(replacement);
    // The handle denies reading too, so it is closed before ReadFile; -1 keeps TearDown from
    // closing it twice.
    _close(heldOpen);
    heldOpen = -1;
    EXPECT_EQ(ReadFile(target), "old content");
}

TEST_F(WineExtractionTest, AReadOnlyTargetIsReplacedAtRestart) {
    OpenPackage("new content");
    PutTarget("old content");
    ASSERT_TRUE(os->Files().SetReadOnly(target, true));
    std::string replacement = ExtractFileEntry(context, target, 0, true);
    ExpectReplacedAtRestart(replacement);
    EXPECT_EQ(ReadFile(target), "old content");
}

TEST_F(WineExtractionTest, ADamagedStreamLeavesTheOldTargetAndNoTemporaryFile) {
    std::string content(100000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 7919) >> 3);
    OpenPackage(content, true);
    PutTarget("old content");
    EXPECT_THROW(ExtractFileEntry(context, target, 0, true), EHarbex);
    EXPECT_EQ(ReadFile(target), "old content");
    // The package lies one folder higher, so a single name here proves that no temporary file was
    // left beside the target.
    EXPECT_EQ(os->Files().List(folder + "\\Program Folder"), std::vector<std::string>{"toolkit.dll"});
}

}  // namespace
}  // namespace harbex::package::testing
