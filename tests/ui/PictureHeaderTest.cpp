/*
 * Feeds ReadPictureHeader small hand-made byte strings and checks the kind and size it reads, or
 * that it gives no result. Bytes makes most of the inputs, a table pairs each with its expected
 * header, and one loop compares the two.
 */
#include "ui/PictureHeader.h"

#include <gtest/gtest.h>

namespace harbex::ui {
namespace {

// Pads with zeros up to padTo but never cuts, so a truncated case has to ask for a small padTo.
std::string Bytes(std::initializer_list<int> values, std::size_t padTo) {
    std::string s;
    for (int v : values) s += char(v);
    s.resize(std::max(s.size(), padTo), '\0');
    return s;
}

TEST(PictureHeaderTest, ReadsIconsAndBitmapsAndRefusesTheRest) {
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<PictureHeader> expected;
    };
    // Numbers are little-endian: the width 64 is at offset 18, and E0 FF FF FF at offset 22 is
    // -32, a top-down height expected back as 32.
    std::string bmp =
        Bytes({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 64, 0, 0, 0, 0xE0, 0xFF, 0xFF, 0xFF}, 54);
    const Case cases[] = {
        {"32 x 32 icon", Bytes({0, 0, 1, 0, 1, 0, 32, 32}, 22), PictureHeader{TPicture::Kind::Icon, 32, 32}},
        {"256 x 256 icon", Bytes({0, 0, 1, 0, 1, 0, 0, 0}, 22), PictureHeader{TPicture::Kind::Icon, 256, 256}},
        {"icon without images", Bytes({0, 0, 1, 0, 0, 0}, 22), std::nullopt},
        {"truncated icon", Bytes({0, 0, 1, 0, 1, 0, 32, 32}, 10), std::nullopt},
        {"top-down bitmap", bmp, PictureHeader{TPicture::Kind::Bitmap, 64, 32}},
        {"truncated bitmap", bmp.substr(0, 20), std::nullopt},
        {"text file", std::string("Hello, world! This is no picture."), std::nullopt},
        {"empty", std::string(), std::nullopt},
    };
    for (const auto& c : cases) {
        auto header = ReadPictureHeader(c.bytes);
        // Stops the test on a mismatch, so c.expected is certain to hold a value below.
        ASSERT_EQ(header.has_value(), c.expected.has_value()) << c.what;
        if (!header) continue;
        EXPECT_EQ(header->kind, c.expected->kind) << c.what;
        EXPECT_EQ(header->width, c.expected->width) << c.what;
        EXPECT_EQ(header->height, c.expected->height) << c.what;
    }
}

}  // namespace
}  // namespace harbex::ui
