/*
 * Writes a package as one or more volume files that take their final names only when all of them
 * are complete. Write fills ".partial" files and Patch changes bytes already written. Place then
 * sets an earlier package aside as ".previous" and renames the new files. If Place does not reach
 * its end, the destructor runs Undo, which removes the new files and brings the old ones back.
 */
#include "tools/build/SaveVolumes.h"

#include <ostream>

#include "common/Errors.h"
#include "package/Volumes.h"
#include "tools/common/NativeFileSystem.h"

namespace harbex::build {

namespace fs = std::filesystem;

namespace {

fs::path WithSuffix(fs::path path, const char* suffix) {
    path += suffix;
    return path;
}

}  // namespace

VolumeFiles::VolumeFiles(fs::path output, std::uint64_t spanSize) : output_(std::move(output)), span_(spanSize) {}

VolumeFiles::~VolumeFiles() {
    if (!committed_) Undo();
}

// The index counts from 0, the volume numbers from 1.
fs::path VolumeFiles::Target(std::size_t index) const {
    return tools::ToHostPath(package::VolumePath(tools::ToPackagePath(output_), static_cast<int>(index) + 1));
}

fs::path VolumeFiles::Partial(std::size_t index) const { return WithSuffix(Target(index), ".partial"); }

void VolumeFiles::Failed(std::size_t index) const {
    throw EHarbex(Target(index).u8string() + ": cannot be written", ErrorKind::InOut);
}

void VolumeFiles::Close() {
    if (!current_.is_open()) return;
    current_.close();
    // Closing flushes the buffer, so a full disk may show up only here.
    if (!current_) Failed(partials_.size() - 1);
}

void VolumeFiles::NextVolume() {
    Close();
    // Recorded before the file is opened, so that Undo also covers a file whose opening fails.
    partials_.push_back(Partial(partials_.size()));
    current_.clear();
    current_.open(partials_.back(), std::ios::binary | std::ios::trunc);
    if (!current_) Failed(partials_.size() - 1);
}

void VolumeFiles::Write(const char* data, std::size_t size) {
    if (partials_.empty()) NextVolume();
    while (size > 0) {
        std::size_t n = size;
        if (span_ > 0) {
            // Room left in the current volume: with a span of 100, 250 bytes written and 3
            // volumes, 100 - (250 - 200) = 50. At 300 bytes it is 0 and the next volume opens, but
            // only while data remains, so an exact fit leaves no empty volume behind.
            const std::uint64_t room = span_ - (size_ - (partials_.size() - 1) * span_);
            if (room == 0) {
                NextVolume();
                continue;
            }
            if (n > room) n = static_cast<std::size_t>(room);
        }
        current_.write(data, static_cast<std::streamsize>(n));
        if (!current_) Failed(partials_.size() - 1);
        data += n;
        size -= n;
        size_ += n;
    }
}

void VolumeFiles::Patch(std::uint64_t offset, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::uint64_t at = offset + done;
        const std::size_t index = span_ > 0 ? static_cast<std::size_t>(at / span_) : 0;
        const std::uint64_t inside = span_ > 0 ? at % span_ : at;
        std::size_t n = bytes.size() - done;
        // Cuts the piece at the volume's end. With a span of 100, 4 bytes at offset 98 go as 2
        // bytes at 98 of the first volume and 2 at the start of the second.
        if (span_ > 0 && n > span_ - inside) n = static_cast<std::size_t>(span_ - inside);
        if (index >= partials_.size() || at + n > size_) Failed(index);
        // The last volume is still open in current_. Its buffered bytes must reach the file before
        // a second stream writes there, or they would later overwrite the patch.
        if (index + 1 == partials_.size()) current_.flush();
        std::fstream file(partials_[index], std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>(inside));
        file.write(bytes.data() + done, static_cast<std::streamsize>(n));
        file.close();
        if (!file) Failed(index);
        done += n;
    }
}

bool VolumeFiles::Place(std::ostream& err) {
    try {
        // A package without any data still gets one empty volume.
        if (partials_.empty()) NextVolume();
        Close();
    } catch (const EHarbex& error) {
        err << error.Message() << '\n';
        return false;
    }
    const auto failed = [&](const fs::path& target, const std::error_code& ec) {
        err << target.u8string() << ": cannot be written (" << ec.message() << ")\n";
        return false;
    };
    // The earlier package's volumes, as far as they go on from volume 1.
    std::error_code ec;
    std::size_t earlier = 0;
    while (fs::exists(Target(earlier), ec)) ++earlier;
    for (std::size_t i = 0; i < earlier; ++i) {
        const fs::path previous = WithSuffix(Target(i), ".previous");
        fs::remove(previous, ec);
        fs::rename(Target(i), previous, ec);
        if (ec) return failed(Target(i), ec);
        // Noted only after the rename has succeeded, so Undo reverses just what was done.
        aside_.emplace_back(previous, Target(i));
    }
    // Goes from the last volume to the first, so volume 1 appears only once the others are in
    // place.
    for (std::size_t i = partials_.size(); i-- > 0;) {
        fs::rename(partials_[i], Target(i), ec);
        if (ec) return failed(Target(i), ec);
        placed_.push_back(Target(i));
    }
    // Set before the old files are deleted: a failure there leaves a ".previous" file but no
    // longer undoes the new package.
    committed_ = true;
    for (const auto& [previous, target] : aside_) fs::remove(previous, ec);
    return true;
}

void VolumeFiles::Undo() {
    std::error_code ec;
    if (current_.is_open()) current_.close();
    // The new files go first to free the names that the old ones return to. Errors are ignored,
    // since this runs in the destructor and the remaining steps should still be tried.
    for (const auto& path : placed_) fs::remove(path, ec);
    for (auto it = aside_.rbegin(); it != aside_.rend(); ++it) fs::rename(it->first, it->second, ec);
    for (const auto& path : partials_) fs::remove(path, ec);
}

bool SaveVolumes(const std::vector<std::string>& volumes, const fs::path& output, std::ostream& err) {
    // Every volume but the last is a whole span.
    VolumeFiles files(output, volumes.size() > 1 ? volumes[0].size() : 0);
    try {
        for (const auto& volume : volumes) files.Write(volume.data(), volume.size());
    } catch (const EHarbex& error) {
        // Leaving here destroys the uncommitted files object, which removes the partial volumes.
        err << error.Message() << '\n';
        return false;
    }
    return files.Place(err);
}

}  // namespace harbex::build
