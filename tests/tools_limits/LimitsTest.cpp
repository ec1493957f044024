// Packages made to exhaust the inspector: what a small file can make it
// allocate or write must stay in proportion to what the file can
// legitimately hold, and a full disk must leave no part of a file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SmallPackageFixture.h"

namespace harbex::testing {
namespace {

namespace fs = std::filesystem;

struct ChildResult {
    int exitCode = -1;
    long maxResidentKb = 0;
};

// The program with these arguments; fileSizeLimit > 0 caps what it may write.
ChildResult RunTool(const char* program, const std::vector<std::string>& args, rlim_t fileSizeLimit = 0) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (fileSizeLimit) {
            struct rlimit limit {
                fileSizeLimit, fileSizeLimit
            };
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the program
        }
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execv(program, argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), usage.ru_maxrss};
}

ChildResult RunInfo(const std::vector<std::string>& args, rlim_t fileSizeLimit = 0) {
    return RunTool(HARBEX_INFO_PROGRAM, args, fileSizeLimit);
}

std::uintmax_t BytesBelow(const fs::path& dir) {
    std::uintmax_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) total += entry.file_size();
    return total;
}

// Overwrites rows of a raw column of the file table, found by its values.
void PatchColumn(std::string& volume, const std::vector<std::uint32_t>& column,
                 const std::vector<std::pair<std::size_t, std::uint32_t>>& rows) {
    std::string pattern;
    for (std::uint32_t v : column)
        for (int b = 0; b < 4; ++b) pattern += char((v >> (8 * b)) & 0xFF);
    const std::size_t at = volume.find(pattern);
    ASSERT_NE(at, std::string::npos) << "column not found";
    ASSERT_EQ(volume.find(pattern, at + 1), std::string::npos) << "column found twice";
    for (const auto& [row, value] : rows)
        for (int b = 0; b < 4; ++b) volume[at + 4 * row + b] = char((value >> (8 * b)) & 0xFF);
}

class LimitsTest : public ScratchTest {};

