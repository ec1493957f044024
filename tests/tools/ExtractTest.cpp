// harbex-info extract gives back the source files byte for byte, with their
// dates, and never writes outside the target folder.
#include "SmallPackageFixture.h"
#include "common/Errors.h"
#include "tools/info/PackageExtract.h"

namespace harbex::testing {
namespace {

namespace fs = std::filesystem;

// Builds a package from the full project into the scratch folder before each test. The source
// files lie in the same folder, so extracted files can be compared with them directly.
class Extract : public FullProjectTest {
protected:
    void SetUp() override {
        FullProjectTest::SetUp();
        ASSERT_EQ(Build(Dir() / "toolbox.pkg", 16384), 0) << errors_.str();
    }
    // Checks presence, bytes and DOS date of one extracted file. The fatal check leaves only this
    // helper, so the calling test goes on to its next file.
    void ExpectCopy(const fs::path& extracted, const std::string& source) {
        ASSERT_TRUE(fs::exists(extracted)) << extracted;
        EXPECT_EQ(Read(extracted), Read(Dir() / source)) << extracted;
        EXPECT_EQ(tools::HostFileDos(extracted), kInputDos) << extracted;
    }
};

TEST_F(Extract, SelectedComponentsByDefault) {
    const fs::path target = Dir() / "target";
    const auto result = info::ExtractPackage(Dir() / "toolbox.pkg", target, {});
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(result.problems.empty()) << result.problems.front();
    EXPECT_EQ(result.written, 4u);
    ExpectCopy(target / "APPFOLDER" / "Bin" / "tool.exe", "bin/tool.exe");
    ExpectCopy(target / "APPFOLDER" / "Bin" / "helper.dll", "bin/helper.dll");
    ExpectCopy(target / "APPFOLDER" / "Bin" / "Docs" / "a.txt", "docs/a.txt");
    ExpectCopy(target / "APPFOLDER" / "Bin" / "Docs" / "b.txt", "docs/b.txt");
    // This folder belongs to the component with extra.txt, which is not selected by default; the
    // next test asks for it by name.
    EXPECT_FALSE(fs::exists(target / "APPCOMMONFOLDER"));
}

TEST_F(Extract, AChosenComponentBringsWhatItDependsOn) {
    const fs::path target = Dir() / "target";
    // Named as the installer compares names: case does not matter.
    const auto result = info::ExtractPackage(Dir() / "toolbox.pkg", target, {"EXTRAS"});
    EXPECT_TRUE(result.problems.empty());
    ExpectCopy(target / "APPCOMMONFOLDER" / "extra.txt", "docs/a.txt");
    // tool.exe was not asked for; it comes along through the dependency.
    ExpectCopy(target / "APPFOLDER" / "Bin" / "tool.exe", "bin/tool.exe");
    // An unknown component name throws instead of being listed among the problems.
    EXPECT_THROW(info::ExtractPackage(Dir() / "toolbox.pkg", target, {"Nothing"}), EHarbex);
}

TEST(ExtractNames, OnlyPlainNamesBelowAPlaceholder) {
    // Pairs a stored folder name with the relative path it gives, or with nullptr if it must be
    // refused. The percent signs fall away and one closing backslash is accepted. Refused are
    // names without a leading placeholder, empty parts, parts made of dots, slashes, colons and
    // the device name con, even with an extension.
    const std::pair<const char*, const char*> cases[] = {
        {"%APPFOLDER%", "APPFOLDER"},
        {"%APPFOLDER%\\Bin\\Sub", "APPFOLDER/Bin/Sub"},
        {"%DATA%\\", "DATA"},
        {"..\\evil", nullptr},
        {"C:\\evil", nullptr},
        {"\\\\server\\share", nullptr},
        {"/etc", nullptr},
        {"%APPFOLDER%\\..\\..\\evil", nullptr},
        {"%APPFOLDER%\\a\\\\b", nullptr},
        {"%APPFOLDER%\\a/../../b", nullptr},
        {"%..%\\x", nullptr},
        {"%%\\x", nullptr},
        {"%APPFOLDER%x", nullptr},
        {"%APPFOLDER%\\C:x", nullptr},
        {"%APPFOLDER%\\...", nullptr},
        {"%APPFOLDER%\\con.txt", nullptr},
    };
    for (const auto& [stored, expected] : cases) {
        auto path = info::TopFolderPath(stored);
        if (expected) {
            ASSERT_TRUE(path) << stored;
            EXPECT_EQ(path->generic_string(), expected) << stored;
        } else {
            EXPECT_FALSE(path) << stored << " gave " << path->generic_string();
        }
    }
}

class HostileExtract : public ScratchTest {};

TEST_F(HostileExtract, NamesThatWouldLeaveTheTargetAreRefused) {
    auto spec = SmallSpec();
    auto& root = spec.components[0].root;
    auto content = package::EncodeFolderContent({package::ContentFile{1, 1}});
    for (const char* name : {"..\\evil", "C:\\evil", "%APPFOLDER%\\..\\evil", "/evil"}) {
        package::FolderSpec bad;
        // Each bad folder carries content, so a name that slipped through would leave a file
        // behind for the walk below to find.
        bad.storedName = name;
        bad.SetContent(content);
        root.Add(std::move(bad));
    }
    package::FolderSpec nested;
    // Placed one level down, because names below a top folder need the same refusal as the top
    // folders themselves.
    nested.storedName = "..";
    nested.SetContent(content);
    root.subfolders[0].Add(std::move(nested));
    spec.storedFiles[1].name = "../evil.txt";  // b.txt, placed in %APPFOLDER%

    SavePackage(package::WritePackage(spec), Dir() / "setup.pkg");
    // Two levels deep, so that a name climbing out of the target by a step or two still lands
    // inside the scratch folder, where the walk sees it.
    const fs::path target = Dir() / "deep" / "target";
    const auto result = info::ExtractPackage(Dir() / "setup.pkg", target, {});
    // Four bad top folders, one nested folder and one file name make six.
    EXPECT_EQ(result.problems.size(), 6u);
    EXPECT_EQ(result.written, 2u);  // a.txt and the uninstaller
    EXPECT_TRUE(fs::exists(target / "APPFOLDER" / "a.txt"));
    for (const auto& entry : fs::recursive_directory_iterator(Dir())) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find("evil"), std::string::npos) << entry.path();
        // Files directly in the scratch folder, such as setup.pkg, are exempt. The path of any
        // other file has to start with the target's path, which is what rfind from position 0
        // giving 0 means.
        if (entry.is_regular_file() && entry.path().parent_path() != Dir()) {
            EXPECT_EQ(entry.path().string().rfind(target.string(), 0), 0u) << entry.path();
        }
    }
}

// A folder of empty name below the top level is its parent folder, as the
// engine installs it.
TEST_F(HostileExtract, AnEmptyFolderNameIsItsParentFolder) {
    auto spec = SmallSpec();
    package::FolderSpec& app = spec.components[0].root.subfolders[0];
    // Moves the content from the app folder to a nameless child, so b.txt can reach APPFOLDER only
    // if the empty name adds no level to the path.
    app.AddFolder("").SetContent(app.content);
    app.hasContent = false;
    SavePackage(package::WritePackage(spec), Dir() / "setup.pkg");
    const fs::path target = Dir() / "target";
    const auto result = info::ExtractPackage(Dir() / "setup.pkg", target, {});
    EXPECT_TRUE(result.problems.empty()) << result.problems.front();
    EXPECT_EQ(Read(target / "APPFOLDER" / "b.txt"), "bbbb");
}

}  // namespace
}  // namespace harbex::testing
