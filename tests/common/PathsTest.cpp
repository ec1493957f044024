#include "common/Paths.h"

#include <vector>

#include <gtest/gtest.h>

namespace harbex {
namespace {

TEST(Paths, PartsSplitAtTheLastBackslashOrColon) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
    };
    const Case cases[] = {
        {"C:\\Dir\\File.txt", "C:\\Dir\\", "File.txt", ".txt"}, {"C:File.txt", "C:", "File.txt", ".txt"},
        {"C:\\Dir.d\\File", "C:\\Dir.d\\", "File", ""},         {"C:\\Dir\\", "C:\\Dir\\", "", ""},
        {"archive.tar.gz", "", "archive.tar.gz", ".gz"},        {"C:\\Dir\\.hidden", "C:\\Dir\\", ".hidden", ".hidden"},
        {"C:\\Dir\\name.", "C:\\Dir\\", "name.", "."},          {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FolderPart(c.path), c.folder);
        EXPECT_EQ(FileNamePart(c.path), c.name);
        EXPECT_EQ(ExtensionPart(c.path), c.extension);
    }
}

TEST(Paths, ChangeExtensionReplacesOnlyTheLastNamesExtension) {
    EXPECT_EQ(ChangeExtension("C:\\Dir\\setup.exe", ".log"), "C:\\Dir\\setup.log");
    EXPECT_EQ(ChangeExtension("C:\\Dir.d\\setup", ".log"), "C:\\Dir.d\\setup.log");
    // An empty extension removes the last one together with its dot; .b stays.
    EXPECT_EQ(ChangeExtension("a.b.c", ""), "a.b");
}

TEST(Paths, TrailingBackslash) {
    EXPECT_EQ(StripTrailingBackslash("C:\\Dir\\"), "C:\\Dir");
    EXPECT_EQ(StripTrailingBackslash("C:\\Dir\\\\"), "C:\\Dir\\");
    EXPECT_EQ(StripTrailingBackslash("C:\\"), "C:");
    EXPECT_EQ(StripTrailingBackslash(""), "");
    EXPECT_EQ(IncludeTrailingBackslash("C:\\Dir"), "C:\\Dir\\");
    EXPECT_EQ(IncludeTrailingBackslash("C:\\Dir\\"), "C:\\Dir\\");
}

TEST(Paths, RepeatedSeparatorsRunTogetherButANetworkPathKeepsItsTwo) {
    EXPECT_EQ(CollapseSeparators("C:\\\\App\\\\\\Bin\\\\"), "C:\\App\\Bin\\");
    // The leading pair marks a network path and is kept; the pair after the server name shrinks to
    // one.
    EXPECT_EQ(CollapseSeparators("\\\\server\\\\share\\x"), "\\\\server\\share\\x");
    EXPECT_EQ(CollapseSeparators("C:\\App"), "C:\\App");
}

// Every walk up a path ends at its root, whatever form the path has.
TEST(Paths, AWalkUpEveryFormOfPathEndsAtItsRoot) {
    struct Case {
        const char* path;
        std::vector<std::string> walk;
    } cases[] = {
        {"C:\\App\\Bin\\x.dll", {"C:\\App\\Bin", "C:\\App", "C:"}},
        {"\\\\?\\C:\\App\\x.log", {"\\\\?\\C:\\App", "\\\\?\\C:"}},
        {"\\\\?\\UNC\\server\\share\\App\\x", {"\\\\?\\UNC\\server\\share\\App", "\\\\?\\UNC\\server\\share"}},
        {"\\\\server\\share\\App\\x", {"\\\\server\\share\\App", "\\\\server\\share"}},
        {"\\\\.\\C:\\x", {"\\\\.\\C:"}},
        {"\\\\?\\Volume{1234}\\App\\x", {"\\\\?\\Volume{1234}\\App", "\\\\?\\Volume{1234}"}},
        {"x.log", {}},
        {"\\\\?\\", {}},
        {"C:", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> walk;
        for (std::string folder = ParentFolder(c.path); !folder.empty() && walk.size() < 10;
             folder = ParentFolder(folder))
            walk.push_back(folder);
        EXPECT_EQ(walk, c.walk);
    }
}

}  // namespace
}  // namespace harbex
