// Putting a built package's volumes in place of an earlier build's: all of
// them or none.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <string>
#include <vector>

#include "package/writer/PackageWriter.h"

namespace harbex::build {

// The package as the writer streams it: each volume is written beside its
// final name (".partial"); Place then moves the earlier package's volumes
// aside (those the new one has fewer than too) and the new ones in, volume
// 1 last. Any failure, or no Place at all, puts everything back and removes
// what was written: the earlier package stays whole.
class VolumeFiles : public package::PackageSink {
public:
    // spanSize 0: one file.
    VolumeFiles(std::filesystem::path output, std::uint64_t spanSize);
    ~VolumeFiles() override;
    VolumeFiles(const VolumeFiles&) = delete;
    VolumeFiles& operator=(const VolumeFiles&) = delete;

    // Throw EHarbex naming the volume that cannot be written.
    void Write(const char* data, std::size_t size) override;
    void Patch(std::uint64_t offset, const std::string& bytes) override;

    // False, with the reason on err, when nothing changed.
    bool Place(std::ostream& err);

    std::size_t Count() const { return partials_.size(); }
    std::uint64_t Size() const { return size_; }

private:
    std::filesystem::path Target(std::size_t index) const;
    std::filesystem::path Partial(std::size_t index) const;
    void NextVolume();
    void Close();
    [[noreturn]] void Failed(std::size_t index) const;
    void Undo();

    const std::filesystem::path output_;
    const std::uint64_t span_;
    std::vector<std::filesystem::path> partials_;
    std::ofstream current_;
    std::uint64_t size_ = 0;
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> aside_;  // (previous name, target)
    std::vector<std::filesystem::path> placed_;
    bool committed_ = false;
};

// The same for volumes already made in memory.
bool SaveVolumes(const std::vector<std::string>& volumes, const std::filesystem::path& output, std::ostream& err);

}  // namespace harbex::build
