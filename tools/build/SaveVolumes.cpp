/*
 * Writes the new volumes under temporary names, renames the earlier ones aside, renames the new
 * ones in and then commits. VolumeSwap records the steps as they are done, and its destructor
 * undoes them unless Commit was reached, so an early return from SaveVolumes rolls back by itself.
 * The order matters: a volume can take its final name only after the earlier file has left it.
 */
#include "tools/build/SaveVolumes.h"

#include <fstream>
#include <ostream>

#include "package/Volumes.h"
#include "tools/common/NativeFileSystem.h"

namespace harbex::build {

namespace fs = std::filesystem;

namespace {

fs::path WithSuffix(fs::path path, const char* suffix) {
    path += suffix;
    return path;
}

// What has been done so far, so that it can be undone in reverse.
class VolumeSwap {
public:
    explicit VolumeSwap(std::ostream& err) : err_(err) {}
    ~VolumeSwap() {
        if (!committed_) Undo();
    }

    bool Write(const fs::path& temporary, const std::string& bytes, const fs::path& target) {
        // Noted before the file is opened, so that Undo also removes one that was only partly
        // written.
        written_.push_back(temporary);
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so an error that shows up only then, such as a full disk, is
        // still caught by the test that follows.
        out.close();
        if (out) return true;
        err_ << target.u8string() << ": cannot be written\n";
        return false;
    }

    bool MoveAside(const fs::path& target) {
        const fs::path previous = WithSuffix(target, ".previous");
        std::error_code ec;
        // Clears a copy left over from another run. Its result is not tested, because rename sets
        // ec afresh and decides.
        fs::remove(previous, ec);
        fs::rename(target, previous, ec);
        if (ec) return Failed(target, ec);
        aside_.emplace_back(previous, target);
        return true;
    }

    bool Place(const fs::path& temporary, const fs::path& target) {
        std::error_code ec;
        fs::rename(temporary, target, ec);
        if (ec) return Failed(target, ec);
        placed_.push_back(target);
        return true;
    }

    void Commit() {
        // The new package stands from here on: a .previous file that cannot be deleted does not
        // count as a failure.
        committed_ = true;
        std::error_code ec;
        for (const auto& [previous, target] : aside_) fs::remove(previous, ec);
    }

private:
    bool Failed(const fs::path& target, const std::error_code& ec) {
        err_ << target.u8string() << ": cannot be written (" << ec.message() << ")\n";
        return false;
    }

    void Undo() {
        std::error_code ec;
        // The new volumes go first, since they occupy the names the earlier ones must get back.
        for (const auto& path : placed_) fs::remove(path, ec);
        for (auto it = aside_.rbegin(); it != aside_.rend(); ++it) fs::rename(it->first, it->second, ec);
        for (const auto& path : written_) fs::remove(path, ec);
    }

    std::ostream& err_;
    std::vector<fs::path> written_;
    std::vector<std::pair<fs::path, fs::path>> aside_;  // (previous name, target)
    std::vector<fs::path> placed_;
    bool committed_ = false;
};

}  // namespace

bool SaveVolumes(const std::vector<std::string>& volumes, const fs::path& output, std::ostream& err) {
    const std::string packagePath = tools::ToPackagePath(output);
    const auto target = [&](std::size_t index) {
        return tools::ToHostPath(package::VolumePath(packagePath, static_cast<int>(index) + 1));
    };
    VolumeSwap swap(err);
    for (std::size_t i = 0; i < volumes.size(); ++i)
        if (!swap.Write(WithSuffix(target(i), ".partial"), volumes[i], target(i))) return false;

    // The earlier package's volumes, as far as they go on from volume 1.
    std::error_code ec;
    // Counted before anything moves. With three earlier volumes and two new ones this gives 3: all
    // three are moved aside, volumes 2 and 1 are placed, and Commit deletes the old three.
    std::size_t earlier = 0;
    while (fs::exists(target(earlier), ec)) ++earlier;
    for (std::size_t i = 0; i < earlier; ++i)
        if (!swap.MoveAside(target(i))) return false;
    // Counting down means that volume 1 reappears under its final name only once the others are in
    // place.
    for (std::size_t i = volumes.size(); i-- > 0;)
        if (!swap.Place(WithSuffix(target(i), ".partial"), target(i))) return false;
    swap.Commit();
    return true;
}

}  // namespace harbex::build
