/*
 * Builds minimal PE images with MakePeImage and checks what the version reader returns for them,
 * from memory and from a file in the scratch folder. An intact image must give back the two
 * version words it was built with. Images damaged in one place, and images cut short, must give no
 * version. Tests aim their damage through the PeLayout offsets, so these must stay in step with
 * MakePeImage.
 */
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "PeFixture.h"
#include "ToolsFixture.h"
#include "tools/common/PeVersion.h"

namespace harbex::tools {
namespace {

using testing::MakePeImage;
using testing::PeLayout;
using testing::Put16;
using testing::Put32;

// The builder reads stored files' versions from disk, a page at a time.
class PeVersion : public testing::ScratchTest {
protected:
    std::optional<PeFileVersion> FromFile(const std::string& image) const {
        return ReadPeFileVersion(Write("image.exe", image), image.size());
    }
};

TEST_F(PeVersion, ReadsTheFixedFileVersion) {
    for (bool file : {false, true}) {
        // The four 16-bit halves (2, 5, 3 and 11) differ, so swapped words or halves would show
        // up.
        const std::string image = MakePeImage(0x00020005, 0x0003000B);
        auto version = file ? FromFile(image) : ReadPeFileVersion(image);
        ASSERT_TRUE(version) << file;
        EXPECT_EQ(version->ms, 0x00020005u);
        EXPECT_EQ(version->ls, 0x0003000Bu);
    }
}

TEST_F(PeVersion, DamagedImagesHaveNoVersion) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    const Case cases[] = {
        {"not an executable", [](std::string& s) { s[0] = 'X'; }},
        {"PE header beyond the file", [](std::string& s) { Put32(s, 0x3C, 0x7FFFFFF0); }},
        {"unknown optional header", [](std::string& s) { Put16(s, PeLayout::kOptional, 0x107); }},
        {"too few data directories", [](std::string& s) { Put32(s, PeLayout::kOptional + 92, 2); }},
        {"no resource directory", [](std::string& s) { Put32(s, PeLayout::kOptional + 96 + 16, 0); }},
        {"resources outside every section", [](std::string& s) { Put32(s, PeLayout::kOptional + 96 + 16, 0x9000); }},
        {"section raw data past the end", [](std::string& s) { Put32(s, PeLayout::kSection + 20, 0x7FFFFF00); }},
        {"no version type", [](std::string& s) { Put32(s, PeLayout::kTypeEntry, 3); }},
        {"entry count beyond the section",
         [](std::string& s) {
             // The count matters only if the search goes past the first entry, so that entry's
             // type is changed from 16 to 3 as well.
             Put16(s, PeLayout::kResource + 14, 0xFFFF);
             Put32(s, PeLayout::kTypeEntry, 3);
         }},
        {"type entry is no directory", [](std::string& s) { Put32(s, PeLayout::kTypeEntry + 4, 0x18); }},
        {"data beyond the file", [](std::string& s) { Put32(s, PeLayout::kDataEntry + 4, 0x100000); }},
        {"wrong signature", [](std::string& s) { Put32(s, PeLayout::kFixed, 0xFEEF04BC); }},
        {"value too short for the fixed part", [](std::string& s) { Put16(s, PeLayout::kVersionInfo + 2, 20); }},
        {"key without terminator",
         [](std::string& s) {
             // Fills the 86 bytes from the key to the end of the image with 43 letters, leaving no
             // zero unit to stop at.
             for (std::size_t at = PeLayout::kVersionInfo + 6; at < PeLayout::kSize; at += 2) Put16(s, at, 'A');
         }},
    };
    for (const auto& c : cases) {
        std::string image = MakePeImage(1, 2);
        c.damage(image);
        EXPECT_FALSE(ReadPeFileVersion(image)) << c.what;
        EXPECT_FALSE(FromFile(image)) << c.what << " (from a file)";
    }
}

TEST_F(PeVersion, EveryTruncationIsRefusedWithoutReadingPastTheEnd) {
    const std::string image = MakePeImage(1, 2);
    // The view lies on the whole image, so a read past its end would meet the real bytes and could
    // return a version. The fixed part ends the 692-byte image, so even the longest prefix, 691
    // bytes, lacks its last byte.
    for (std::size_t size = 0; size < image.size(); ++size)
        EXPECT_FALSE(ReadPeFileVersion(std::string_view(image.data(), size))) << size;
    // A file shorter than the size it was listed with (cut meanwhile).
    EXPECT_FALSE(ReadPeFileVersion(Write("cut.exe", image.substr(0, image.size() / 2)), image.size()));
}

}  // namespace
}  // namespace harbex::tools
