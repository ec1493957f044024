// Every section read in order through PackageSections, with and without its
// optional parts.
#include <gtest/gtest.h>
#include <algorithm>
#include <zlib.h>

#include "common/Errors.h"
#include "package/FolderContent.h"
#include "package/reader/PackageReader.h"
#include "package/reader/PackageSections.h"
#include "package/writer/RegistryDataWriter.h"
#include "PackageFixture.h"

namespace harbex::package {
namespace {

using testing::Install;
using testing::kPackagePath;
using testing::MinimalSpec;
using testing::TagExpander;

// A package with its optional parts filled in, on top of the minimal one. The values differ from
// field to field, so that two fields read in the wrong order do not pass unnoticed.
PackageSpec FullSpec() {
    PackageSpec spec = MinimalSpec();
    // The constants number the fields from one, while the vector starts at zero, hence the - 1 on
    // each.
    spec.info[format::kPublisherUrl - 1] = "www.ulverin.example";
    spec.info[format::kIconFile - 1] = "app.ico";
    spec.info[format::kLicenceFile - 1] = "licence.txt";
    spec.info[format::kBackgroundImageFile - 1] = "back.bmp";
    spec.info[format::kBackgroundBottomText - 1] = "bottom";
    spec.identityFlags = format::kIdentityAskName | format::kIdentityViaRegistry;
    // The key path goes with the identity flags set just above. They make up the value 0x21 that
    // the reading test expects, and with them the identity section becomes one that must be read.
    spec.identityKeyPath = "HKEY_CURRENT_USER\\Software\\Demo";
    // No test asks for these blocks. The sections after them come out right only if they are
    // stepped over, the empty one included.
    spec.reservedBlocks = {"r1", ""};
    spec.settings = {1, 0, 1};
    BackgroundRecord bg;
    bg.topColour = 0x00FF0000;
    bg.bottomShadowVisible = true;
    bg.topFont = {"Arial", 0x0000FF, 24, 1};
    bg.bottomFont = {"", 7, 8, 0xF};
    spec.backgroundRecord = EncodeBackgroundRecord(bg);
    // The names repeat those put in the information fields above. Their order matters, since these
    // three take the indexes 0 to 2 of the file table.
    spec.startupFiles = {{"app.ico", "ICON"}, {"licence.txt", "Terms"}, {"back.bmp", "BM"}};

    ComponentSpec main;
    main.flags = format::kComponentSelected;
    main.name = "Main";
    main.description = "The program";
    FolderSpec& app = main.root.AddFolder("%APPFOLDER%");
    app.SetContent(EncodeFolderContent({ContentFile{3, 1, false, true}, ContentShortcut{3, "Demo"}}));
    // The inner folder has an empty name, which must survive the reading as a folder of its own.
    app.AddFolder("Help").AddFolder("");
    main.root.AddFolder("%SYS%\\Shared").SetContent(EncodeFolderContent({ContentFile{4}}));
    ComponentSpec extra;
    extra.name = "Extra";
    extra.dependencies = {0, 9};  // 9: no such component
    spec.components = {main, extra};
    // Inserting in front keeps the uninstaller last. After the three start-up files, demo.exe gets
    // index 3, core.dll 4 and UnHarbex.exe 5. The indexes 3 and 4 in the folder contents, the file
    // type and the finish and uninstall options refer to this numbering.
    spec.storedFiles.insert(spec.storedFiles.begin(),
                            {{"demo.exe", "MZ demo", 0x2A2B1234, 0x00010002, 0x00030004}, {"core.dll", "MZ core"}});
    spec.registryData =
        RegistryDataWriter().Root("HKEY_CURRENT_USER").Subkey("Software").ValueName("v").Number(7).Data();
    spec.fileTypes = {{true, "Demo file", ".dmo", 3, 1, {{"Open", 3, "\"%1\""}, {"Print", 0xFFFF, "/p"}}}};
    spec.finish = {format::kFinishRunProgram | format::kFinishWait, true, 3, "/first"};
    spec.uninstall = {3, "/main", true};
    spec.update.flags = format::kUpdateOnly | format::kUpdateRemoveObsolete;
    // The value is above 32767, so it would come back negative if it were read as a signed 16-bit
    // number.
    spec.update.minimumRelease = 35000;
    // The empty line in the middle has to be kept, or the lines after it would move up.
    spec.update.refusalLines = {"Only updates", "", "sorry"};
    return spec;
}

TEST(PackageSections, ReadsEverySectionWithItsOptionalParts) {
    platform::fake::FakePlatform fake;
    PackageSpec spec = FullSpec();
    PackageImage image = Install(spec, fake);
    PackageReader reader(fake.Files(), kPackagePath);
    reader.OpenPackage();
    PackageSections sections(reader);

    // This stops in front of the start-up files. They are plain blocks that PackageSections does
    // not read itself, so the caller has to take them from the reader before it goes on.
    LeadingSections lead = ReadLeadingSections(sections);
    EXPECT_EQ(lead.texts.Count(), 75);
    EXPECT_EQ(lead.info.IdentityFlags(), 0x21);
    EXPECT_EQ(lead.identityKeyPath, "HKEY_CURRENT_USER\\Software\\Demo");
    EXPECT_TRUE(lead.settings.advancedEnabled);
    EXPECT_FALSE(lead.settings.gradientBackground);
    ASSERT_TRUE(lead.background);
    EXPECT_EQ(lead.background->topColour, 0x00FF0000u);
    EXPECT_TRUE(lead.background->bottomShadowVisible);
    EXPECT_EQ(lead.background->topFont.name, "Arial");
    EXPECT_EQ(lead.background->topFont.size, 24);
    EXPECT_EQ(lead.background->bottomFont.name, "");
    EXPECT_EQ(lead.background->bottomFont.style, 0xF);

    // The start-up files, as the extraction reads them.
    std::vector<std::string> startupNames;
    for (const FileSpec& f : spec.startupFiles) {
        // One block must be taken for each start-up file. A block left over would be read as the
        // start of the components.
        EXPECT_EQ(reader.ReadBlock(), f.content);
        startupNames.push_back(f.name);
    }

    std::vector<Component> components = sections.ReadComponents();
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[0].Name, "Main");
    EXPECT_TRUE(components[0].Selected);
    EXPECT_FALSE(components[0].Selectable);
    EXPECT_EQ(components[0].Description, "The program");
    // The component asked for 0 and 9. With only two components in the package, 9 names none and
    // is dropped while the list is read.
    EXPECT_EQ(components[1].Dependencies, std::vector<std::uint8_t>{0});

