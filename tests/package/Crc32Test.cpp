#include "package/Crc32.h"

#include <gtest/gtest.h>

#include <string>

namespace harbex::package {
namespace {

// Pieces fed in order give the CRC-32 of the whole, however they are cut;
// no piece at all gives that of no bytes.
TEST(Crc32Test, PiecesGiveTheCrcOfTheWhole) {
    const std::string data = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(Crc32Of(data), 0x414FA339u);
    EXPECT_EQ(Crc32Of(""), 0u);
    for (std::size_t cut : {0u, 1u, 10u, 42u, 43u}) {
        Crc32 crc;
        crc.Update(data.data(), cut);
        crc.Update(data.data() + cut, data.size() - cut);
        EXPECT_EQ(crc.Value(), 0x414FA339u) << cut;
    }
}

}  // namespace
}  // namespace harbex::package
