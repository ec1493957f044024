// Every fuzz target's seeds and every input a fuzzer found a fault with,
// replayed through the targets' own harnesses. A seed is well formed and
// must be read to its end; a finding may be refused, but only with EHarbex.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "harness/Harnesses.h"

// A decoder that trusts a length field from the input before checking it
// against the data allocates for it. No single allocation of these
// harnesses needs more than a few megabytes, so a far larger one fails the
// test here as it would exhaust the fuzzer's memory limit.
namespace {
constexpr std::size_t kLargestAllocation = std::size_t(256) << 20;
}

void* operator new(std::size_t size) {
    if (size > kLargestAllocation) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace harbex::fuzz {
namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    void (*harness)(std::string_view);
};

const Target kTargets[] = {
    {"package", ReadWholePackage},     {"folder_content", DecodeContent},   {"file_types", ParseFileTypesBlock},
    {"records", ParseRecord},          {"folder_texts", ExpandFolderTexts}, {"registry_data", WalkRegistryData},
    {"previous_log", ReadPreviousLog}, {"project", ParseProjectText},       {"uninstall_log", ReadUninstallLog},
    {"inflate", InflateRaw},
};

void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FuzzInputs : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzInputs, SeedsAreReadWhole) {
    const auto seeds = FilesIn(fs::path(HARBEX_FUZZ_SEEDS) / GetParam().name);
    ASSERT_FALSE(seeds.empty()) << "no seeds for " << GetParam().name;
    for (const auto& seed : seeds) {
        SCOPED_TRACE(seed.string());
        try {
            GetParam().harness(Bytes(seed));
        } catch (const EHarbex& e) {
            ADD_FAILURE() << "seed refused: " << e.Message();
        }
    }
}

TEST_P(FuzzInputs, FindingsAreRefusedCleanly) {
#ifndef NDEBUG
    // The TOML library checks its own invariants with assert, and some
    // malformed table headers break one of them: a debug build aborts where
    // the builder as shipped (built without assert) reports a parse error.
    if (std::string_view(GetParam().name) == "project") GTEST_SKIP() << "the TOML library asserts in debug builds";
#endif
    for (const auto& finding : FilesIn(fs::path(HARBEX_FUZZ_FINDINGS) / GetParam().name)) {
        SCOPED_TRACE(finding.string());
        try {
            GetParam().harness(Bytes(finding));
        } catch (const EHarbex&) {
            // a refusal is what the decoders promise for bad input
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace harbex::fuzz
