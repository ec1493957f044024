// The section decoders that work on one inflated block.
#include <stdexcept>
#include <string>
#include <variant>

#include "Harnesses.h"
#include "common/Errors.h"
#include "package/FolderContent.h"
#include "package/Format.h"
#include "package/reader/BackgroundSection.h"
#include "package/reader/ComponentRecord.h"
#include "package/reader/FileTypesSection.h"
#include "package/reader/InfoRecord.h"
#include "package/reader/TextTable.h"

namespace harbex::fuzz {
namespace {

// The alternative is compared first, because std::get throws when the second entry holds a
// different one. What is neither a file nor a shortcut is then read as an internet shortcut.
bool Same(const package::ContentEntry& a, const package::ContentEntry& b) {
    if (a.index() != b.index()) return false;
    if (auto* f = std::get_if<package::ContentFile>(&a)) {
        auto& g = std::get<package::ContentFile>(b);
        return f->fileIndex == g.fileIndex && f->mode == g.mode && f->permanent == g.permanent &&
               f->registerFile == g.registerFile;
    }
    if (auto* s = std::get_if<package::ContentShortcut>(&a)) {
        auto& t = std::get<package::ContentShortcut>(b);
        return s->targetIndex == t.targetIndex && s->name == t.name && s->description == t.description &&
               s->arguments == t.arguments && s->iconIndex == t.iconIndex && s->iconFileIndex == t.iconFileIndex;
    }
    auto& u = std::get<package::ContentInternetShortcut>(a);
    auto& v = std::get<package::ContentInternetShortcut>(b);
    return u.url == v.url && u.name == v.name && u.iconIndex == v.iconIndex && u.iconFileIndex == v.iconFileIndex;
}

}  // namespace

// The input's own bytes are not compared with the encoder's output, only the entries of the two
// decodings. An input with several spellings for the same entries therefore passes.
void DecodeContent(std::string_view input) {
    package::DecodedContent decoded = package::DecodeFolderContent(input);
    // Everything the decoder hands out fits the format, so the builder's
    // encoder must take it back unchanged.
    package::DecodedContent again = package::DecodeFolderContent(package::EncodeFolderContent(decoded.entries));
    // A first decoding that was cut short is accepted, while a truncated second one means the
    // encoder wrote something incomplete. Equal sizes also let the loop below index both lists
    // with the same i.
    if (again.truncated || again.entries.size() != decoded.entries.size())
        throw std::logic_error("folder content does not survive encoding");
    for (std::size_t i = 0; i < decoded.entries.size(); ++i)
        if (!Same(decoded.entries[i], again.entries[i]))
            throw std::logic_error("folder content entry changed by encoding");
}

// DisplayText runs only to exercise it on each decoded type; its result is dropped.
void ParseFileTypesBlock(std::string_view input) {
    for (const package::TFileType& type : package::ParseFileTypes(input)) type.DisplayText();
}

// The first byte selects the parser and the rest is its record, so a one-byte input tests an empty
// record. For example, 0x06 gives 6 % 4 = 2, the text table. The cast matters where char is
// signed: 0xFF would be -1 and match no case, but as 255 it selects case 3.
void ParseRecord(std::string_view input) {
    if (input.empty()) return;
    const std::string_view bytes = input.substr(1);
    switch (static_cast<std::uint8_t>(input[0]) % 4) {
        case 0: {
            package::Component c = package::ParseComponent(bytes, 0);
            if (c.Name.size() > 255 || c.Dependencies.size() > 255) throw std::logic_error("component overrun");
            break;
        }
        case 1: {
            package::BackgroundRecord r = package::ParseBackgroundRecord(bytes);
            if (r.topFont.name.size() > package::format::kFontNameMax ||
                r.bottomFont.name.size() > package::format::kFontNameMax)
                throw std::logic_error("font name overrun");
            break;
        }
        case 2: {
            package::TextTable table = package::TextTable::FromBlock(bytes);
            // The range runs one index past either end: with three texts, n goes from -1 to 3.
            for (int n = -1; n <= table.Count(); ++n) {
                try {
                    table.GetText(n);
                } catch (const EHarbex&) {
                    // Only -1 and Count() may be refused; an EHarbex for an index inside the table
                    // is passed on as a failure.
                    if (n >= 0 && n < table.Count()) throw;
                }
            }
            break;
        }
        case 3: {
            package::InfoRecord info{std::string(bytes)};
            // The session reads fields until the product's last one; any
            // further call must stay at the record's end.
            for (int i = 0; i < package::format::kInfoFieldCount + 3; ++i) {
                // The cursor may stand still but not move back, and it may equal the record's
                // size, which is the position just past the last byte.
                int before = info.InfoCursor();
                info.NextInfoField();
                if (info.InfoCursor() < before || info.InfoCursor() > static_cast<int>(bytes.size()))
                    throw std::logic_error("information cursor out of the record");
            }
            info.Field(package::format::kInfoFieldCount);
            info.IdentityFlags();
            break;
        }
    }
}

}  // namespace harbex::fuzz
