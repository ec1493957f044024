// The builder reads its stored files only while it writes the package: a
// file that changed since it was listed, or that cannot be read, stops the
// build and leaves the earlier package as it was.
#include <gtest/gtest.h>

#include <sstream>

#include "ToolsFixture.h"
#include "common/Errors.h"
#include "tools/build/InputFiles.h"
#include "tools/build/SaveVolumes.h"

namespace harbex::testing {
namespace {

namespace fs = std::filesystem;

class StreamedInputs : public ScratchTest {};

TEST_F(StreamedInputs, AFileThatChangedSinceItWasListedIsRefused) {
    // Against the 16 bytes listed, the three rewrites hold 20, 3 and 0 bytes, so growth, shrinking
    // and an emptied file are each tried.
    for (const char* now : {"grown by a few bytes", "cut", ""}) {
        SCOPED_TRACE(now);
        const fs::path input = Write("input.txt", "as it was listed");
        std::string error;
        auto file = build::ListInputFile(input, error);
        ASSERT_TRUE(file) << error;
        // Listing keeps the size and a source to read from. The bytes themselves are not loaded,
        // which is why a later change can be noticed at all.
        EXPECT_TRUE(file->content.empty());
        ASSERT_EQ(package::StoredSize(*file), 16u);
        Write("input.txt", now);
        try {
            file->source->Read([](const char*, std::size_t) {});
            // Reached only when Read returns without throwing. The failure is recorded and the
            // loop goes on to the next rewrite.
            ADD_FAILURE() << "read";
        } catch (const EHarbex& e) {
            EXPECT_EQ(e.Message(),
                      "\"" + input.u8string() + "\" changed while the package was built (16 bytes when it was listed)");
        }
    }
}

TEST_F(StreamedInputs, AFailedBuildLeavesTheEarlierPackageWhole) {
    Write("setup.pkg", "earlier 1");
    Write("setup.002", "earlier 2");
    const fs::path input = Write("input.bin", std::string(300000, 'z'));
    std::string error;
    auto file = build::ListInputFile(input, error);
    ASSERT_TRUE(file) << error;
    fs::resize_file(input, 100);  // cut after it was listed

    package::PackageSpec spec;
    spec.texts.assign(75, "text");
    spec.storedFiles = {*file, {"UnHarbex.exe", "uninstaller"}};
    spec.spanSize = 4096;
    // The read error has to reach the caller of WritePackage both with one thread and with
    // several.
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        spec.threads = threads;
        {
            // Place is never called, and the block ends before the directory is listed. By then
            // the destructor must have cleared away whatever was written, because the names
            // expected below include no temporary file.
            build::VolumeFiles volumes(Dir() / "setup.pkg", 4096);
            EXPECT_THROW(package::WritePackage(spec, volumes), EHarbex);
        }
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir())) names.push_back(entry.path().filename().string());
        // A directory iterator promises no order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"input.bin", "setup.002", "setup.pkg"}));
        EXPECT_EQ(Read(Dir() / "setup.pkg"), "earlier 1");
    }
}

TEST_F(StreamedInputs, PatchesReachEveryVolume) {
    build::VolumeFiles volumes(Dir() / "setup.pkg", 4);
    // With 4 bytes to a volume this is 0123, 4567 and 89. Patch offsets count through the whole
    // package: offset 2 with four bytes covers 2 to 5, which ends the first volume and begins the
    // second.
    volumes.Write("0123456789", 10);
    volumes.Patch(2, "abcd");                         // across volumes 1 and 2
    volumes.Patch(8, "XY");                           // the volume being written
    EXPECT_THROW(volumes.Patch(9, "long"), EHarbex);  // past what was written
    std::ostringstream err;
    ASSERT_TRUE(volumes.Place(err)) << err.str();
    EXPECT_EQ(Read(Dir() / "setup.pkg"), "01ab");
    EXPECT_EQ(Read(Dir() / "setup.002"), "cd67");
    EXPECT_EQ(Read(Dir() / "setup.003"), "XY");
    EXPECT_FALSE(fs::exists(Dir() / "setup.004"));
}

}  // namespace
}  // namespace harbex::testing
