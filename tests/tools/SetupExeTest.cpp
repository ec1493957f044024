// harbex-build writing setup.exe: the launcher first, the engine where the
// launcher's record says, the setup data after it, read as any package.
#include <sstream>

#include "ToolsFixture.h"
#include "package/LauncherLayout.h"
#include "tools/build/BuildCommand.h"
#include "package/Crc32.h"
#include "tools/info/InfoCommand.h"
#include "tools/info/SetupEngine.h"

namespace harbex::build {
namespace {

// The backslash is escaped twice, once for C++ and once for TOML, so the folder is
// %PROGRAMFILES%\A. There is no [package] table, so the scope is left at its default.
const std::string kProject =
    "[product]\nname = \"P\"\nrelease_date = 2024-01-02\n"
    "[[components]]\nname = \"A\"\n[[components.folders]]\npath = \"%PROGRAMFILES%\\\\A\"\nfiles = [\"a.txt\"]\n";

// Eight lower-case digits with leading zeros, as the listing prints a CRC-32: 0x1a2b becomes
// 00001a2b.
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// A launcher as the linker makes one: e_lfanew 0x80, no COFF symbols.
std::string Launcher(std::uint32_t symbols = 0) {
    // 1001 is deliberately no multiple of 8, so that the engine's alignment shows: the next
    // multiple is 1008.
    std::string image(1001, '\x90');
    image.replace(0, 2, "MZ");
    // The length is given because a string made from the literal alone would end at the first zero
    // byte.
    image.replace(0x3C, 4, std::string("\x80\0\0\0", 4));
    // Clears the 4-byte PE signature and the 20-byte COFF header after it, so the symbol count is
    // zero unless set below.
    image.replace(0x80, 24, std::string(24, '\0'));
    image.replace(0x80, 4, std::string("PE\0\0", 4));
    // 0x80 + 16 is offset 144, the low byte of the COFF header's symbol count. Only that byte is
    // written, so symbols has to stay small, such as the 12 used below.
    image[0x80 + 16] = char(symbols);
    return image;
}

class SetupExeTest : public testing::ScratchTest {
protected:
    // Writes all the inputs into the scratch folder and returns options that name them. Calling it
    // again rewrites the same files, so a test that wants another project or engine must replace
    // it after this call.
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
    // Only the reserved words of the DOS header, and the setup data's place, change.
    EXPECT_EQ(image.substr(0, 28), launcher.substr(0, 28));
    EXPECT_EQ(image.substr(37, 40 - 37), launcher.substr(37, 40 - 37));
    EXPECT_EQ(image.substr(148, launcher.size() - 148), launcher.substr(148));
    auto record = package::launcher::ReadRecord(image.substr(0, 148), image.size());
    ASSERT_TRUE(record);
    // The launcher's 1001 bytes are rounded up to 1008.
    EXPECT_EQ(record->engineOffset, 1008u);  // after the launcher, at 8 bytes
    EXPECT_EQ(record->layout, package::launcher::kLayoutDeflated);
    EXPECT_LT(record->engineSize, 100u);  // 502 bytes that compress well
    std::string problem;
    EXPECT_EQ(info::ReadSetupEngine(options.output, *record, problem), Read(options.engine)) << problem;
    // The setup data follows the stored engine with no gap, counted from its deflated size and not
    // from the 502 bytes it unpacks to.
    EXPECT_EQ(record->dataOffset, record->engineOffset + record->engineSize);
    EXPECT_EQ(record->setupEnd, image.size());

