// Whether the package can be installed whole, decided before anything is
// changed: a download cut short or changed on its way is refused at once
// instead of failing halfway through the files.
//
// Only the volumes present are looked at; a volume that is asked for during
// the run is checked by the reader when it opens it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "package/PackageData.h"

namespace harbex::platform {
class FileSystem;
}

namespace harbex::package {
class PackageReader;
}

namespace harbex::engine {

// One stored file's data as the check found it.
struct StoredPlace {
    std::size_t index = 0;      // the first file of the table stored there
    std::int64_t position = 0;  // of its length field
};

// The distinct places of the table's stored files (from firstStored on), in
// package order.
std::vector<StoredPlace> StoredPlaces(const package::FileTable& table, std::size_t firstStored);

// Compares the length of every volume present with what the file table
// places in it: every volume before the one the data ends in is SpanSize
// long, that one reaches the end of the last stored file, and every length
// field lies inside its volume. Reads the last stored file's length field
// and nothing else. Throws EHarbex(InOut) with the reader's messages: "Read
// beyond end of file" for a volume that is too short, the bad-position
// message for a place outside its volume.
void CheckVolumeLengths(package::PackageReader& reader, platform::FileSystem& files, const package::FileTable& table,
                        std::size_t firstStored);

// Inflates every stored file whose data lies wholly in the volumes present
// and compares its size and CRC-32 with the file table. The reader (on the
// calling thread, the only one that touches the platform) hands the
// compressed bytes to worker threads, each inflating whole files: small
// files a batch at a time, a large one in pieces as they are read, with at
// most a few megabytes in flight. threads 0: one per processor. Throws
// EHarbex(Decompression) with damaged(index) as its message for the first
// damaged file in package order.
void VerifyStoredFiles(package::PackageReader& reader, platform::FileSystem& files, const package::FileTable& table,
                       std::size_t firstStored, const std::function<std::string(std::size_t)>& damaged,
                       unsigned threads = 0);

}  // namespace harbex::engine
