// The compressed bytes of one stored file, pulled out of the package from
// the reader's current position and across volume boundaries.
#pragma once

#include <cstdint>

#include "package/reader/Stream.h"

namespace harbex::package {

class PackageReader;

class TSetupDataFileStream : public TStream {
public:
    // remaining: the stored data's length field (already read).
    TSetupDataFileStream(PackageReader& reader, std::int32_t remaining);

    std::size_t Read(void* buffer, std::size_t count) override;
    // Read-only: throws EHarbex(StreamOperation, "Invalid stream operation").
    std::size_t Write(const void* buffer, std::size_t count) override;
    // Only the current position may be asked for (offset 0 from Current).
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;

    std::int32_t Position() const { return position_; }
    std::int32_t Remaining() const { return remaining_; }

private:
    PackageReader& reader_;
    std::int32_t position_ = 0;
    std::int32_t remaining_ = 0;
};

}  // namespace harbex::package
