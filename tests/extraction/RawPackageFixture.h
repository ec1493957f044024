// Small packages for the extraction tests: a header pointing straight at the
// given pieces (blocks, stored data), so the reader's next read is the first
// piece, or a whole package from the package writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "package/PackageData.h"
#include "package/reader/PackageReader.h"
#include "package/writer/PackageWriter.h"

namespace harbex::package::testing {

inline std::string Int32(std::int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

struct RawPackage {
    std::string bytes;
    std::vector<std::int32_t> offsets;  // where each piece starts
};

// 144 bytes of stub, the header pointer, SpanSize 0, then the pieces.
inline RawPackage MakeRawPackage(const std::vector<std::string>& pieces) {
    RawPackage p;
    p.bytes.assign(144, '\0');
    p.bytes += Int32(148) + Int32(0);
    for (const auto& piece : pieces) {
        p.offsets.push_back(static_cast<std::int32_t>(p.bytes.size()));
        p.bytes += piece;
    }
    return p;
}

// The file table of a package whose stored files start at offsets; the
// start-up files come first with the marker -1.
inline FileTable MakeFileTable(std::size_t startupCount, const std::vector<std::int32_t>& offsets, std::uint32_t dos) {
    FileTable t;
    auto add = [&](std::int32_t offset) {
        t.Names.push_back("file" + std::to_string(t.Names.size()));
        t.StoredOffset.push_back(offset);
        t.DosDateTime.push_back(dos);
        t.VersionLs.push_back(kNoVersion);
        t.VersionMs.push_back(0);
        t.Size.push_back(0);
        t.Crc32.push_back(0);
    };
    for (std::size_t i = 0; i < startupCount; ++i) add(-1);
    for (auto offset : offsets) add(offset);
    return t;
}

inline constexpr const char* kPackagePath = "C:\\PKG\\SETUP.DAT";

}  // namespace harbex::package::testing
