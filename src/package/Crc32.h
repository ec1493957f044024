// The CRC-32 the file table keeps for each file (ISO 3309 / IEEE 802.3, the
// one zlib computes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace harbex::package {

// The CRC-32 of bytes that come in pieces: fed each piece in order, it holds
// the CRC-32 of all of them together.
class Crc32 {
public:
    void Update(const void* data, std::size_t size);
    std::uint32_t Value() const { return value_; }

private:
    std::uint32_t value_ = 0;
};

// The CRC-32 of bytes held in memory (start-up files, small test inputs).
std::uint32_t Crc32Of(const std::string& bytes);

}  // namespace harbex::package
