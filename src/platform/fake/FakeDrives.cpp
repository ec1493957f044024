/*
 * Answers questions about drives from the FileStore shared with the fake file system, so drives
 * and files set up there show up here at once. The first character of a path picks the drive, in
 * either case. Volume and Search count the request once the drive is known and only then look at
 * the medium, while Exists goes through the file system's own query.
 */
#include "platform/fake/FakeDrives.h"

#include <vector>

#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "platform/fake/FileStore.h"

namespace harbex::platform::fake {

namespace {

// What the system lists: "." and ".." first, then the entries.
class ListedSearch : public FolderSearch {
public:
    // Holds a finished list, so files made or deleted during a search don't change what it
    // returns.
    explicit ListedSearch(std::vector<FoundEntry> entries) : entries_(std::move(entries)) {}
    bool Next(FoundEntry& entry) override {
        if (next_ >= entries_.size()) return false;
        entry = entries_[next_++];
        return true;
    }

private:
    std::vector<FoundEntry> entries_;
    std::size_t next_ = 0;
};

// Knows two wildcards, which take every name; other patterns are compared as one whole name.
bool Matches(const std::string& name, const std::string& pattern) {
    if (pattern == "*.*" || pattern == "*") return true;
    return AnsiSameText(name, pattern);
}

}  // namespace

// Looks at the first character alone: "c", "C:\" and "C:\TEMP" all lead to drive C. The pointer
// leads into the store, so what At's callers set is seen by the file system too.
Drive* FakeDrives::Find(const std::string& path) {
    if (path.empty()) return nullptr;
    auto& drives = files_.Store()->drives;
    auto it = drives.find(AnsiUpperChar(path[0]));
    return it == drives.end() ? nullptr : &it->second;
}

Drive& FakeDrives::At(char letter) {
    Drive* drive = Find(std::string(1, letter));
    if (!drive) throw EHarbex(std::string("fake drives: no drive ") + letter + ":");
    return *drive;
}

int FakeDrives::Count(const std::map<char, int>& counts, char letter) {
    auto it = counts.find(AnsiUpperChar(letter));
    return it == counts.end() ? 0 : it->second;
}

std::uint32_t FakeDrives::LogicalDrives() {
    std::uint32_t mask = 0;
    // A is bit 0, so a lone drive C gives 4. The range test keeps the shift between 0 and 25.
    for (const auto& [letter, drive] : files_.Store()->drives)
        if (letter >= 'A' && letter <= 'Z') mask |= 1u << (letter - 'A');
    return mask;
}

int FakeDrives::DriveType(const std::string& root) {
    Drive* drive = Find(root);
    return drive ? drive->type : kDriveNoRoot;
}

std::optional<VolumeInfo> FakeDrives::Volume(const std::string& root) {
    Drive* drive = Find(root);
    if (!drive) return std::nullopt;
    // Find has already turned away an empty root, so root[0] exists. An unknown drive isn't
    // counted.
    ++volumeQueries[AnsiUpperChar(root[0])];
    if (!drive->medium) return std::nullopt;
    return VolumeInfo{drive->label, drive->serial};
}

std::unique_ptr<FolderSearch> FakeDrives::Search(const std::string& pattern) {
    Drive* drive = Find(pattern);
    if (!drive) return nullptr;
    ++searches[AnsiUpperChar(pattern[0])];
    if (!drive->medium) return nullptr;
    const auto slash = pattern.find_last_of('\\');
    if (slash == std::string::npos) return nullptr;
    const std::string folder = pattern.substr(0, slash);
    const std::string name = pattern.substr(slash + 1);
    // "C:\*.*" is cut to "C:", which gets its backslash back before it is normalised.
    const auto key = FileStore::Normalise(folder.size() == 2 ? folder + "\\" : folder);
    if (!key) return nullptr;
    auto store = files_.Store();
    if (key->size() > 2) {
        FileNode* node = store->Find(*key);
        if (!node || !node->directory) return nullptr;
    }
    std::vector<FoundEntry> entries;
    // A root's key has two characters and gets no dot entries; folders below it do.
    if (key->size() > 2 && Matches(".", name)) {
        entries.push_back({".", kAttrDirectory});
        entries.push_back({"..", kAttrDirectory});
    }
    for (const auto& [path, node] : store->nodes) {
        if (FileStore::ParentKey(path) != *key) continue;
        const std::string own = node->path.substr(node->path.find_last_of('\\') + 1);
        if (!Matches(own, name)) continue;
        std::uint32_t attributes = node->attributes;
        // The folder and read-only states live in fields of their own and are merged into the
        // stored bits here.
        if (node->directory) attributes |= kAttrDirectory;
        if (node->readOnly) attributes |= kAttrReadOnly;
        entries.push_back({own, attributes});
    }
    // A name that matches nothing fails the search, but a wildcard on an empty root succeeds with
    // no entries.
    if (entries.empty() && name != "*.*" && name != "*") return nullptr;
    return std::make_unique<ListedSearch>(std::move(entries));
}

bool FakeDrives::Exists(const std::string& path) {
    Drive* drive = Find(path);
    if (!drive || !drive->medium) return false;
    return files_.Query(path).has_value();
}

void FakeDrives::SetType(char letter, int type) { At(letter).type = type; }
void FakeDrives::SetLabel(char letter, std::string label) { At(letter).label = std::move(label); }
void FakeDrives::SetSerial(char letter, std::uint32_t serial) { At(letter).serial = serial; }
void FakeDrives::SetMedium(char letter, bool present) { At(letter).medium = present; }

}  // namespace harbex::platform::fake
