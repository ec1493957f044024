/*
 * Reads the machine's own files through the platform interfaces, using standard streams. Query
 * looks a path up without opening it, while OpenRead hands the caller an owned stream object whose
 * constructor has already measured the file. A file that cannot be opened throws EHarbex; a failed
 * lookup gives an empty optional instead.
 */
#include "NativeFiles.h"

#include <filesystem>
#include <fstream>

#include "common/Errors.h"

namespace harbex::bench {
namespace {

class NativeInput : public platform::InputFile {
public:
    explicit NativeInput(const std::string& path) : in_(path, std::ios::binary) {
        if (!in_) throw EHarbex("Cannot open file " + path, ErrorKind::InOut);
        // The size is taken once, by seeking to the end; the rewind makes the first Read start at
        // byte 0.
        in_.seekg(0, std::ios::end);
        size_ = static_cast<std::uint64_t>(in_.tellg());
        in_.seekg(0);
    }
    std::size_t Read(void* buffer, std::size_t count) override {
        in_.read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
        std::size_t got = static_cast<std::size_t>(in_.gcount());
        // A short read sets the end and fail bits, and until they are cleared a later Read would
        // deliver nothing.
        if (got < count) in_.clear();
        return got;
    }
    void Seek(std::uint64_t position) override { in_.seekg(static_cast<std::streamoff>(position)); }
    std::uint64_t Size() override { return size_; }

private:
    std::ifstream in_;
    std::uint64_t size_ = 0;
};

}  // namespace

std::optional<platform::FileInfo> NativeFiles::Query(const std::string& path) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return std::nullopt;
    platform::FileInfo info;
    info.directory = std::filesystem::is_directory(status);
    if (!info.directory) info.size = std::filesystem::file_size(path, ec);
    return info;
}

std::unique_ptr<platform::InputFile> NativeFiles::OpenRead(const std::string& path) {
    return std::make_unique<NativeInput>(path);
}

std::unique_ptr<platform::OutputFile> NativeFiles::CreateFile(const std::string& path) {
    throw EHarbex("The benchmark writes no files through the platform: " + path, ErrorKind::InOut);
}

}  // namespace harbex::bench
