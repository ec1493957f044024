// The smallest PE image with a version resource: one .rsrc section holding
// type 16 / name 1 / language 0x409 and a VS_VERSIONINFO with only its
// fixed part.
#pragma once

#include <cstdint>
#include <string>

namespace harbex::testing {

inline void Put16(std::string& s, std::size_t at, std::uint32_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, std::size_t at, std::uint32_t v) {
    Put16(s, at, v & 0xFFFF);
    Put16(s, at + 2, v >> 16);
}

// Offsets of the parts a test may want to damage.
struct PeLayout {
    static constexpr std::size_t kPe = 0x40, kOptional = 0x58, kSection = 0x58 + 224, kResource = 0x200;
    static constexpr std::size_t kTypeEntry = kResource + 16, kDataEntry = kResource + 0x48;
    static constexpr std::size_t kVersionInfo = kResource + 0x58, kFixed = kVersionInfo + 40;
    static constexpr std::size_t kSize = kFixed + 52;
};

inline std::string MakePeImage(std::uint32_t ms, std::uint32_t ls) {
    using L = PeLayout;
    std::string s(L::kSize, '\0');
    s[0] = 'M';
    s[1] = 'Z';
    Put32(s, 0x3C, L::kPe);
    s.replace(L::kPe, 4, std::string("PE\0\0", 4));
    Put16(s, L::kPe + 4, 0x14C);               // i386
    Put16(s, L::kPe + 6, 1);                   // one section
    Put16(s, L::kPe + 20, 224);                // optional header size
    Put16(s, L::kOptional, 0x10B);             // PE32
    Put32(s, L::kOptional + 92, 16);           // data directories
    Put32(s, L::kOptional + 96 + 16, 0x1000);  // resource directory RVA
    Put32(s, L::kOptional + 96 + 20, L::kSize - L::kResource);
    s.replace(L::kSection, 5, ".rsrc");
    Put32(s, L::kSection + 8, L::kSize - L::kResource);   // virtual size
    Put32(s, L::kSection + 12, 0x1000);                   // virtual address
    Put32(s, L::kSection + 16, L::kSize - L::kResource);  // raw size
    Put32(s, L::kSection + 20, L::kResource);             // raw offset
    // Three directory levels, one id entry each.
    const std::size_t r = L::kResource;
    Put16(s, r + 14, 1);
    Put32(s, r + 16, 16);
    Put32(s, r + 20, 0x80000000u | 0x18);
    Put16(s, r + 0x18 + 14, 1);
    Put32(s, r + 0x18 + 16, 1);
    Put32(s, r + 0x18 + 20, 0x80000000u | 0x30);
    Put16(s, r + 0x30 + 14, 1);
    Put32(s, r + 0x30 + 16, 0x409);
    Put32(s, r + 0x30 + 20, 0x48);
    Put32(s, L::kDataEntry, 0x1000 + 0x58);
    Put32(s, L::kDataEntry + 4, 92);
    // VS_VERSIONINFO: lengths, type, the UTF-16 key, padding, fixed info.
    Put16(s, L::kVersionInfo, 92);
    Put16(s, L::kVersionInfo + 2, 52);
    const std::string key = "VS_VERSION_INFO";
    for (std::size_t i = 0; i < key.size(); ++i) s[L::kVersionInfo + 6 + 2 * i] = key[i];
    Put32(s, L::kFixed, 0xFEEF04BD);
    Put32(s, L::kFixed + 4, 0x10000);
    Put32(s, L::kFixed + 8, ms);
    Put32(s, L::kFixed + 12, ls);
    return s;
}

}  // namespace harbex::testing
