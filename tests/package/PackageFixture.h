// Small packages for the reader's tests, made with the writer.
#pragma once

#include <string>

#include "package/writer/PackageWriter.h"
#include "platform/fake/FakePlatform.h"

namespace harbex::package::testing {

inline constexpr const char* kPackagePath = "C:\\Pkg\\setup.dat";

// 75 texts ("text 0" ...), text 50 the volume prompt, a product, one
// stored file (the uninstaller).
inline PackageSpec MinimalSpec() {
    PackageSpec spec;
    for (int i = 0; i < format::kTextCount; ++i) spec.texts.push_back("text " + std::to_string(i));
    spec.texts[format::kTextMissingVolume] = "Insert disk %d";
    spec.info[format::kPublisherName - 1] = "Ulverin";
    spec.info[format::kProductName - 1] = "Harbex Demo";
    spec.info[format::kReleaseDate - 1] = "36000";
    spec.storedFiles.push_back({"UnHarbex.exe", "MZ uninstaller"});
    return spec;
}

// Deterministic bytes that deflate poorly, so stored data spans volumes.
inline std::string Noise(std::size_t size, unsigned seed = 1) {
    std::string out(size, '\0');
    unsigned x = seed * 2654435761u + 1;
    for (char& c : out) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = static_cast<char>(x);
    }
    return out;
}

inline PackageImage Install(const PackageSpec& spec, platform::fake::FakePlatform& fake,
                            const std::string& path = kPackagePath) {
    fake.Files().MakeFolders(path.substr(0, path.rfind('\\')));
    PackageImage image = WritePackage(spec);
    SaveVolumes(image, fake.Files(), path);
    return image;
}

}  // namespace harbex::package::testing

#include "package/reader/FolderTrees.h"

namespace harbex::package::testing {

// Top-level folders expand to "<name>", shared when the name says so.
class TagExpander : public FolderExpander {
public:
    std::pair<std::string, bool> ExpandFolder(const std::string& stored) override {
        asked.push_back(stored);
        return {"<" + stored + ">", stored.find("Shared") != std::string::npos};
    }
    std::vector<std::string> asked;
};

}  // namespace harbex::package::testing
