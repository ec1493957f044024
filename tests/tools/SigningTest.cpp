// harbex-build's signing: the engine and the uninstaller signed before they
// are stored, setup.exe last; a signing command that fails writes nothing.
#include <sstream>

#include "ToolsFixture.h"
#include "package/LauncherLayout.h"
#include "tools/build/BuildCommand.h"
#include "tools/build/Signing.h"
#include "tools/info/PackageTest.h"
#include "tools/info/SetupEngine.h"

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
    // Nothing beside where the output would be: no package, no scratch
    // folder of signed copies.
    static std::vector<std::string> Left(const std::filesystem::path& output) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(output.parent_path(), ec))
            names.push_back(entry.path().filename().u8string());
        return names;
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
    std::string problem;
    const auto engine = info::ReadSetupEngine(options.output, *record, problem);
    ASSERT_TRUE(engine) << problem;
    EXPECT_TRUE(EndsSigned(*engine));
    // The uninstaller is stored whole: its signed copy is there verbatim
    // when stored uncompressed, so look for it through a build at level 0.
    options.level = 0;
    ASSERT_EQ(RunBuild(options, out, err), 0) << err.str();
    EXPECT_NE(Read(options.output).find("MZ uninstallerSIGNED\n"), std::string::npos);
    // No signed copies are left beside the output.
    for (const auto& entry : std::filesystem::directory_iterator(options.output.parent_path()))
        EXPECT_EQ(entry.path().filename(), "setup.exe");
}

// What a signer writes must be its input with a signature added: anything
// else, or a signer that never ends, fails the build and leaves nothing.
TEST_F(SigningTest, ASignedCopyThatIsNotTheInputOrASignerThatHangsFailsTheBuildAndLeavesNothing) {
    const struct {
        const char* command;
        const char* says;
    } cases[] = {
        {"sh -c \"head -c 10 $0 > $1\" {in} {out}", "is shorter"},
        {"sh -c \"echo MZ another program > $1; cat $0 >> $1\" {in} {out}", "differ"},
        {"sh -c \": > $1\" {in} {out}", "wrote no"},
        {"sh -c \"case $0 in *setup.exe) echo MZ other > $1;; *) cat $0 > $1;; esac\" {in} {out}", "setup.exe"},
        {"sh -c \"sleep 30\" {in} {out}", "stopped"},
    };
    for (const auto& c : cases) {
        BuildOptions options = Options();
        options.sign = c.command;
        options.signTimeout = std::chrono::seconds(1);
        std::ostringstream out, err;
        EXPECT_NE(RunBuild(options, out, err), 0) << c.command;
        EXPECT_NE(err.str().find(c.says), std::string::npos) << c.command << ": " << err.str();
        EXPECT_TRUE(Left(options.output).empty())
            << c.command << ": " << ::testing::PrintToString(Left(options.output));
    }
}

TEST_F(SigningTest, AFailureOnSetupExeItselfLeavesNoUnsignedSetupExe) {
    BuildOptions options = Options();
    options.sign = "sh -c \"case $0 in *setup.exe) exit 3;; esac; cat $0 > $1\" {in} {out}";
    std::ostringstream out, err;
    EXPECT_EQ(RunBuild(options, out, err), 2);
    EXPECT_NE(err.str().find("unsigned " + options.output.u8string() + " was removed"), std::string::npos) << err.str();
    EXPECT_TRUE(Left(options.output).empty()) << ::testing::PrintToString(Left(options.output));
}

// Paths are put into the command as they are, marks and all.
TEST_F(SigningTest, AnOutputPathHoldingTheMarksIsSignedLikeAnyOther) {
    BuildOptions options = Options();
    options.output = Dir() / "{in}{out}" / "setup.exe";
    options.sign = kSigner;
    std::ostringstream out, err;
    ASSERT_EQ(RunBuild(options, out, err), 0) << err.str();
    EXPECT_TRUE(EndsSigned(Read(options.output)));
}

// A bare package is data for the engine, not a program: only the
// uninstaller it carries is signed.
TEST_F(SigningTest, ABarePackageSignsTheUninstallerItCarriesAndNothingElse) {
    BuildOptions options = Options();
    options.launcher.reset();
    options.output = Dir() / "out" / "setup.hbx";
    options.sign = kSigner;
    options.level = 0;
    std::ostringstream out, err;
    ASSERT_EQ(RunBuild(options, out, err), 0) << err.str();
    const std::string bytes = Read(options.output);
    EXPECT_NE(bytes.find("MZ uninstallerSIGNED\n"), std::string::npos);
    EXPECT_FALSE(EndsSigned(bytes));
    EXPECT_TRUE(info::TestPackage(options.output).problems.empty());
    EXPECT_EQ(Left(options.output), std::vector<std::string>{"setup.hbx"});
}

TEST_F(SigningTest, ACommandWithoutOutIsRefusedBeforeItRuns) {
    BuildOptions options = Options();
    options.sign = "sh -c \"touch $0.ran\" {in}";
    std::ostringstream out, err;
    EXPECT_EQ(RunBuild(options, out, err), 1);
    EXPECT_NE(err.str().find("needs {in} and {out}"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(options.uninstaller->u8string() + ".ran"));
}
#endif

// Authenticode rewrites a program's checksum and its certificate table's
// entry and appends the table; every other byte stays where it was.
TEST_F(SigningTest, ASignedCopyMayChangeOnlyThePeFieldsASignatureRewrites) {
    std::string image(0x200, '\0');
    image.replace(0, 2, "MZ");
    image[0x3C] = char(0x80);
    image.replace(0x80, 4, std::string("PE\0\0", 4));
    image[0x98] = char(0x0B), image[0x99] = char(0x01);  // PE32 optional header
    const std::size_t checksum = 0x98 + 64, certificates = 0x98 + 96 + 32;
    const auto original = Write("in.exe", image);
    const auto changed = [&](std::size_t at, std::size_t count, const std::string& tail) {
        std::string copy = image;
        for (std::size_t i = at; i < at + count; ++i) copy[i] = char(0x5A);
        return Write("out.exe", copy + tail);
    };
    EXPECT_EQ(CheckSignedCopy(original, changed(checksum, 4, "certificates")), "");
    EXPECT_EQ(CheckSignedCopy(original, changed(certificates, 8, "certificates")), "");
    EXPECT_NE(CheckSignedCopy(original, changed(checksum + 4, 1, "certificates")), "");
    EXPECT_NE(CheckSignedCopy(original, changed(0x1FF, 1, "")), "");
    EXPECT_NE(CheckSignedCopy(original, Write("out.exe", image.substr(0, 0x100))), "");
    // A file that is no program has no such fields.
    const auto plain = Write("plain.txt", std::string(200, 'p'));
    EXPECT_EQ(CheckSignedCopy(plain, Write("out.txt", std::string(200, 'p') + "sig")), "");
    EXPECT_NE(CheckSignedCopy(plain, Write("out.txt", "x" + std::string(199, 'p') + "sig")), "");
}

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
