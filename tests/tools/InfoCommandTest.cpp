// harbex-info's exit codes: 0 sound, 1 usage, 2 damaged or unreadable.
#include <sstream>

#include <nlohmann/json.hpp>

#include "SmallPackageFixture.h"
#include "tools/info/InfoCommand.h"

namespace harbex::testing {
namespace {

class InfoCommand : public ScratchTest {
protected:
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

    EXPECT_EQ(Run({}), 1);
    EXPECT_EQ(Run({"frobnicate", good}), 1);
    EXPECT_EQ(Run({"extract", good}), 1);  // no -d
    EXPECT_EQ(Run({"extract", good, "-d", (Dir() / "z").string(), "--component", "Nope"}), 1);
}

}  // namespace
}  // namespace harbex::testing
