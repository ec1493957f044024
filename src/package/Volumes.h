// Where a package position lives when the package is split into volumes.
#pragma once

#include <cstdint>
#include <string>

namespace harbex::package {

// The file of volume n (1-based): the package path itself for volume 1,
// otherwise its extension replaced by "." and n in at least three digits
// (".002", ".1000"), or appended when the name has none.
std::string VolumePath(const std::string& packagePath, int volume);

struct VolumePlace {
    int volume = 1;           // 1-based
    std::int64_t offset = 0;  // inside that volume's file
};

// spanSize <= 0 is a single file: the position is the offset in it.
// Positions are never negative here; callers refuse them first.
VolumePlace LocatePosition(std::int64_t position, std::int32_t spanSize);

}  // namespace harbex::package
