// Putting a built package's volumes in place of an earlier build's: all of
// them or none.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace harbex::build {

// Writes every volume beside its final name, then moves the earlier
// package's volumes aside (those the new one has fewer than too) and the
// new ones in, volume 1 last. Any failure puts everything back and removes
// what was written: the earlier package stays whole. False, with the reason
// on err, when nothing changed.
bool SaveVolumes(const std::vector<std::string>& volumes, const std::filesystem::path& output, std::ostream& err);

}  // namespace harbex::build
