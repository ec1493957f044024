// harbex-info test finds every kind of damage the writer can make, and
// passes a sound package.
#include "SmallPackageFixture.h"
#include "tools/info/PackageTest.h"

namespace harbex::testing {
namespace {

using package::format::Section;

class PackageCheck : public ScratchTest {
protected:
    // Writes the package and returns only the problems found in it. Warnings are dropped here, so
    // a test about warnings has to call TestPackage itself. The file name is fixed because
    // expected messages begin with "setup.pkg: ".
    std::vector<std::string> Check(const package::PackageSpec& spec) {
        const auto path = Dir() / "setup.pkg";
        SavePackage(package::WritePackage(spec), path);
        return info::TestPackage(path).problems;
    }
};

TEST_F(PackageCheck, ASoundPackagePasses) {
    EXPECT_EQ(Check(SmallSpec()), std::vector<std::string>{});
    auto spanned = SmallSpec();
    // The same content split into volumes must pass as well.
    spanned.spanSize = 3000;
    EXPECT_EQ(Check(spanned), std::vector<std::string>{});
}

// The inspector refuses what the engine refuses: names that would leave
// their folder. A record without the background window's three fields is
// only a warning while no window reads them.
TEST_F(PackageCheck, NamesAndShortRecordsAreJudgedAsTheEngineJudgesThem) {
    auto named = SmallSpec();
    named.storedFiles[1].name = "..\\..\\evil.txt";
    const auto problems = Check(named);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("\"..\\..\\evil.txt\" cannot be the name"), std::string::npos) << problems[0];

    // An empty folder name below the top level is its parent folder.
    auto emptyFolder = SmallSpec();
    package::FolderSpec& app = emptyFolder.components[0].root.subfolders[0];
    app.AddFolder("").SetContent(app.content);
    app.hasContent = false;
    EXPECT_EQ(Check(emptyFolder), std::vector<std::string>{});

    auto shortRecord = SmallSpec();
    // Leaves out the last three of 17 fields. With no background window this must give one warning
    // and no problem.
    shortRecord.infoFieldsWritten = 14;
    const auto path = Dir() / "short.pkg";
    SavePackage(package::WritePackage(shortRecord), path);
    const auto report = info::TestPackage(path);
    EXPECT_TRUE(report.problems.empty());
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("14 of its 17 fields"), std::string::npos);

    // With the window switched on, the same short record must no longer pass with a mere warning.
    shortRecord.settings[2] = 1;  // the background window reads them
    shortRecord.backgroundRecord = package::EncodeBackgroundRecord({});
    EXPECT_FALSE(Check(shortRecord).empty());
}

// A scope or processor the engine does not know is refused by it, so the
// inspector says so; the ones it knows pass.
TEST_F(PackageCheck, TheInstallTargetIsJudgedAsTheEngineJudgesIt) {
    struct Case {
        const char* scope;
        const char* arch;
        bool sound;
    } cases[] = {{"user", "x64", true}, {"choice", "", true}, {"everyone", "", false}, {"", "ia64", false}};
    // Each row that must fail has one unknown value and leaves the other field empty, so the
    // refusal can be put down to that value. The "choice" row shows that an empty processor is
    // accepted.
    for (const auto& c : cases) {
        auto spec = SmallSpec();
        spec.info[package::format::kInstallScope - 1] = c.scope;
        spec.info[package::format::kProductArch - 1] = c.arch;
        const auto problems = Check(spec);
        EXPECT_EQ(problems.empty(), c.sound) << c.scope << c.arch << (problems.empty() ? "" : problems[0]);
    }
}

