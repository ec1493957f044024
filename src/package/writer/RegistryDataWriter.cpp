/*
 * Appends tagged items to one byte string, so the order of the calls is the order of the data. The
 * depth counter ties the calls together: a root sets it to 1, each subkey adds one and each end
 * takes one off. Value names and their data leave it alone. Every call that adds an item returns
 * the writer, so that calls can be chained.
 */
#include "package/writer/RegistryDataWriter.h"

#include "common/Errors.h"
#include "package/ByteWriter.h"
#include "package/Format.h"

namespace harbex::package {

void RegistryDataWriter::CheckName(const std::string& name) {
    // A zero byte would end the name early and shift every item after it.
    if (name.find('\0') != std::string::npos) throw EHarbex("A registry name or text may not contain a zero byte.");
}

RegistryDataWriter& RegistryDataWriter::Root(const std::string& name) {
    while (depth_ > 0) End();
    // Unlike a subkey's name, this one is written without a closing zero. The cast keeps bytes
    // from 128 up from counting as negative where char is signed.
    for (char c : name) {
        auto b = static_cast<unsigned char>(c);
        if (b < 32 || b == 255)
            throw EHarbex("The registry root name \"" + name + "\" holds a character it may not hold.");
    }
    PutByte(data_, format::kRegRootLead);
    data_ += name;
    depth_ = 1;
    return *this;
}

RegistryDataWriter& RegistryDataWriter::Subkey(const std::string& name) {
    if (depth_ == 0) throw EHarbex("A registry key must lie below a root.");
    CheckName(name);
    PutByte(data_, format::kRegSubkey);
    data_ += name;
    data_ += '\0';
    ++depth_;
    return *this;
}

// With nothing open it writes no byte, so a surplus call does no harm to the nesting.
RegistryDataWriter& RegistryDataWriter::End() {
    if (depth_ == 0) return *this;
    PutByte(data_, format::kRegEnd);
    --depth_;
    return *this;
}

RegistryDataWriter& RegistryDataWriter::ValueName(const std::string& name) {
    CheckName(name);
    PutByte(data_, format::kRegValueName);
    data_ += name;
    data_ += '\0';
    return *this;
}

RegistryDataWriter& RegistryDataWriter::RecordOnly() {
    PutByte(data_, format::kRegRecordOnly);
    return *this;
}

RegistryDataWriter& RegistryDataWriter::Text(const std::string& text) {
    CheckName(text);
    PutByte(data_, format::kRegText);
    data_ += text;
    data_ += '\0';
    return *this;
}

RegistryDataWriter& RegistryDataWriter::Number(std::uint32_t value) {
    PutByte(data_, format::kRegNumber);
    PutU32(data_, value);
    return *this;
}

// The length goes first, so the bytes may contain zeros and need no name check.
RegistryDataWriter& RegistryDataWriter::Binary(const std::string& bytes) {
    PutByte(data_, format::kRegBinary);
    PutU32(data_, static_cast<std::uint32_t>(bytes.size()));
    data_ += bytes;
    return *this;
}

RegistryDataWriter& RegistryDataWriter::WholeKey() {
    PutByte(data_, format::kRegWholeKey);
    return *this;
}

// The depth is not touched, even when the byte is itself an end tag.
RegistryDataWriter& RegistryDataWriter::RawByte(std::uint8_t byte) {
    PutByte(data_, byte);
    return *this;
}

// Works on a copy, so writing can go on afterwards. After a root and two subkeys the depth is 3
// and the copy gets three end tags.
std::string RegistryDataWriter::Data() const {
    std::string out = data_;
    for (int i = 0; i < depth_; ++i) PutByte(out, format::kRegEnd);
    return out;
}

}  // namespace harbex::package