    FileTable table = sections.ReadFileTable(startupNames);
    ASSERT_EQ(table.Count(), 6u);
    EXPECT_EQ(table.Names[3], "demo.exe");
    // A start-up file has no stored offset, because its content stands among the sections and not
    // with the stored files. The value -1 marks that.
    EXPECT_EQ(table.StoredOffset[0], -1);
    EXPECT_EQ(table.StoredOffset[3], image.storedOffsets[0]);
    EXPECT_EQ(table.DosDateTime[3], 0x2A2B1234u);
    EXPECT_EQ(table.VersionLs[3], 0x00010002u);
    EXPECT_EQ(table.VersionMs[3], 0x00030004u);
    // The second stored file was given no version, which the table shows by this value and not by
    // zero.
    EXPECT_EQ(table.VersionLs[4], kNoVersion);
    EXPECT_EQ(table.Size[3], 7u);
    // The size and the checksum are those of the file's own content, not of its compressed form.
    EXPECT_EQ(table.Crc32[3], crc32(0, reinterpret_cast<const Bytef*>("MZ demo"), 7));
    EXPECT_EQ(table.Size[1], 5u);  // a start-up file's columns come from its content too

    TagExpander expander;
    sections.ReadFolderTrees(components, expander);
    // Only the folders right below a root are given to the expander, in package order. "Help" lies
    // deeper and keeps the name it was written with.
    EXPECT_EQ(expander.asked, (std::vector<std::string>{"%APPFOLDER%", "%SYS%\\Shared"}));
    const TComponentFolder& root = *components[0].RootFolder;
    ASSERT_EQ(root.Subfolders.size(), 2u);
    // The angle brackets come from the test expander and show that its answer, not the tag, was
    // kept as the name.
    EXPECT_EQ(root.Subfolders[0].first, "<%APPFOLDER%>");
    const TComponentFolder& app = *root.Subfolders[0].second;
    EXPECT_FALSE(app.Shared);
    EXPECT_EQ(DecodeFolderContent(app.Content).entries.size(), 2u);
    ASSERT_EQ(app.Subfolders.size(), 1u);
    EXPECT_EQ(app.Subfolders[0].first, "Help");
    EXPECT_EQ(app.Subfolders[0].second->Subfolders[0].first, "");
    const TComponentFolder& shared = *root.Subfolders[1].second;
    EXPECT_TRUE(shared.Shared);
    // A component without folders still gets a root folder, so code that walks the tree needs no
    // check for a missing one.
    EXPECT_TRUE(components[1].RootFolder->Subfolders.empty());
    EXPECT_TRUE(components[1].RootFolder->Content.empty());

