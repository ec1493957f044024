// The CRC-32 the file table keeps for each file (zlib's polynomial).
#pragma once

#include <cstdint>
#include <string>

namespace harbex::package {

// The CRC-32 of bytes held in memory (start-up files, small test inputs).
std::uint32_t Crc32Of(const std::string& bytes);

}  // namespace harbex::package
