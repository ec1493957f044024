// harbex-build writing setup.exe: the launcher first, the engine where the
// launcher's record says, the setup data after it, read as any package.
#include <sstream>

#include "ToolsFixture.h"
#include "package/LauncherLayout.h"
#include "tools/build/BuildCommand.h"
#include "tools/info/InfoCommand.h"

namespace harbex::build {
namespace {

const std::string kProject =
    "[product]\nname = \"P\"\nrelease_date = 2024-01-02\n"
    "[[components]]\nname = \"A\"\n[[components.folders]]\npath = \"%PROGRAMFILES%\\\\A\"\nfiles = [\"a.txt\"]\n";

// A launcher as the linker makes one: e_lfanew 0x80, no COFF symbols.
std::string Launcher(std::uint32_t symbols = 0) {
    std::string image(1001, '\x90');
    image.replace(0, 2, "MZ");
    image.replace(0x3C, 4, std::string("\x80\0\0\0", 4));
    image.replace(0x80, 24, std::string(24, '\0'));
    image.replace(0x80, 4, std::string("PE\0\0", 4));
    image[0x80 + 16] = char(symbols);
    return image;
}

class SetupExeTest : public testing::ScratchTest {
protected:
    BuildOptions Options(const std::string& launcher) {
        Write("a.txt", "alpha");
        Write("UnHarbex.exe", "MZ uninstaller");
        BuildOptions options;
        options.project = Write("p.toml", kProject);
        options.output = Dir() / "out" / "setup.exe";
        options.uninstaller = Dir() / "UnHarbex.exe";
        options.launcher = Write("HarbexLauncher.exe", launcher);
        options.engine = Write("HarbexSetup.exe", "MZ" + std::string(500, 'e'));
        options.quiet = true;
        return options;
    }
};

TEST_F(SetupExeTest, TheLauncherCarriesTheEngineBeforeTheSetupData) {
    BuildOptions options = Options(Launcher());
    std::ostringstream out, err;
    ASSERT_EQ(RunBuild(options, out, err), 0) << err.str();
    const std::string image = Read(options.output);
    const std::string launcher = Launcher();
    EXPECT_EQ(image.substr(0, 28), launcher.substr(0, 28));
    EXPECT_EQ(image.substr(29, 40 - 29), launcher.substr(29, 40 - 29));
    EXPECT_EQ(image.substr(148, launcher.size() - 148), launcher.substr(148));
    auto record = package::launcher::ReadRecord(image.substr(0, 148), image.size());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->engineOffset, 1008u);  // after the launcher, at 8 bytes
    EXPECT_EQ(image.substr(record->engineOffset, record->engineSize), Read(options.engine));
    EXPECT_EQ(record->dataOffset, record->engineOffset + record->engineSize);
    EXPECT_EQ(record->setupEnd, image.size());

    const std::string path = options.output.u8string();
    const char* argv[] = {"harbex-info", "test", path.c_str()};
    std::ostringstream infoOut, infoErr;
    EXPECT_EQ(info::RunInfo(3, argv, infoOut, infoErr), 0) << infoErr.str();
}

// In volumes, the launcher's length check is against volume 1 alone.
// The launcher decides on elevation from its own header, before it unpacks
// the engine: the builder puts the project's scope there.
TEST_F(SetupExeTest, TheLauncherRecordCarriesTheProjectsScope) {
    using package::launcher::Scope;
    const struct {
        const char* setting;
        Scope scope;
    } cases[] = {{"", Scope::Machine}, {"scope = \"user\"\n", Scope::User}, {"scope = \"choice\"\n", Scope::Choice}};
    for (const auto& c : cases) {
        BuildOptions options = Options(Launcher());
        const std::string project =
            "[package]\n" + std::string(c.setting) +
            "[product]\nname = \"P\"\nrelease_date = 2024-01-02\n"
            "[[components]]\nname = \"A\"\n[[components.folders]]\npath = \"%LOCALAPPDATA%\\\\A\"\nfiles = [\"a.txt\"]\n";
        options.project = Write("p.toml", project);
        std::ostringstream out, err;
        ASSERT_EQ(RunBuild(options, out, err), 0) << c.setting << err.str();
        const std::string image = Read(options.output);
        auto record = package::launcher::ReadRecord(image.substr(0, 148), image.size());
        ASSERT_TRUE(record) << c.setting;
        EXPECT_EQ(record->scope, c.scope) << c.setting;
    }
}

TEST_F(SetupExeTest, TheRecordEndsWhereVolumeOneDoes) {
    BuildOptions options = Options(Launcher());
    std::ostringstream out, err;
    ASSERT_EQ(RunBuild(options, out, err), 0) << err.str();
    const std::size_t whole = Read(options.output).size();
    options.spanSize = static_cast<std::int32_t>(whole - 8);
    ASSERT_EQ(RunBuild(options, out, err), 0) << err.str();
    const std::string image = Read(options.output);
    ASSERT_EQ(image.size(), whole - 8);
    auto record = package::launcher::ReadRecord(image.substr(0, 148), image.size());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->setupEnd, image.size());
}

TEST_F(SetupExeTest, ALauncherThatNeedsOffset144ItselfIsRefused) {
    BuildOptions options = Options(Launcher(12));
    std::ostringstream out, err;
    EXPECT_EQ(RunBuild(options, out, err), 1);
    EXPECT_NE(err.str().find("COFF symbols"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(options.output));

    options = Options(Launcher());
    options.engine = Write("HarbexSetup.exe", "not a program");
    EXPECT_EQ(RunBuild(options, out, err), 1);
    EXPECT_NE(err.str().find("is not the setup engine"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(options.output));
}

}  // namespace
}  // namespace harbex::build
