#include "ui/PictureHeader.h"

#include <cstdint>
#include <cstdlib>

namespace harbex::ui {
namespace {

std::uint32_t U16(const std::string& b, std::size_t at) {
    return std::uint8_t(b[at]) | (std::uint32_t(std::uint8_t(b[at + 1])) << 8);
}

std::int32_t I32(const std::string& b, std::size_t at) {
    return static_cast<std::int32_t>(U16(b, at) | (U16(b, at + 2) << 16));
}

}  // namespace

std::optional<PictureHeader> ReadPictureHeader(const std::string& bytes) {
    // ICONDIR (reserved 0, type 1, count) and the first ICONDIRENTRY, whose
    // width and height bytes mean 256 when they are 0.
    if (bytes.size() >= 6 + 16 && U16(bytes, 0) == 0 && U16(bytes, 2) == 1 && U16(bytes, 4) > 0) {
        int width = std::uint8_t(bytes[6]);
        int height = std::uint8_t(bytes[7]);
        return PictureHeader{TPicture::Kind::Icon, width ? width : 256, height ? height : 256};
    }
    // BITMAPFILEHEADER, then the info header's size, width and height (a
    // negative height is a top-down bitmap).
    if (bytes.size() >= 14 + 12 && bytes[0] == 'B' && bytes[1] == 'M') {
        std::int32_t infoSize = I32(bytes, 14);
        if (infoSize == 12) {  // the old core header: 16-bit width and height
            return PictureHeader{TPicture::Kind::Bitmap, int(U16(bytes, 18)), int(U16(bytes, 20))};
        }
        if (infoSize >= 40 && bytes.size() >= 14 + 12) {
            std::int32_t width = I32(bytes, 18);
            std::int32_t height = I32(bytes, 22);
            if (width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
            return PictureHeader{TPicture::Kind::Bitmap, width, height < 0 ? -height : height};
        }
    }
    return std::nullopt;
}

std::string PictureLoadError(const std::string& path) { return "The picture file \"" + path + "\" cannot be loaded."; }

}  // namespace harbex::ui
