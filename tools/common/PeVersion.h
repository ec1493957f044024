// The fixed file version of a Windows program or library, read from its
// version resource without any Windows call, so that the builder can fill
// the file table on any host.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

namespace harbex::tools {

struct PeFileVersion {
    std::uint32_t ms = 0;  // major << 16 | minor
    std::uint32_t ls = 0;  // release << 16 | build
};

// nullopt for anything that is not a PE image with a well-formed
// VS_FIXEDFILEINFO; damaged images never read outside the bytes.
std::optional<PeFileVersion> ReadPeFileVersion(std::string_view image);
// The same for the first size bytes of a file, read a page at a time.
std::optional<PeFileVersion> ReadPeFileVersion(const std::filesystem::path& path, std::uint64_t size);
std::optional<PeFileVersion> ReadPeFileVersion(std::ifstream& file, std::uint64_t size);

}  // namespace harbex::tools
