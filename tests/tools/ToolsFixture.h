// A scratch folder per test, and small helpers to fill it.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace harbex::testing {

// Gives each test an empty folder of its own under the system's temporary folder, with helpers to
// write and read whole files byte for byte. A derived SetUp must call this one before it uses
// Write or Dir.
class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() / "harbex-tools-test" /
               (std::string(info->test_suite_name()) + "." + info->name());
        // Clears what an earlier failed run left behind.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // After a failure the folder stays for inspection.
        if (!HasFailure()) std::filesystem::remove_all(dir_);
    }

    std::filesystem::path Write(const std::string& relative, const std::string& content) const {
        const auto path = dir_ / relative;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps line ends as given, so sizes match on Windows too.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    const std::filesystem::path& Dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

}  // namespace harbex::testing
