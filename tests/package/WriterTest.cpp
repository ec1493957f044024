// What the writer guarantees beyond the round trips: the same bytes for the
// same description, the stub kept, and refusals of what cannot be written.
#include <gtest/gtest.h>

#include "common/Errors.h"
#include "PackageFixture.h"

namespace harbex::package {
namespace {

// Both writes start from the same spec, so their volumes must agree byte for byte. The stub is
// compared only up to offset 144, because the writer fills in the field there.
TEST(PackageWriter, SameSpecGivesTheSameBytesAndKeepsTheStub) {
    PackageSpec spec = testing::MinimalSpec();
    spec.stub = "MZ" + std::string(300, '\x90');
    spec.spanSize = 700;
    spec.storedFiles.insert(spec.storedFiles.begin(), {"noise.bin", testing::Noise(1500)});
    PackageImage a = WritePackage(spec), b = WritePackage(spec);
    EXPECT_EQ(a.volumes, b.volumes);
    EXPECT_EQ(a.volumes[0].substr(0, 144), spec.stub.substr(0, 144));
    // The stub is 2 + 300 = 302 bytes, 0x12E, stored low byte first as 2E 01 00 00. The explicit
    // length keeps the two zero bytes in the expected string.
    EXPECT_EQ(a.volumes[0].substr(144, 4), std::string("\x2E\x01\0\0", 4));  // 302
    // The last volume is left out, as it holds only what remains. Writing i + 1 < size also avoids
    // the wrap-around of size() - 1 on an empty list.
    for (std::size_t i = 0; i + 1 < a.volumes.size(); ++i) EXPECT_EQ(a.volumes[i].size(), 700u);
}

TEST(PackageWriter, RefusesWhatThePackageCannotHold) {
    struct Case {
        const char* what;
        void (*change)(PackageSpec&);
    } cases[] = {
        {"start-up file without its field",
         [](PackageSpec& s) {
             s.startupFiles.push_back({"x", "y"});
         }},
        {"field without its start-up file", [](PackageSpec& s) { s.info[format::kReadmeFile - 1] = "r.txt"; }},
        {"form feed in a field", [](PackageSpec& s) { s.info[0] = "a\x0c"; }},
        {"folder name too long",
         [](PackageSpec& s) {
             s.components.emplace_back();
             s.components.back().root.AddFolder(std::string(254, 'f'));
         }},
        {"too many components", [](PackageSpec& s) { s.components.resize(256); }},
        {"setup data past volume 1", [](PackageSpec& s) { s.spanSize = 300; }},
        {"data offset inside the header", [](PackageSpec& s) { s.dataOffset = 100; }},
    };
    for (const Case& c : cases) {
        // A fresh spec for each case, so that a refusal comes from that case's change alone and
        // not from an earlier one.
        PackageSpec spec = testing::MinimalSpec();
        c.change(spec);
        EXPECT_THROW(WritePackage(spec), EHarbex) << c.what;
    }
}

}  // namespace
}  // namespace harbex::package
