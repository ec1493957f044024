// Bounds-checked little-endian reads from a byte string: the section
// decoders' one way into a block, so none can read past its end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace harbex::package {

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    std::size_t Position() const { return pos_; }
    std::size_t Left() const { return bytes_.size() - pos_; }
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    bool Has(std::size_t count) const { return Left() >= count; }

    // Each returns false, and consumes nothing, when the bytes are not there.
    bool Byte(std::uint8_t& out) {
        if (!Has(1)) return false;
        out = static_cast<std::uint8_t>(bytes_[pos_++]);
        return true;
    }
    bool U16(std::uint16_t& out) {
        if (!Has(2)) return false;
        out = static_cast<std::uint16_t>(At(0) | (At(1) << 8));
        pos_ += 2;
        return true;
    }
    bool U32(std::uint32_t& out) {
        if (!Has(4)) return false;
        out = std::uint32_t(At(0)) | (std::uint32_t(At(1)) << 8) | (std::uint32_t(At(2)) << 16) |
              (std::uint32_t(At(3)) << 24);
        pos_ += 4;
        return true;
    }
    bool Bytes(std::size_t count, std::string& out) {
        if (!Has(count)) return false;
        out.assign(bytes_.substr(pos_, count));
        pos_ += count;
        return true;
    }
    bool ShortString(std::string& out) {
        if (!Has(1)) return false;
        std::size_t length = At(0);
        if (!Has(1 + length)) return false;
        out.assign(bytes_.substr(pos_ + 1, length));
        pos_ += 1 + length;
        return true;
    }
    // Text up to the next terminator, which is consumed but not returned.
    bool Until(char terminator, std::string& out) {
        std::size_t end = bytes_.find(terminator, pos_);
        if (end == std::string_view::npos) return false;
        out.assign(bytes_.substr(pos_, end - pos_));
        pos_ = end + 1;
        return true;
    }
    std::string_view Rest() const { return bytes_.substr(pos_); }

private:
    unsigned At(std::size_t i) const { return static_cast<unsigned char>(bytes_[pos_ + i]); }
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

}  // namespace harbex::package
