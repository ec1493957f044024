// Inflating one whole zlib stream held in memory (blocks, start-up files,
// the background record).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace harbex::package {

// The output buffer starts at hint bytes (or, for hint 0, at length rounded
// up to 256) and grows by that rounded length each time it fills up.
// Throws EHarbex(Decompression, "error") for a damaged stream, a stream cut
// short or a wrong Adler-32. When capacities is given, every capacity the
// buffer had is appended to it, first to last.
std::string DecompressBuffer(const void* input, std::size_t length, std::size_t hint,
                             std::vector<std::size_t>* capacities = nullptr);

}  // namespace harbex::package
