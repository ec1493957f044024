// The information record: the product's fields, read one after the other,
// and IdentityFlags, its last byte.
#pragma once

#include <cstdint>
#include <string>

#include "package/PackageData.h"

namespace harbex::package {

class InfoRecord {
public:
    InfoRecord() = default;
    explicit InfoRecord(std::string bytes) : bytes_(std::move(bytes)) {}

    // The next field, up to its ending byte 12. A record that ends before
    // the byte (or is used up) yields empty fields; nothing past its end is
    // read, and its last byte, IdentityFlags, never becomes field text.
    std::string NextInfoField();
    // 1-based position of the last field end reached; 0 before field 1.
    int InfoCursor() const { return cursor_; }
    void SetInfoCursor(int cursor) { cursor_ = cursor < 0 ? 0 : cursor; }

    // Field n (1-based) independently of the cursor; for the inspector.
    std::string Field(int n) const;

    std::uint8_t IdentityFlags() const;
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
    int cursor_ = 0;
};

// Fields 18 and 19; empty or missing fields give the machine and a 32-bit
// product. Throws EHarbex for a text this engine does not know, which a
// newer builder may write: installing it as something else would put the
// product where its publisher did not mean it to go.
InstallTarget ReadInstallTarget(const InfoRecord& info);
// The texts of the two fields for a target, as the builder writes them.
std::string InstallScopeText(InstallScope scope);

// "Name (url)" when url is not empty, otherwise the name alone.
std::string PublisherContact(const std::string& publisherName, const std::string& publisherUrl);

}  // namespace harbex::package
