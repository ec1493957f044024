// The registry data as a list of entries, walked the way the registry phase
// walks it, for the inspector.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace harbex::info {

struct RegistryEntry {
    enum class Type { Text, Number, Binary, Record, WholeKey } type = Type::Text;
    std::string key;                  // root as spelled, then "\" and each subkey
    std::optional<std::string> name;  // the current value name; none for a whole key
    std::string text;                 // Text: unexpanded; Binary: the bytes
    std::uint32_t number = 0;
};

struct RegistryListing {
    std::vector<RegistryEntry> entries;
    bool truncated = false;  // the data ended inside an item
};

// Every root is listed, whatever its name; the walk never reads past the
// end of the data.
RegistryListing ListRegistry(const std::string& data);

}  // namespace harbex::info
