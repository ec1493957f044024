// harbex-build's signing: the engine and the uninstaller signed before they
// are stored, setup.exe last; a signing command that fails writes nothing.
#include <sstream>

#include "ToolsFixture.h"
#include "package/LauncherLayout.h"
#include "tools/build/BuildCommand.h"

namespace harbex::build {
namespace {

const std::string kProject =
    "[product]\nname = \"P\"\nrelease_date = 2024-01-02\n"
    "[[components]]\nname = \"A\"\n[[components.folders]]\npath = \"%PROGRAMFILES%\\\\A\"\nfiles = [\"a.txt\"]\n";

// A "signature" the tests can see: the command appends a mark and a
// newline to a copy. $0 and $1 are the words after the script (the scratch
// folder's paths have no blanks).
const std::string kSigner = "sh -c \"cat $0 > $1 && echo SIGNED >> $1\" {in} {out}";

class SigningTest : public testing::ScratchTest {
protected:
    BuildOptions Options() {
        Write("a.txt", "alpha");
        BuildOptions options;
        options.project = Write("p.toml", kProject);
        options.output = Dir() / "out" / "setup.exe";
        options.uninstaller = Write("UnHarbex.exe", "MZ uninstaller");
        std::string launcher(600, '\0');
        launcher.replace(0, 2, "MZ");
        launcher[0x3C] = char(0x80);
        launcher.replace(0x80, 4, std::string("PE\0\0", 4));
        options.launcher = Write("HarbexLauncher.exe", launcher);
        options.engine = Write("HarbexSetup.exe", "MZ" + std::string(300, 'e'));
        options.quiet = true;
        return options;
    }
    static bool EndsSigned(const std::string& bytes) {
        return bytes.size() >= 7 && bytes.compare(bytes.size() - 7, 7, "SIGNED\n") == 0;
    }
};

// The stand-in signer is a shell command, which the Windows build of the
// tests (under Wine) has none of; the failing commands run there too.
#ifndef _WIN32
TEST_F(SigningTest, TheEngineAndTheUninstallerAreSignedBeforeTheyAreStoredAndSetupLast) {
    BuildOptions options = Options();
    options.sign = kSigner;
    std::ostringstream out, err;
    ASSERT_EQ(RunBuild(options, out, err), 0) << err.str();
    const std::string image = Read(options.output);
    EXPECT_TRUE(EndsSigned(image));
    auto record = package::launcher::ReadRecord(image.substr(0, 148), image.size());
    ASSERT_TRUE(record);
    EXPECT_TRUE(EndsSigned(image.substr(record->engineOffset, record->engineSize)));
    // The uninstaller is stored whole: its signed copy is there verbatim
    // when stored uncompressed, so look for it through a build at level 0.
    options.level = 0;
    ASSERT_EQ(RunBuild(options, out, err), 0) << err.str();
    EXPECT_NE(Read(options.output).find("MZ uninstallerSIGNED\n"), std::string::npos);
    // No signed copies are left beside the output.
    for (const auto& entry : std::filesystem::directory_iterator(options.output.parent_path()))
        EXPECT_EQ(entry.path().filename(), "setup.exe");
}
#endif

TEST_F(SigningTest, ASigningCommandThatFailsOrLacksItsFilesWritesNothing) {
    for (const char* command : {"false {in} {out}", "sh -c \"exit 0\" {in} {out}", "osslsigncode {in}",
                                "no-such-signing-program {in} {out}", "\"open {in} {out}"}) {
        BuildOptions options = Options();
        options.sign = command;
        std::ostringstream out, err;
        EXPECT_NE(RunBuild(options, out, err), 0) << command;
        EXPECT_FALSE(std::filesystem::exists(options.output)) << command;
        EXPECT_NE(err.str().find("nothing was written"), std::string::npos) << command << ": " << err.str();
    }
}

}  // namespace
}  // namespace harbex::build
