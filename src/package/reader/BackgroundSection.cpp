/*
 * Decodes fixed-layout records: the background parser checks the size once, reads colours and
 * flags in sequence, then hands two slices at fixed offsets to the font parser, which makes its
 * own size check.
 */
#include "package/reader/BackgroundSection.h"

#include "common/Errors.h"
#include "package/ByteReader.h"
#include "package/Format.h"
#include "package/PackageMessages.h"

namespace harbex::package {

FontRecord ParseFontRecord(std::string_view bytes) {
    FontRecord font;
    if (bytes.size() < format::kFontRecordSize) throw EHarbex(messages::kShortBackground);
    std::size_t length = static_cast<unsigned char>(bytes[0]);
    // The clamp keeps the name inside its field: a length byte of 200 gives a name of 31 bytes.
    if (length > format::kFontNameMax) length = format::kFontNameMax;
    font.name.assign(bytes.substr(1, length));
    // Reading resumes at a fixed offset, not after the name's last byte, so a short name does not
    // shift the colour, size and style.
    ByteReader in(bytes.substr(format::kFontNameField));
    in.U32(font.colour);
    in.Byte(font.size);
    in.Byte(font.style);
    return font;
}

BackgroundRecord ParseBackgroundRecord(std::string_view bytes) {
    if (bytes.size() < format::kBackgroundRecordSize) throw EHarbex(messages::kShortBackground);
    BackgroundRecord r;
    ByteReader in(bytes);
    std::uint8_t b = 0;
    in.U32(r.topColour);
    in.U32(r.bottomColour);
    in.U32(r.topShadowColour);
    in.U32(r.bottomShadowColour);
    // Any nonzero byte counts as true.
    in.Byte(b), r.imageTransparent = b != 0;
    in.Byte(b), r.topShadowVisible = b != 0;
    in.Byte(b), r.bottomShadowVisible = b != 0;
    r.topFont = ParseFontRecord(bytes.substr(format::kBackgroundTopFont, format::kFontRecordSize));
    r.bottomFont = ParseFontRecord(bytes.substr(format::kBackgroundBottomFont, format::kFontRecordSize));
    return r;
}

}  // namespace harbex::package