TEST_F(PackageCheck, EveryDamageIsFound) {
    struct Case {
        const char* what;
        std::function<void(package::PackageDamage&)> damage;
        const char* expected;  // part of the first problem line
    };
    // The truncation offsets move from the header through the setup data to the stored data and
    // the last byte. They fit the layout of SmallSpec, so a change to its content may need new
    // offsets. corruptStoredFile counts from 0 while the messages count from 1, so 0 is reported
    // as file 1.
    const Case cases[] = {
        {"cut in the header", [](auto& d) { d.truncateAfter = 100; }, "Read beyond end of file"},
        {"cut in the setup data", [](auto& d) { d.truncateAfter = 600; }, "setup.pkg: "},
        {"cut in the stored data", [](auto& d) { d.truncateAfter = 4000; }, "volume 1"},
        {"last byte missing", [](auto& d) { d.truncateAfter = SmallSize() - 1; }, "file 3 \"UnHarbex.exe\" needs"},
        {"empty text table", [](auto& d) { d.negativeBlockAt = Section::TextTable; }, "the text table holds 0 texts"},
        {"empty information record", [](auto& d) { d.negativeBlockAt = Section::InformationRecord; }, "setup.pkg: "},
        {"empty start-up file", [](auto& d) { d.negativeBlockAt = Section::StartupFiles; }, "start-up file is empty"},
        {"empty component", [](auto& d) { d.negativeBlockAt = Section::Components; }, "setup.pkg: "},
        {"damaged text table", [](auto& d) { d.corruptBlockAt = Section::TextTable; }, "setup.pkg: error"},
        {"damaged start-up file", [](auto& d) { d.corruptBlockAt = Section::StartupFiles; }, "setup.pkg: error"},
        {"damaged component", [](auto& d) { d.corruptBlockAt = Section::Components; }, "setup.pkg: error"},
        {"damaged file names", [](auto& d) { d.corruptBlockAt = Section::FileTable; }, "setup.pkg: error"},
        {"damaged registry data", [](auto& d) { d.corruptBlockAt = Section::RegistryData; }, "setup.pkg: error"},
        {"damaged file types", [](auto& d) { d.corruptBlockAt = Section::FileTypes; }, "setup.pkg: error"},
        {"damaged stored file", [](auto& d) { d.corruptStoredFile = 0; },
         "file 1 \"a.txt\": the stored data cannot be read"},
        {"damaged small file", [](auto& d) { d.corruptStoredFile = 1; }, "file 2 \"b.txt\""},
    };
    // Each case starts from a fresh spec, so damage does not add up. Only the first problem line
    // is compared, as one fault may lead to more.
    for (const auto& c : cases) {
        auto spec = SmallSpec();
        c.damage(spec.damage);
        const auto problems = Check(spec);
        ASSERT_FALSE(problems.empty()) << c.what;
        EXPECT_NE(problems.front().find(c.expected), std::string::npos) << c.what << ": " << problems.front();
    }
}

TEST_F(PackageCheck, MissingAndShortVolumesAreNamed) {
    auto spec = SmallSpec();
    spec.spanSize = 3000;
    const auto path = Dir() / "setup.pkg";
    const auto image = package::WritePackage(spec);
    // With three or more volumes, the second is neither first nor last, so the end of the package
    // stays in place while a middle part is missing or short.
    ASSERT_GE(image.volumes.size(), 3u);

    SavePackage(image, path);
    std::filesystem::remove(Dir() / "setup.002");
    auto problems = info::TestPackage(path).problems;
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.front().find("volume 2"), std::string::npos) << problems.front();
    EXPECT_NE(problems.front().find("is missing"), std::string::npos) << problems.front();

    // Writes all volumes again, which brings back the one removed above.
    SavePackage(image, path);
    // One byte less than the span size of 3000; the message must give the size found.
    std::filesystem::resize_file(Dir() / "setup.002", 2999);
    problems = info::TestPackage(path).problems;
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.front().find("volume 2"), std::string::npos) << problems.front();
    EXPECT_NE(problems.front().find("2999 bytes"), std::string::npos) << problems.front();
}

TEST_F(PackageCheck, WrongSizesAndChecksumsInTheFileTableAreFound) {
    // A package written from one file's content with another's facts.
    auto spec = SmallSpec();
    const auto path = Dir() / "setup.pkg";
    auto image = package::WritePackage(spec);
    // b.txt holds "bbbb" in the small package. The length stays 4, so a check of the size alone
    // could not notice the exchange.
    spec.storedFiles[1].content = "bbbc";  // same size, other CRC
    auto other = package::WritePackage(spec);
    // Keep the first package's file table but the second's data of b.txt.
    const auto at = image.storedOffsets[1];
    // Everything from the start of b.txt's data onwards comes from the second package, while the
    // table in front still has the CRC of "bbbb". The files after b.txt have the same content in
    // both packages, so exactly one problem is expected.
    image.volumes[0].replace(at, std::string::npos, other.volumes[0].substr(at));
    SavePackage(image, path);
    const auto problems = info::TestPackage(path).problems;
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems.front().find("file 2 \"b.txt\": CRC-32"), std::string::npos) << problems.front();
}

}  // namespace
}  // namespace harbex::testing