    EXPECT_EQ(sections.ReadRegistryData(), spec.registryData);
    std::vector<TFileType> types = sections.ReadFileTypes();
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].DisplayText(), ".dmo -> Demo file (open, print)");
    // The verb keeps its capital letter; only the display text above is lowered.
    EXPECT_EQ(types[0].Actions[0].second->Verb, "Open");
    EXPECT_EQ(types[0].Actions[0].second->Arguments, "\"%1\"");
    EXPECT_EQ(types[0].IconFileIndex, 3);

    FinishOptions finish = sections.ReadFinishOptions();
    EXPECT_TRUE(finish.hasRunProgram);
    EXPECT_EQ(finish.runProgramFile, 3);
    EXPECT_EQ(finish.runProgramParameters, "/first");
    UninstallOptions uninstall = sections.ReadUninstallOptions();
    EXPECT_EQ(uninstall.mainProgramFile, 3);
    EXPECT_EQ(uninstall.mainProgramParameters, "/main");
    EXPECT_TRUE(uninstall.uninstallShortcut);
    UpdateOptions update = sections.ReadUpdateOptions();
    EXPECT_TRUE(update.UpdateOnly());
    EXPECT_TRUE(update.RemoveObsolete());
    EXPECT_EQ(update.minimumRelease, 35000);
    EXPECT_EQ(update.refusalLines, spec.update.refusalLines);
    // The first stored file begins where the last section ends. Landing exactly there shows that
    // no section read a byte too many or too few.
    EXPECT_EQ(reader.Position(), image.storedOffsets[0]);
}

// The install target's fields are written only when they say something: a
// package for the machine keeps the record's seventeen fields exactly.
TEST(PackageSections, InstallTargetFieldsOnlyWhenNotTheDefault) {
    struct Case {
        std::string scope, arch;
        long fieldEnds;
    } cases[] = {{"", "", 17}, {"user", "", 19}, {"", "x64", 19}};
    // One filled field brings in both. Field 19 is found by counting, so an "x64" needs an empty
    // field 18 in front of it, which gives 19 ends and not 18.
    for (const auto& c : cases) {
        platform::fake::FakePlatform fake;
        PackageSpec spec = MinimalSpec();
        spec.info[format::kInstallScope - 1] = c.scope;
        spec.info[format::kProductArch - 1] = c.arch;
        Install(spec, fake);
        PackageReader reader(fake.Files(), kPackagePath);
        reader.OpenPackage();
        PackageSections sections(reader);
        const LeadingSections lead = ReadLeadingSections(sections);
        const std::string& bytes = lead.info.Bytes();
        // The last byte is left out of the count because it holds the identity flags and is not
        // part of any field.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end() - 1, char(format::kFieldEnd)), c.fieldEnds) << c.scope;
        const InstallTarget target = ReadInstallTarget(lead.info);
        EXPECT_EQ(target.PerUser(), c.scope == "user");
        EXPECT_EQ(target.x64, c.arch == "x64");
    }
}

