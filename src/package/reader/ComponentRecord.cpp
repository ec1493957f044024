/*
 * Splits one component block into its fields by walking it front to back, with length bytes
 * telling how much the name and the dependencies take.
 */
#include "package/reader/ComponentRecord.h"

#include "common/Errors.h"
#include "package/ByteReader.h"
#include "package/Format.h"
#include "package/PackageMessages.h"
#include "common/FormatText.h"

namespace harbex::package {

Component ParseComponent(std::string_view block, int index) {
    ByteReader in(block);
    Component c;
    std::uint8_t flags = 0, nameLength = 0, depCount = 0;
    std::string deps;
    // The chain stops at the first read that fails, and each length is read before the bytes it
    // counts.
    if (!in.Byte(flags) || !in.Byte(nameLength) || !in.Bytes(nameLength, c.Name) || !in.Byte(depCount) ||
        !in.Bytes(depCount, deps))
        throw EHarbex(FormatTextWith(messages::kShortComponent, index + 1));
    c.Selected = (flags & format::kComponentSelected) != 0;
    c.Selectable = (flags & format::kComponentSelectable) != 0;
    c.Dependencies.assign(deps.begin(), deps.end());
    // The description has no length of its own: it is whatever remains.
    c.Description.assign(in.Rest());
    return c;
}

}  // namespace harbex::package
