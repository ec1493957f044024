// A folder's Content: its files, shortcuts and internet shortcuts as the
// package encodes them (see Format.h). Decoded by the components page and
// the installation run, encoded by the builder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "package/PackageData.h"

namespace harbex::package {

struct ContentFile {
    std::uint16_t fileIndex = 0;
    std::uint8_t mode = 0;  // overwrite mode 0..3
    bool permanent = false;
    bool registerFile = false;
};

struct ContentShortcut {
    std::uint16_t targetIndex = 0;
    std::string name;  // empty = the target's file name
    std::string description;
    std::string arguments;
    std::uint8_t iconIndex = 0;  // 0..15
    std::uint16_t iconFileIndex = kNoFileIndex;
};

struct ContentInternetShortcut {
    std::string url;
    std::string name;
    std::uint8_t iconIndex = 0;  // 0..15
    std::uint16_t iconFileIndex = kNoFileIndex;
};

using ContentEntry = std::variant<ContentFile, ContentShortcut, ContentInternetShortcut>;

struct DecodedContent {
    std::vector<ContentEntry> entries;
    // The content ended inside an entry; that entry and anything after it
    // were dropped.
    bool truncated = false;
};

// Reads entries from the first byte to the end; a tag of no known kind is
// skipped alone. Never reads past the end of content.
DecodedContent DecodeFolderContent(std::string_view content);

// The inverse. Throws EHarbex when a text is longer than a short string
// can hold (255 bytes) or an icon index does not fit in four bits.
std::string EncodeContentEntry(const ContentEntry& entry);
std::string EncodeFolderContent(const std::vector<ContentEntry>& entries);

}  // namespace harbex::package