TEST(PackageSections, AbsentOptionalPartsTakeNoBytes) {
    platform::fake::FakePlatform fake;
    PackageSpec spec = MinimalSpec();
    spec.finish.flags = format::kFinishOpenMenu;  // bit 2 clear: no program
    // Obsolete files are to be removed but the package is not limited to updates, so no refusal
    // text is written.
    spec.update.flags = format::kUpdateRemoveObsolete;
    PackageImage image = Install(spec, fake);
    PackageReader reader(fake.Files(), kPackagePath);
    reader.OpenPackage();
    PackageSections sections(reader);

    LeadingSections lead = ReadLeadingSections(sections);
    EXPECT_FALSE(lead.identityKeyPath);
    EXPECT_FALSE(lead.background);
    std::vector<Component> components = sections.ReadComponents();
    EXPECT_TRUE(components.empty());
    FileTable table = sections.ReadFileTable({});
    // The start-up list is empty, so the uninstaller is the only file and has index 0. The main
    // program index of 0 further down is therefore a valid entry as well.
    EXPECT_EQ(table.Names, std::vector<std::string>{"UnHarbex.exe"});
    TagExpander expander;
    sections.ReadFolderTrees(components, expander);
    EXPECT_EQ(sections.ReadRegistryData(), "");
    EXPECT_TRUE(sections.ReadFileTypes().empty());
    FinishOptions finish = sections.ReadFinishOptions();
    EXPECT_FALSE(finish.hasRunProgram);
    UninstallOptions uninstall = sections.ReadUninstallOptions();
    EXPECT_EQ(uninstall.mainProgramFile, 0);
    std::int64_t before = reader.Position();
    UpdateOptions update = sections.ReadUpdateOptions();
    EXPECT_TRUE(update.refusalLines.empty());
    // Three bytes are the flags and the minimum release. An empty block in place of the refusal
    // text would have added the four bytes of its length.
    EXPECT_EQ(reader.Position(), before + 3);
    EXPECT_EQ(reader.Position(), image.storedOffsets[0]);
}

TEST(PackageSections, IdentityAndBackgroundSectionsMayBeLookedPastImplicitly) {
    platform::fake::FakePlatform fake;
    Install(MinimalSpec(), fake);
    PackageReader reader(fake.Files(), kPackagePath);
    reader.OpenPackage();
    PackageSections sections(reader);
    sections.ReadTextTable();
    sections.ReadInformationRecord();
    // The calls for the identity data and the background are left out on purpose. Neither is in
    // this package, so the next section can be asked for directly; when one is present, the same
    // shortcut is refused.
    sections.ReadSettings();
    EXPECT_TRUE(sections.ReadComponents().empty());
}

TEST(PackageSections, RefusesToReadOutOfOrder) {
    platform::fake::FakePlatform fake;
    Install(FullSpec(), fake);
    PackageReader reader(fake.Files(), kPackagePath);
    reader.OpenPackage();
    PackageSections sections(reader);
    // A refused call must leave the reader where it was. The text table is read right after this
    // and would fail if any byte had been used up.
    EXPECT_THROW(sections.ReadComponents(), EHarbex);
    sections.ReadTextTable();
    // A section can be read once only, as the reader has moved on past it.
    EXPECT_THROW(sections.ReadTextTable(), EHarbex);
    sections.ReadInformationRecord();
    // The identity data is present, so the settings cannot come next.
    EXPECT_THROW(sections.ReadSettings(), EHarbex);
    // The identity data can still be read, so the refused settings call neither moved the reader
    // nor changed the section expected next.
    EXPECT_TRUE(sections.ReadIdentityData());
}

TEST(PackageSections, StartupFilesComeFirstInTheFileIndex) {
    platform::fake::FakePlatform fake;
    PackageSpec spec = MinimalSpec();
    spec.info[format::kIconFile - 1] = "a.ico";
    spec.info[format::kReadmeFile - 1] = "readme.txt";
    spec.startupFiles = {{"a.ico", "i"}, {"readme.txt", "r"}};
    // Clearing removes the uninstaller too, so the table holds just the two start-up files and the
    // ten added here, twelve in all.
    spec.storedFiles.clear();
    for (int i = 0; i < 10; ++i) spec.storedFiles.push_back({"f" + std::to_string(i), "c" + std::to_string(i)});
    Install(spec, fake);
    PackageReader reader(fake.Files(), kPackagePath);
    reader.OpenPackage();
    PackageSections sections(reader);
    ReadLeadingSections(sections);
    // The two start-up files are passed over without a look at their content. Without these calls
    // the components would be read from the first of them.
    reader.ReadBlock();
    reader.ReadBlock();
    sections.ReadComponents();
    FileTable table = sections.ReadFileTable({"a.ico", "readme.txt"});
    ASSERT_EQ(table.Count(), 12u);
    // The stored files follow the two start-up files in the order they were given, so f0 has index
    // 2 and f9 has index 11.
    EXPECT_EQ(table.Names[2], "f0");
    EXPECT_EQ(table.Names[11], "f9");
    EXPECT_EQ(table.StoredOffset[1], -1);
    EXPECT_GT(table.StoredOffset[2], 0);
}

}  // namespace
}  // namespace harbex::package
