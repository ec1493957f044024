// Windows-1252 texts and DOS dates, the two encodings between the build
// machine and the package.
#include <gtest/gtest.h>

#include "tools/common/Cp1252.h"
#include "tools/common/DosTime.h"

namespace harbex::tools {
namespace {

TEST(Cp1252, ConvertsBothWaysAndRefusesWhatItCannotSpell) {
    const std::pair<const char*, const char*> both[] = {
        {"plain", "plain"},
        {"Caf\xC3\xA9", "Caf\xE9"},
        {"\xE2\x82\xAC 5", "\x80 5"},                // euro sign
        {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"},  // curly quotes
        {"\xC3\xBF", "\xFF"},
    };
    for (const auto& [utf8, cp] : both) {
        EXPECT_EQ(Utf8ToCp1252(utf8), std::optional<std::string>(cp)) << utf8;
        EXPECT_EQ(Cp1252ToUtf8(cp), utf8) << utf8;
    }
    // Overlong forms of a zero byte and of "A", and a surrogate, are refused too.
    for (const char* bad : {"\xE6\x97\xA5", "\xC3", "\xFF", "\xE2\x82", "\xC5\x81", "\xC0\x80", "\xC1\x81",
                            "\xE0\x81\x81", "\xED\xA0\x80"})
        EXPECT_FALSE(Utf8ToCp1252(bad)) << bad;
}

TEST(DosTime, RoundTripsInTwoSecondSteps) {
    // 15 June 2023, 10:20:30 local time.
    const std::uint32_t dos = (43u << 25) | (6u << 21) | (15u << 16) | (10u << 11) | (20u << 5) | 15u;
    auto t = FromDosDateTime(dos);
    ASSERT_TRUE(t);
    EXPECT_EQ(ToDosDateTime(*t), dos);
    EXPECT_EQ(ToDosDateTime(*t + 1), dos);  // odd seconds round down
    const std::uint32_t february30 = (dos & ~(0x1FFu << 16)) | (2u << 21) | (30u << 16);
    for (std::uint32_t bad :
         {dos & ~(0xFu << 21), dos & ~(0x1Fu << 16), (dos & ~(0x1Fu << 11)) | (24u << 11), february30})
        EXPECT_FALSE(FromDosDateTime(bad)) << std::hex << bad;
    EXPECT_EQ(ToDosDateTime(0) >> 16, (0u << 9) | (1u << 5) | 1u);  // before 1980: 1 January 1980
}

}  // namespace
}  // namespace harbex::tools