// 65 MB of line breaks in the file table's names: a small block that would
// make 65 million names.
TEST_F(LimitsTest, ANameBombIsDamageNotMemory) {
    auto spec = SmallSpec();
    auto image = package::WritePackage(spec);
    // The names block as written, replaced by one of the same place.
    const std::string names = package::EncodeBlock("a.txt\r\nb.txt\r\nUnHarbex.exe");
    std::string& volume = image.volumes[0];
    const std::size_t at = volume.find(names);
    ASSERT_NE(at, std::string::npos);
    volume.replace(at, names.size(), package::EncodeBlock(std::string(65'000'000, '\n')));
    const auto path = Dir() / "names.pkg";
    SavePackage(image, path);
    ASSERT_LT(fs::file_size(path), 200'000u);
    for (const char* command : {"list", "test"}) {
        SCOPED_TRACE(command);
        const ChildResult result = RunInfo({command, path.string()});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_LT(result.maxResidentKb, 256 * 1024);
    }
}

// 21 entries share one stored stream of 100 MB, each claiming 10 bytes.
TEST_F(LimitsTest, EntriesSharingAStreamGetWhatTheTableSays) {
    auto spec = SmallSpec();
    std::vector<package::ContentEntry> entries;
    spec.storedFiles.clear();
    spec.storedFiles.push_back({"big.bin", std::string(100'000'000, '\0'), kInputDos});
    for (int i = 1; i <= 20; ++i)
        spec.storedFiles.push_back({"f" + std::to_string(i) + ".bin", "0123456789", kInputDos});
    spec.storedFiles.push_back({"UnHarbex.exe", "uninstaller", kInputDos});
    for (std::uint16_t i = 1; i <= 21; ++i)
        entries.emplace_back(std::in_place_type<package::ContentFile>, package::ContentFile{i, 0});
    spec.components[0].root.subfolders[0].SetContent(package::EncodeFolderContent(entries));
    spec.fileTypes.clear();
    auto image = package::WritePackage(spec);
    std::vector<std::uint32_t> offsets{std::uint32_t(-1)}, sizes{8};  // the start-up file first
    for (auto offset : image.storedOffsets) offsets.push_back(std::uint32_t(offset));
    for (const auto& file : spec.storedFiles) sizes.push_back(std::uint32_t(file.content.size()));
    PatchColumn(image.volumes[0], sizes, {{1, 10}});
    std::vector<std::pair<std::size_t, std::uint32_t>> shared;
    for (std::size_t row = 2; row <= 21; ++row) shared.emplace_back(row, offsets[1]);
    PatchColumn(image.volumes[0], offsets, shared);
    const auto path = Dir() / "shared.pkg";
    SavePackage(image, path);
    ASSERT_LT(fs::file_size(path), 400'000u);

    const fs::path out = Dir() / "out";
    fs::create_directories(out);
    const ChildResult extract = RunInfo({"extract", path.string(), "-d", out.string()});
    EXPECT_EQ(extract.exitCode, 2);
    EXPECT_LT(BytesBelow(out), 1'000'000u);
    const ChildResult test = RunInfo({"test", path.string()});
    EXPECT_EQ(test.exitCode, 2);
    EXPECT_LT(test.maxResidentKb, 256 * 1024);
}

// A write that fails (here at the file size limit, as at a full disk)
// leaves no part of the file.
TEST_F(LimitsTest, AFileThatCannotBeWrittenWholeIsRemoved) {
    auto spec = SmallSpec();
    spec.storedFiles[0].content = Noise(200'000);
    const auto path = Dir() / "small.pkg";
    SavePackage(package::WritePackage(spec), path);
    const fs::path out = Dir() / "out";
    fs::create_directories(out);
    const ChildResult result = RunInfo({"extract", path.string(), "-d", out.string()}, 100'000);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_FALSE(fs::exists(out / "%APPFOLDER%" / "a.txt") || fs::exists(out / "APPFOLDER" / "a.txt"));
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file()) continue;
        EXPECT_NE(entry.path().filename(), "a.txt") << "a part of a.txt was left";
    }
}

// An input of 3 GB (sparse: it costs no disk) is refused by its size,
// before any of it is read.
TEST_F(LimitsTest, AnInputTooLargeForAPackageIsRefusedUnread) {
    const fs::path big = Dir() / "files" / "big.bin";
    fs::create_directories(big.parent_path());
    { std::ofstream(big, std::ios::binary).put('x'); }
    fs::resize_file(big, 3ull << 30);
    Write("big.toml",
          "[product]\nname = \"P\"\nrelease_date = 2024-01-02\n[folders]\napp = \"%PROGRAMFILES%\\\\P\"\n"
          "[[components]]\nname = \"C\"\n[[components.folders]]\npath = \"%APPFOLDER%\"\n"
          "files = [\"files/big.bin\"]\n");
    const ChildResult result =
        RunTool(HARBEX_BUILD_PROGRAM, {(Dir() / "big.toml").string(), "-o", (Dir() / "big.pkg").string(), "-q"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_LT(result.maxResidentKb, 64 * 1024);
    EXPECT_FALSE(fs::exists(Dir() / "big.pkg"));
}

// A stored file far larger than the memory the builder and the inspector
// may take: both stream it, whatever the number of compressing threads.
TEST_F(LimitsTest, ALargeInputIsStreamedInBoundedMemory) {
    const fs::path big = Dir() / "files" / "big.bin";
    fs::create_directories(big.parent_path());
    { std::ofstream(big, std::ios::binary).put('x'); }
    fs::resize_file(big, 320ull << 20);  // sparse: zeros, quick to compress
    for (int i = 0; i < 200; ++i)
        Write("files/small" + std::to_string(i) + ".txt", std::string(5000 + i, 'a' + i % 26));
    Write("UnHarbex.exe", "uninstaller");
    Write("big.toml",
          "[package]\nlevel = 1\n[product]\nname = \"P\"\nrelease_date = 2024-01-02\n[folders]\n"
          "app = \"%PROGRAMFILES%\\\\P\"\n[[components]]\nname = \"C\"\n[[components.folders]]\n"
          "path = \"%APPFOLDER%\"\nfiles = [\"files/*\"]\n");
    for (const char* threads : {"1", "4"}) {
        SCOPED_TRACE(threads);
        const fs::path package = Dir() / "big.pkg";
        const ChildResult build =
            RunTool(HARBEX_BUILD_PROGRAM, {(Dir() / "big.toml").string(), "-o", package.string(), "-q", "-j", threads,
                                           "--uninstaller", (Dir() / "UnHarbex.exe").string()});
        ASSERT_EQ(build.exitCode, 0);
        EXPECT_LT(build.maxResidentKb, 64 * 1024);
        const ChildResult test = RunInfo({"test", package.string()});
        EXPECT_EQ(test.exitCode, 0);
        EXPECT_LT(test.maxResidentKb, 64 * 1024);
    }
}

}  // namespace
}  // namespace harbex::testing
