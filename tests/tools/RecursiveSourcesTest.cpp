// Sources that reach down a tree: every file below it is installed, in the
// subfolder that mirrors its place, and nothing is left out without a word.
#include <set>
#include <sstream>

#include "ToolsFixture.h"
#include "tools/build/BuildCommand.h"
#include "tools/build/PackageAssembler.h"
#include "tools/build/ProjectLoader.h"
#include "tools/info/PackageExtract.h"

namespace harbex::build {
namespace {

namespace fs = std::filesystem;

// Three lines; a case's own lines start at line 4.
const std::string kHead = "[product]\nname = \"P\"\nrelease_date = 2024-01-02\n";
const std::string kFolder = "[[components]]\nname = \"A\"\n[[components.folders]]\npath = \"%PROGRAMFILES%\\\\A\"\n";

// Sets up one small source tree that the tests share; they differ in the files lines they put
// below the component's folder.
class RecursiveSources : public testing::ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        // Each file holds its own relative path as content, so that an extracted file can be
        // matched with its source.
        for (const char* file : {"bin/tool.exe", "bin/lib/a.dll", "bin/lib/deep/b.dll", "bin/lib/deep/notes.txt",
                                 "bin/share/readme.txt", "UnHarbex.exe"})
            Write(file, file);
    }
    // The files extract gives back below the component's folder.
    std::set<std::string> Built(const std::string& body) {
        // Builds the package with the real command, extracts it again and returns the paths found,
        // relative to the component's folder and with forward slashes on each platform.
        BuildOptions options;
        options.project = Write("p.toml", kHead + kFolder + body);
        options.output = Dir() / "out" / "p.pkg";
        options.uninstaller = Dir() / "UnHarbex.exe";
        options.quiet = true;
        std::ostringstream out, err;
        EXPECT_EQ(RunBuild(options, out, err), 0) << err.str();
        const fs::path target = Dir() / "x";
        // A test may call this several times, and files left by an earlier package would be
        // counted as part of the next one.
        fs::remove_all(target);
        const auto result = info::ExtractPackage(options.output, target, {});
        EXPECT_TRUE(result.problems.empty()) << result.problems.front();
        std::set<std::string> files;
        // The extractor puts files for %PROGRAMFILES% below a folder named after the placeholder.
        const fs::path top = target / "PROGRAMFILES" / "A";
        for (const auto& entry : fs::recursive_directory_iterator(top))
            if (entry.is_regular_file()) {
                files.insert(entry.path().lexically_relative(top).generic_string());
                const std::string content = Read(entry.path()), name = entry.path().filename().string();
                // The content must end in a slash and the file's own name. For bin/lib/a.dll, 13
                // characters with a name of 5, the tail starts at 7 and is "/a.dll". This needs
                // sources that lie in a folder.
                EXPECT_EQ(content.substr(content.size() - name.size() - 1), "/" + name);
            }
        return files;
    }
    std::vector<std::string> Mistakes(const std::string& body) {
        Diagnostics diagnostics("p.toml");
        Project p = LoadProject(Write("p.toml", kHead + kFolder + body), diagnostics);
        if (p.parsed) AssemblePackage(p, Dir() / "UnHarbex.exe", diagnostics);
        return diagnostics.Sorted();
    }
};

TEST_F(RecursiveSources, ATreeBuildsWholeIntoSubfoldersOfTheComponentFolder) {
    using Files = std::set<std::string>;
    // The part before ** is dropped and the rest kept, so bin/lib/a.dll arrives as lib/a.dll.
    EXPECT_EQ(Built("files = [\"bin/**\"]\n"),
              (Files{"tool.exe", "lib/a.dll", "lib/deep/b.dll", "lib/deep/notes.txt", "share/readme.txt"}));
    EXPECT_EQ(Built("files = [\"bin/**/*.dll\"]\n"), (Files{"lib/a.dll", "lib/deep/b.dll"}));
    // A tree meets the project's own subfolder of the same name (in any case).
    EXPECT_EQ(Built("files = [\"bin/lib/**\"]\n[[components.folders.folders]]\nname = \"DEEP\"\n"
                    "files = [\"bin/tool.exe\"]\n"),
              (Files{"a.dll", "DEEP/b.dll", "DEEP/notes.txt", "DEEP/tool.exe"}));
}

TEST_F(RecursiveSources, MistakesNameTheirLine) {
    const struct {
        std::string body;
        std::string expected;
    } cases[] = {
        {"files = [\"bin/**/*.none\"]\n", "p.toml:8: \"bin/**/*.none\" matches no file"},
        {"files = [\"gone/**\"]\n", "p.toml:8: \"gone/**\": folder not found: \"gone\""},
        {"files = [\"bin/**/lib/*.dll\"]\n", "p.toml:8: \"bin/**/lib/*.dll\": a tree is written"},
        {"files = [\"b*/**\"]\n", "p.toml:8: \"b*/**\": a tree is written"},
        {"files = [{ source = \"bin/**\", name = \"x\" }]\n", "p.toml:8: a file with its own name needs"},
        // Listing a file twice in one folder is a mistake, a tree or not.
        {"files = [\"bin/tool.exe\",\n  \"bin/*.exe\"]\n",
         "p.toml:9: \"%PROGRAMFILES%\\A\\tool.exe\" is listed in this folder already (line 8)"},
        {"files = [\"bin/**\", \"bin/lib/*.dll\"]\n[[components.folders.folders]]\nname = \"lib\"\nfiles = "
         "[\"bin/lib/a.dll\"]\n",
         "p.toml:8: \"%PROGRAMFILES%\\A\\lib\\a.dll\" is listed in this folder already (line 11)"},
    };
    for (const auto& c : cases) {
        const auto lines = Mistakes(c.body);
        ASSERT_FALSE(lines.empty()) << c.body;
        // Compares the first line in sorted order, so the expected mistake must come before
        // others.
        EXPECT_EQ(lines[0].find(c.expected), 0u) << lines[0];
    }
}

}  // namespace
}  // namespace harbex::build