    // Kept in a named string because argv holds only a pointer into it; a temporary would be gone
    // before RunInfo reads it.
    const std::string path = options.output.u8string();
    const char* argv[] = {"harbex-info", "test", path.c_str()};
    std::ostringstream infoOut, infoErr;
    EXPECT_EQ(info::RunInfo(3, argv, infoOut, infoErr), 0) << infoErr.str();
    const char* list[] = {"harbex-info", "list", path.c_str()};
    EXPECT_EQ(info::RunInfo(3, list, infoOut, infoErr), 0) << infoErr.str();
    // infoOut holds the output of both runs, so the line is searched for rather than compared with
    // the whole text.
    EXPECT_NE(infoOut.str().find("Launcher:  engine at 1008, " + std::to_string(record->engineSize) +
                                 " bytes deflated from 502, CRC-32 " + Hex(package::Crc32Of(Read(options.engine)))),
              std::string::npos)
        << infoOut.str();
}

// harbex-info test finds an engine that no longer gives what the record
// promises, as the launcher would refuse it.
TEST_F(SetupExeTest, TheInspectorChecksTheEngine) {
    BuildOptions options = Options(Launcher());
    std::ostringstream out, err;
    ASSERT_EQ(RunBuild(options, out, err), 0) << err.str();
    const std::string built = Read(options.output);
    const auto record = package::launcher::ReadRecord(built.substr(0, 148), built.size());
    ASSERT_TRUE(record);
    // One byte to damage per case, with words the report must then contain: the middle of the
    // deflated engine, then the size and the CRC-32 that the record holds for the unpacked engine,
    // four bytes apart.
    const struct {
        std::size_t at;
        const char* says;
    } cases[] = {
        {record->engineOffset + record->engineSize / 2, "the setup engine"},
        {package::launcher::kEngineCheckOffset, "inflates to"},    // its size
        {package::launcher::kEngineCheckOffset + 4, "CRC-32 is"},  // its CRC
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        // Starts from the undamaged build each time, so a case never carries the damage of the one
        // before. Flipping the lowest bit is sure to change the byte.
        std::string image = built;
        image[c.at] = static_cast<char>(image[c.at] ^ 1);
        Write("out/setup.exe", image);
        const std::string path = options.output.u8string();
        const char* argv[] = {"harbex-info", "test", path.c_str()};
        std::ostringstream infoOut, infoErr;
        // 2 is the result for a package with problems, where a sound one gives 0. The findings are
        // looked for in the normal output, not in the error stream.
        EXPECT_EQ(info::RunInfo(3, argv, infoOut, infoErr), 2);
        EXPECT_NE(infoOut.str().find(c.says), std::string::npos) << infoOut.str();
    }
}

// In volumes, the launcher's length check is against volume 1 alone.
// The launcher decides on elevation from its own header, before it unpacks
// the engine: the builder puts the project's scope there.
TEST_F(SetupExeTest, TheLauncherRecordCarriesTheProjectsScope) {
    using package::launcher::Scope;
    // The empty setting leaves the [package] table without a scope, which must come out as
    // Machine.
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
        // Replaces the p.toml that Options has just written; apart from the scope line the project
        // is the same in all three cases.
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
    // The first build only measures the package. A span 8 bytes shorter than that can't hold it
    // all, so volume 1 is filled exactly and the rest goes into a second one. The record must then
    // give volume 1's length as setupEnd, not the length of the whole package.
    options.spanSize = static_cast<std::int32_t>(whole - 8);
    ASSERT_EQ(RunBuild(options, out, err), 0) << err.str();
    const std::string image = Read(options.output);
    ASSERT_EQ(image.size(), whole - 8);
    auto record = package::launcher::ReadRecord(image.substr(0, 148), image.size());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->setupEnd, image.size());
}

TEST_F(SetupExeTest, ALauncherThatNeedsOffset144ItselfIsRefused) {
    // 12 makes the symbol count at offset 144 non-zero, and the builder needs that place for its
    // own value.
    BuildOptions options = Options(Launcher(12));
    std::ostringstream out, err;
    EXPECT_EQ(RunBuild(options, out, err), 1);
    EXPECT_NE(err.str().find("COFF symbols"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(options.output));

    // A good launcher again, so the engine without its leading MZ is the only reason left to
    // refuse. err still holds the first message, which is why the check looks for different words.
    options = Options(Launcher());
    options.engine = Write("HarbexSetup.exe", "not a program");
    EXPECT_EQ(RunBuild(options, out, err), 1);
    EXPECT_NE(err.str().find("is not the setup engine"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(options.output));
}

}  // namespace
}  // namespace harbex::build
