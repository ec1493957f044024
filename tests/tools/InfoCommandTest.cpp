// harbex-info's exit codes: 0 sound, 1 usage, 2 damaged or unreadable.
#include <sstream>

#include <nlohmann/json.hpp>

#include "SmallPackageFixture.h"
#include "tools/info/InfoCommand.h"

namespace harbex::testing {
namespace {

class InfoCommand : public ScratchTest {
protected:
    // Runs the command inside the test process with "harbex-info" as argv[0] and returns its exit
    // code. The argv pointers borrow from args, which must not change once they are taken. Both
    // streams are emptied first, so a check on the output sees the latest run only.
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), "harbex-info");
        std::vector<const char*> argv;
        for (const auto& a : args) argv.push_back(a.c_str());
        out_.str("");
        err_.str("");
        return info::RunInfo(static_cast<int>(argv.size()), argv.data(), out_, err_);
    }
    std::ostringstream out_, err_;
};

TEST_F(InfoCommand, ExitCodesTellSoundFromDamagedAndMisused) {
    const std::string good = (Dir() / "good.pkg").string(), bad = (Dir() / "bad.pkg").string();
    SavePackage(package::WritePackage(SmallSpec()), good);
    auto damaged = SmallSpec();
    // Index 0 is a.txt, the name expected in the output of the test command below.
    damaged.damage.corruptStoredFile = 0;
    SavePackage(package::WritePackage(damaged), bad);

    EXPECT_EQ(Run({"test", good}), 0);
    EXPECT_EQ(Run({"list", good}), 0);
    EXPECT_NE(out_.str().find("Product:   Small"), std::string::npos);
    EXPECT_EQ(Run({"list", "--json", good}), 0);
    EXPECT_EQ(nlohmann::json::parse(out_.str())["info"]["product_name"], "Small");
    EXPECT_EQ(Run({"extract", good, "-d", (Dir() / "x").string()}), 0);

    EXPECT_EQ(Run({"test", bad}), 2);
    EXPECT_NE(out_.str().find("a.txt"), std::string::npos);
    EXPECT_EQ(Run({"extract", bad, "-d", (Dir() / "y").string()}), 2);
    EXPECT_EQ(Run({"list", (Dir() / "none.pkg").string()}), 2);
    EXPECT_EQ(Run({"test", (Dir() / "none.pkg").string()}), 2);

    // Mistakes in the command line give 1 even though the package is sound, and an unknown
    // component counts as one of them.
    EXPECT_EQ(Run({}), 1);
    EXPECT_EQ(Run({"frobnicate", good}), 1);
    EXPECT_EQ(Run({"extract", good}), 1);  // no -d
    EXPECT_EQ(Run({"extract", good, "-d", (Dir() / "z").string(), "--component", "Nope"}), 1);
}

// A package is anybody's file: its names reach the inspector's terminal
// as text, never as commands; --json escapes them by itself.
TEST_F(InfoCommand, ControlCharactersInNamesAreShownEscaped) {
    const std::string path = (Dir() / "hostile.pkg").string(), damagedPath = (Dir() / "damaged.pkg").string();
    auto spec = SmallSpec();
    // The field constants count from 1 and the info list from 0, hence the - 1. The text holds
    // escape and bell characters that a terminal would obey.
    spec.info[fmt::kProductName - 1] = "Small\x1b]0;owned\x07\x1b[2J";
    spec.components[0].name = "Main\x1b[31m\x9b";
    spec.storedFiles[0].name = "a\x1b[8m.txt";
    SavePackage(package::WritePackage(spec), path);
    // Damaging the file with the hostile name makes the test command print that name in a problem
    // line, a different path to the terminal than list.
    spec.damage.corruptStoredFile = 0;
    SavePackage(package::WritePackage(spec), damagedPath);

    EXPECT_EQ(Run({"list", path}), 0);
    EXPECT_EQ(out_.str().find('\x1b'), std::string::npos);
    EXPECT_EQ(out_.str().find('\x07'), std::string::npos);
    // Each control character becomes four visible ones: a backslash, x and two capital hex digits.
    // The harmless rest, such as "]0;owned", stays as it is.
    EXPECT_NE(out_.str().find("Product:   Small\\x1B]0;owned\\x07\\x1B[2J"), std::string::npos) << out_.str();
    EXPECT_EQ(Run({"test", damagedPath}), 2);
    EXPECT_EQ(out_.str().find('\x1b'), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("a\\x1B[8m.txt"), std::string::npos) << out_.str();
    EXPECT_EQ(Run({"list", "--json", path}), 0);
    EXPECT_EQ(out_.str().find('\x1b'), std::string::npos);
}

TEST_F(InfoCommand, TheReleaseDateIsShownAsADate) {
    const std::string path = (Dir() / "small.pkg").string();
    SavePackage(package::WritePackage(SmallSpec()), path);
    EXPECT_EQ(Run({"list", path}), 0);
    // The line break in the expected text makes sure that nothing, such as a time, follows the
    // day.
    EXPECT_NE(out_.str().find("Release:   2023-03-15\n"), std::string::npos) << out_.str();
}

}  // namespace
}  // namespace harbex::testing
