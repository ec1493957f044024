// The writer's helpers around the package itself: the background record's
// bytes and the volumes' way onto a disk.
#include <fstream>

#include "common/Errors.h"
#include "package/ByteWriter.h"
#include "package/Volumes.h"
#include "package/writer/PackageWriter.h"
#include "platform/Platform.h"

namespace harbex::package {
namespace {

// Appends one font as a fixed-width field for the name, then colour, size and style. The length is
// checked first because the name and its length byte must fit that field.
void PutFont(std::string& out, const FontRecord& font) {
    if (font.name.size() > format::kFontNameMax)
        throw EHarbex("The font name \"" + font.name + "\" is longer than 31 characters.");
    std::string name(format::kFontNameField, '\0');
    name[0] = static_cast<char>(font.name.size());
    // Replaces as many zeros as it puts in, so the field keeps its width: "Arial" gives the byte
    // 5, the five letters and zeros to the end.
    name.replace(1, font.name.size(), font.name);
    out += name;
    PutU32(out, font.colour);
    PutByte(out, font.size);
    PutByte(out, font.style);
}

}  // namespace

// The order of these calls is the record's layout. Four colours take 16 bytes, the three flags 3
// and each font 38, which makes 95.
std::string EncodeBackgroundRecord(const BackgroundRecord& r) {
    std::string out;
    PutU32(out, r.topColour);
    PutU32(out, r.bottomColour);
    PutU32(out, r.topShadowColour);
    PutU32(out, r.bottomShadowColour);
    PutByte(out, r.imageTransparent);
    PutByte(out, r.topShadowVisible);
    PutByte(out, r.bottomShadowVisible);
    PutFont(out, r.topFont);
    PutFont(out, r.bottomFont);
    return out;
}

void SaveVolumes(const PackageImage& image, platform::FileSystem& files, const std::string& packagePath) {
    for (std::size_t i = 0; i < image.volumes.size(); ++i) {
        // The vector counts from 0 but volumes from 1, so volumes[0] goes to volume 1's path.
        auto file = files.CreateFile(VolumePath(packagePath, static_cast<int>(i) + 1));
        file->Write(image.volumes[i].data(), image.volumes[i].size());
        file->Close();
    }
}

void SaveVolumesNative(const PackageImage& image, const std::string& packagePath) {
    for (std::size_t i = 0; i < image.volumes.size(); ++i) {
        std::string path = VolumePath(packagePath, static_cast<int>(i) + 1);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(image.volumes[i].data(), static_cast<std::streamsize>(image.volumes[i].size()));
        out.close();
        // Tested after close, which flushes what is still buffered; a failed open or write also
        // still shows here.
        if (!out) throw EHarbex("Cannot write " + path + ".", ErrorKind::InOut);
    }
}

}  // namespace harbex::package
