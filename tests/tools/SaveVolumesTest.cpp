// A build's volumes replace the earlier build's all together or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "ToolsFixture.h"
#include "tools/build/SaveVolumes.h"

namespace harbex::testing {
namespace {

namespace fs = std::filesystem;
using build::SaveVolumes;

// Runs SaveVolumes over a folder that already holds a longer package and looks at what is left.
// One test makes each new volume fail in turn and expects the old files untouched; the other lets
// the save succeed and expects old volumes beyond the new count to be gone.
class SaveVolumesTest : public ScratchTest {
protected:
    // setup.pkg, setup.002, setup.003, ...
    fs::path Volume(int number) const {
        // The name is built for single digits only, enough for the seven volumes used here.
        if (number == 1) return Dir() / "setup.pkg";
        return Dir() / ("setup.00" + std::to_string(number));
    }
    void Earlier(int count) {
        for (int i = 1; i <= count; ++i) Write(Volume(i).filename().string(), "old " + std::to_string(i));
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir())) names.push_back(entry.path().filename().string());
        // Directory order is unspecified, so the names are sorted before they are compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::ostringstream err;
};

TEST_F(SaveVolumesTest, AFailureOnAnyVolumeLeavesTheEarlierPackageWhole) {
    for (int failing : {1, 2, 3}) {
        SCOPED_TRACE(failing);
        // Starts each round from an empty folder, so one failure cannot affect the next.
        fs::remove_all(Dir());
        fs::create_directories(Dir());
        Earlier(7);
        // Nothing can be written where a folder of that name is.
        fs::path blocked = Volume(failing);
        blocked += ".partial";
        fs::create_directories(blocked);
        EXPECT_FALSE(SaveVolumes({"new 1", "new 2", "new 3"}, Volume(1), err));
        // The blocking folder goes before the count, so a total other than seven means a lost
        // volume or a leftover.
        fs::remove(blocked);
        for (int i = 1; i <= 7; ++i) EXPECT_EQ(Read(Volume(i)), "old " + std::to_string(i)) << i;
        EXPECT_EQ(Names().size(), 7u);
        EXPECT_NE(err.str().find(Volume(failing).filename().string()), std::string::npos) << err.str();
    }
}

TEST_F(SaveVolumesTest, TheNewPackageTakesThePlaceOfTheWholeEarlierOne) {
    Earlier(7);
    ASSERT_TRUE(SaveVolumes({"new 1", "new 2", "new 3"}, Volume(1), err)) << err.str();
    EXPECT_EQ(Names(), (std::vector<std::string>{"setup.002", "setup.003", "setup.pkg"}));
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(Read(Volume(i)), "new " + std::to_string(i));

    // Shrinks again, from three volumes to one.
    ASSERT_TRUE(SaveVolumes({"one"}, Volume(1), err)) << err.str();
    EXPECT_EQ(Names(), std::vector<std::string>{"setup.pkg"});
}

}  // namespace
}  // namespace harbex::testing
