// The launcher record in setup.exe's header, and which launchers leave
// offset 144 to the setup data.
#include "package/LauncherLayout.h"

#include "package/ByteWriter.h"

#include <gtest/gtest.h>

namespace harbex::package::launcher {
namespace {

// MZ, e_lfanew, and a PE header with the COFF symbol fields given.
std::string Program(std::uint32_t peAt, std::uint32_t symbolTable = 0, std::uint32_t symbols = 0) {
    std::string image(512, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    SetU32(image, kPeHeaderPointer, peAt);
    image.replace(peAt, 4, std::string("PE\0\0", 4));
    SetU32(image, peAt + 12, symbolTable);
    SetU32(image, peAt + 16, symbols);
    return image;
}

TEST(LauncherLayoutTest, OnlyALauncherThatLeavesOffset144FreeIsTaken) {
    EXPECT_EQ(CheckLauncherImage(Program(0x80)), "");
    EXPECT_EQ(CheckLauncherImage(Program(0xC0)), "");  // 144 in the DOS stub
    EXPECT_NE(CheckLauncherImage(Program(0x80, 0x2000, 12)), "");
    EXPECT_NE(CheckLauncherImage(Program(0x40)), "");  // 144 would be in the optional header
    EXPECT_NE(CheckLauncherImage("text"), "");
}

TEST(LauncherLayoutTest, TheRecordIsReadBackOnlyWhenItsPlacesLieInOrderInsideTheFile) {
    std::string image = Program(0x80);
    WriteRecord(image, 512, 1000, 2500, 0xCAFEF00D);
    image.resize(512 + 1000 + 100);
    SetU32(image, 144, 1512);
    SetU32(image, kSetupEndOffset, 1600);
    auto record = ReadRecord(image.substr(0, kHeaderBytes), image.size());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->engineOffset, 512u);
    EXPECT_EQ(record->engineSize, 1000u);
    EXPECT_EQ(record->dataOffset, 1512u);
    EXPECT_EQ(record->setupEnd, 1600u);
    EXPECT_EQ(record->layout, kLayoutDeflated);
    EXPECT_EQ(record->inflatedSize, 2500u);
    EXPECT_EQ(record->engineCrc, 0xCAFEF00Du);

    EXPECT_FALSE(ReadRecord(image.substr(0, kHeaderBytes), 1599));  // the file cut short of its end
    SetU32(image, kSetupEndOffset, 1514);                           // the data's first field cut
    EXPECT_FALSE(ReadRecord(image.substr(0, kHeaderBytes), image.size()));
    SetU32(image, kSetupEndOffset, 1516);
    EXPECT_TRUE(ReadRecord(image.substr(0, kHeaderBytes), image.size()));
    SetU32(image, 144, 1500);  // the data inside the engine
    EXPECT_FALSE(ReadRecord(image.substr(0, kHeaderBytes), image.size()));
    EXPECT_FALSE(ReadRecord(image.substr(0, 100), image.size()));
}

// A setup.exe of an earlier build stores its engine as it is, where e_res
// holds nothing of the record; a layout to come is not taken for either.
TEST(LauncherLayoutTest, TheLayoutSaysHowTheEngineIsStored) {
    std::string image = Program(0x80);
    WriteRecord(image, 512, 1000, 2500, 0xCAFEF00D);
    image.resize(1600);
    SetU32(image, 144, 1512);
    SetU32(image, kSetupEndOffset, 1600);
    const auto header = [&] { return image.substr(0, kHeaderBytes); };

    SetU32(image, kRecordOffset + 12, kLayoutStored);
    auto stored = ReadRecord(header(), image.size());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->inflatedSize, 1000u);
    EXPECT_EQ(stored->engineCrc, 0u);

    SetU32(image, kRecordOffset + 12, 3);
    EXPECT_FALSE(ReadRecord(header(), image.size()));

    // No deflated engine is too short for a program's headers once inflated.
    SetU32(image, kRecordOffset + 12, kLayoutDeflated);
    SetU32(image, kEngineCheckOffset, 63);
    EXPECT_FALSE(ReadRecord(header(), image.size()));
    SetU32(image, kEngineCheckOffset, 64);
    SetU32(image, kRecordOffset + 8, 0);
    EXPECT_FALSE(ReadRecord(header(), image.size()));
}

}  // namespace
}  // namespace harbex::package::launcher
