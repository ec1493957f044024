// A transactional run whose journal's disk fills up: no change is made
// while the journal on disk lags behind, each one is refused with the
// journal's error; once there is room the run goes on, and its roll-back
// gives back everything, the refused changes included.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "common/Errors.h"
#include "engine/JournalingPlatform.h"
#include "platform/fake/FakePlatform.h"

namespace harbex::engine {
namespace {

using platform::RegRoot;

constexpr const char* kJournal = "D:\\App\\Harbex.journal";

// The machine, with the journal kept on drive D: and one change on disk.
struct Machine {
    Machine() {
        fake.Files().AddDrive('D');
        fake.Files().MakeFolders("D:\\App");
        fake.Files().PutFile("C:\\App\\old.txt", "old");
        fake.Reg().WriteString(RegRoot::LocalMachine, "Software\\Tidy", "Value", "old");
        files0 = Files();
        values0 = fake.Reg().Dump();
        journaling.Journal().Begin();
        journaling.Journal().KeepOnDisk("Tidy", platform::RegRoot::LocalMachine, [] { return std::string(kJournal); });
        journaling.Files().CreateDirectory("C:\\App\\Made");
    }

    std::vector<std::string> Files() {
        std::vector<std::string> out;
        for (const std::string& path : fake.Files().AllPaths())
            out.push_back(path + "=" + fake.Files().Content(path).value_or("(folder)"));
        return out;
    }

    platform::fake::FakePlatform fake;
    JournalingPlatform journaling{fake};
    std::vector<std::string> files0, values0;
};

void ExpectRefused(const std::function<void()>& change) {
    try {
        change();
        ADD_FAILURE() << "made while the journal on disk lags behind";
    } catch (const EHarbex& e) {
        EXPECT_EQ(e.Message(),
                  "The journal of the installation \"D:\\App\\Harbex.journal\" cannot be written. There is not "
                  "enough space on the disk.");
    }
}

TEST(JournalFullDiskTest, NoChangeIsMadeUntilTheJournalOnDiskAnnouncesIt) {
    struct Case {
        const char* change;
        std::function<void(platform::Platform&)> make;
        std::function<bool(platform::fake::FakePlatform&)> notMade;
    };
    const auto oldFileInPlace = [](platform::fake::FakePlatform& fake) {
        return fake.Files().Content("C:\\App\\old.txt") == std::optional<std::string>("old") &&
               !fake.Files().FileExists("C:\\App\\old.txt.hbx-rollback");
    };
    const auto oldValue = [](platform::fake::FakePlatform& fake) {
        return fake.Reg().ReadString(RegRoot::LocalMachine, "Software\\Tidy", "Value") ==
               std::optional<std::string>("old");
    };
    const Case cases[] = {
        {"a new file", [](platform::Platform& p) { p.Files().CreateNewFile("C:\\App\\new.txt"); },
         [](platform::fake::FakePlatform& fake) { return !fake.Files().FileExists("C:\\App\\new.txt"); }},
        {"a file replaced", [](platform::Platform& p) { p.Files().CreateFile("C:\\App\\old.txt"); }, oldFileInPlace},
        {"a file deleted", [](platform::Platform& p) { p.Files().DeleteFile("C:\\App\\old.txt"); }, oldFileInPlace},
        {"a file moved over", [](platform::Platform& p) { p.Files().MoveFile("C:\\App\\old.txt", "C:\\App\\to.txt"); },
         oldFileInPlace},
        {"a folder", [](platform::Platform& p) { p.Files().CreateDirectory("C:\\App\\Other"); },
         [](platform::fake::FakePlatform& fake) { return !fake.Files().DirectoryExists("C:\\App\\Other"); }},
        {"a value",
         [](platform::Platform& p) { p.Reg().WriteString(RegRoot::LocalMachine, "Software\\Tidy", "Value", "new"); },
         oldValue},
        {"a key", [](platform::Platform& p) { p.Reg().CreateKey(RegRoot::LocalMachine, "Software\\Tidy\\New"); },
         [](platform::fake::FakePlatform& fake) {
             return !fake.Reg().KeyExists(RegRoot::LocalMachine, "Software\\Tidy\\New");
         }},
        {"a key deleted", [](platform::Platform& p) { p.Reg().DeleteKey(RegRoot::LocalMachine, "Software\\Tidy"); },
         oldValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        auto m = std::make_unique<Machine>();
        ASSERT_TRUE(m->fake.Files().FileExists(kJournal));
        m->fake.Files().SetQuota('D', m->fake.Files().Store()->UsedBytes('D'));
        ExpectRefused([&] { c.make(m->journaling); });
        EXPECT_TRUE(c.notMade(m->fake));
        // With room again the same change goes ahead, and is given back.
        m->fake.Files().SetQuota('D', std::nullopt);
        c.make(m->journaling);
        EXPECT_TRUE(m->journaling.Journal().RollBack().empty());
        EXPECT_EQ(m->Files(), m->files0);
        EXPECT_EQ(m->fake.Reg().Dump(), m->values0);
    }
}

// A temporary file is recorded once made (the system picks its name): the
// line that did not reach the disk holds back every change after it.
TEST(JournalFullDiskTest, ALineThatDidNotReachTheDiskHoldsBackWhatFollows) {
    Machine m;
    m.fake.Files().SetQuota('D', m.fake.Files().Store()->UsedBytes('D'));
    const auto temp = m.journaling.Files().CreateTempFile("C:\\App", "hbx");
    ASSERT_TRUE(temp);
    ExpectRefused([&] { m.journaling.Restart().MoveAtRestart(*temp, "C:\\App\\old.txt"); });
    ExpectRefused([&] { m.journaling.Files().RemoveDirectory("C:\\App\\Made"); });
    EXPECT_TRUE(m.fake.Restart().Moves().empty());
    EXPECT_TRUE(m.fake.Files().DirectoryExists("C:\\App\\Made"));
    EXPECT_TRUE(m.journaling.Journal().RollBack().empty());
    EXPECT_EQ(m.Files(), m.files0);
}

}  // namespace
}  // namespace harbex::engine
