#include "package/reader/FileTypesSection.h"

#include <array>

#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "package/ByteReader.h"
#include "package/Format.h"
#include "package/PackageMessages.h"

namespace harbex::package {
namespace {

const std::array<unsigned char, 256>& LowerTable() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        const unsigned char* upper = AnsiUpperTable();
        for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
        for (int c = 255; c >= 0; --c)
            if (upper[c] != c) t[upper[c]] = static_cast<unsigned char>(c);
        return t;
    }();
    return table;
}

[[noreturn]] void Short() { throw EHarbex(messages::kShortFileType); }

}  // namespace

std::string AnsiLowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(LowerTable()[static_cast<unsigned char>(c)]);
    return out;
}

std::vector<TFileType> ParseFileTypes(std::string_view block) {
    const char end = static_cast<char>(format::kFieldEnd);
    std::vector<TFileType> types;
    ByteReader in(block);
    while (!in.AtEnd()) {
        TFileType type;
        std::uint8_t reg = 0, actions = 0;
        if (!in.Byte(reg) || !in.Until(end, type.Description) || !in.Until(end, type.Extension) ||
            !in.U16(type.IconFileIndex) || !in.Byte(type.IconIndex) || !in.Byte(actions))
            Short();
        type.Register = reg != 0;
        for (int i = 0; i < actions; ++i) {
            auto action = std::make_unique<TFileTypeAction>();
            if (!in.Until(end, action->Verb) || !in.U16(action->ProgramFileIndex) || !in.Until(end, action->Arguments))
                Short();
            std::string key = AnsiLowerCase(action->Verb);
            type.Actions.emplace_back(std::move(key), std::move(action));
        }
        types.push_back(std::move(type));
    }
    return types;
}

std::string TFileType::DisplayText() const {
    std::string text = Extension + " -> " + Description;
    if (Actions.empty()) return text;
    text += " (";
    for (std::size_t i = 0; i < Actions.size(); ++i) {
        if (i) text += ", ";
        text += Actions[i].first;
    }
    return text + ")";
}

}  // namespace harbex::package
