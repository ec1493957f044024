/*
 * Turns a folder's content string into typed entries and back. Decoding reads a tag byte, picks
 * the kind from its high four bits and lets the matching reader take the remaining fields;
 * encoding writes the same fields in the same order, so a change to one side needs the same change
 * on the other. Content that ends too early is reported through a flag, while values that do not
 * fit the format make the encoder throw.
 */
#include "package/FolderContent.h"

#include "common/Errors.h"
#include "package/ByteReader.h"
#include "package/ByteWriter.h"
#include "package/Format.h"

namespace harbex::package {
namespace {

// The tag is already consumed and its low bits hold the options, so just the index is left to
// read: tag 0x8D gives mode 1 with permanent and registerFile set.
bool ReadFile(ByteReader& in, std::uint8_t tag, ContentFile& file) {
    file.mode = tag & format::kFileModeMask;
    file.permanent = (tag & format::kFilePermanent) != 0;
    file.registerFile = (tag & format::kFileRegister) != 0;
    return in.U16(file.fileIndex);
}

bool ReadShortcut(ByteReader& in, ContentShortcut& link) {
    std::uint8_t icon = 0;
    // The fields are read in storage order and the chain stops at the first one that runs out, so
    // these calls cannot be reordered.
    if (!in.U16(link.targetIndex) || !in.ShortString(link.name) || !in.ShortString(link.description) ||
        !in.ShortString(link.arguments) || !in.Byte(icon) || !in.U16(link.iconFileIndex))
        return false;
    link.iconIndex = icon & format::kIconIndexMask;
    return true;
}

bool ReadInternetShortcut(ByteReader& in, ContentInternetShortcut& link) {
    std::uint8_t icon = 0;
    if (!in.ShortString(link.url) || !in.ShortString(link.name) || !in.Byte(icon) || !in.U16(link.iconFileIndex))
        return false;
    link.iconIndex = icon & format::kIconIndexMask;
    return true;
}

// The length has one byte; without the check, 256 would be stored as 0 and the text would be read
// back as further fields.
void PutShort(std::string& out, const std::string& text) {
    if (text.size() > 255)
        throw EHarbex("The text \"" + text.substr(0, 40) +
                      "...\" is longer than the 255 characters a folder entry can hold.");
    PutByte(out, static_cast<std::uint8_t>(text.size()));
    out += text;
}

void CheckIconIndex(std::uint8_t index) {
    if (index > format::kIconIndexMask) throw EHarbex("An icon index must lie between 0 and 15.");
}

}  // namespace

DecodedContent DecodeFolderContent(std::string_view content) {
    DecodedContent result;
    ByteReader in(content);
    std::uint8_t tag = 0;
    // Running out of bytes here, between two entries, is the normal end and leaves truncated
    // false.
    while (in.Byte(tag)) {
        bool whole = true;
        switch (tag & format::kTagKindMask) {
            case format::kTagFile: {
                ContentFile file;
                // An entry is added only once all its fields were read, so the caller gets no
                // half-filled one.
                if ((whole = ReadFile(in, tag, file))) result.entries.emplace_back(file);
                break;
            }
            case format::kTagShortcut: {
                ContentShortcut link;
                if ((whole = ReadShortcut(in, link))) result.entries.emplace_back(std::move(link));
                break;
            }
            case format::kTagInternetShortcut: {
                ContentInternetShortcut link;
                if ((whole = ReadInternetShortcut(in, link))) result.entries.emplace_back(std::move(link));
                break;
            }
            default: break;  // an unknown tag is the tag byte alone
        }
        if (!whole) {
            result.truncated = true;
            break;
        }
    }
    return result;
}

std::string EncodeContentEntry(const ContentEntry& entry) {
    std::string out;
    if (auto* file = std::get_if<ContentFile>(&entry)) {
        // A mode of 4 would otherwise set the permanent bit. Mode 2 with permanent and index 5
        // gives the bytes 86 05 00.
        if (file->mode > format::kFileModeMask) throw EHarbex("An overwrite mode must lie between 0 and 3.");
        std::uint8_t tag = format::kTagFile | file->mode | (file->permanent ? format::kFilePermanent : 0) |
                           (file->registerFile ? format::kFileRegister : 0);
        PutByte(out, tag);
        PutU16(out, file->fileIndex);
    } else if (auto* link = std::get_if<ContentShortcut>(&entry)) {
        CheckIconIndex(link->iconIndex);
        PutByte(out, format::kTagShortcut);
        PutU16(out, link->targetIndex);
        PutShort(out, link->name);
        PutShort(out, link->description);
        PutShort(out, link->arguments);
        PutByte(out, link->iconIndex);
        PutU16(out, link->iconFileIndex);
    } else {
        const auto& url = std::get<ContentInternetShortcut>(entry);
        CheckIconIndex(url.iconIndex);
        PutByte(out, format::kTagInternetShortcut);
        PutShort(out, url.url);
        PutShort(out, url.name);
        PutByte(out, url.iconIndex);
        PutU16(out, url.iconFileIndex);
    }
    return out;
}

// Entries follow each other without count or separator, so an empty list gives an empty string,
// which decodes to no entries.
std::string EncodeFolderContent(const std::vector<ContentEntry>& entries) {
    std::string out;
    for (const auto& entry : entries) out += EncodeContentEntry(entry);
    return out;
}

}  // namespace harbex::package
