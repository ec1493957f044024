// Placing one file of the file table at its target during the installation
// run: copied from its start-up copy, or decompressed from the package.
//
// An existing target is never opened for writing: the data goes into a
// temporary file beside it, which replaces the target only once the whole
// stream has been decompressed and verified. So a damaged package, a full
// disk or an aborted volume prompt leaves the old file as it was. A target
// that cannot be replaced now (in use, read-only) is replaced by that
// temporary file at the next restart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "package/extraction/ExtractionContext.h"
#include "package/extraction/StoredFilePrefetch.h"

namespace harbex::package {

// Creates target's folder and places file index there. Returns the path
// written: target, or the temporary file that replaces it at restart (then
// the restart-needed bit is set and the file is not added to RegisterList;
// otherwise it is, when registerFile is set). The file's date is the file
// table's. Errors carry the user's message (texts 72, 73, 74).
std::string ExtractFileEntry(ExtractionContext& context, const std::string& target, std::size_t index,
                             bool registerFile);

// Decompresses the stored file whose data (int32 length, zlib stream) starts
// at package position into target, as described above, in pieces of
// format::kExtractChunk bytes, and returns the path written. dosDateTime,
// when given, is set through the open output file before it is closed.
// prefetched, when given, is that file's data as a StoredFilePrefetch read
// it; the reader is not used.
std::string DecompressStoredFile(ExtractionContext& context, const std::string& target, std::int64_t position,
                                 std::optional<std::uint32_t> dosDateTime = std::nullopt,
                                 StoredFilePrefetch::File* prefetched = nullptr);

}  // namespace harbex::package
