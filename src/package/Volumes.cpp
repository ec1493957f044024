#include "package/Volumes.h"

#include "package/Format.h"

namespace harbex::package {

std::string VolumePath(const std::string& packagePath, int volume) {
    if (volume <= 1) return packagePath;
    std::string digits = std::to_string(volume);
    while (digits.size() < static_cast<std::size_t>(format::kMinVolumeDigits)) digits.insert(0, "0");
    // The extension is the part from the last dot after the last folder
    // separator; a dot inside a folder name does not count.
    std::size_t folderEnd = packagePath.find_last_of("\\:/");
    std::size_t dot = packagePath.rfind('.');
    bool hasExtension = dot != std::string::npos && (folderEnd == std::string::npos || dot > folderEnd);
    std::string base = hasExtension ? packagePath.substr(0, dot) : packagePath;
    return base + "." + digits;
}

VolumePlace LocatePosition(std::int64_t position, std::int32_t spanSize) {
    if (spanSize <= 0) return {1, position};
    return {static_cast<int>(position / spanSize) + 1, position % spanSize};
}

}  // namespace harbex::package
