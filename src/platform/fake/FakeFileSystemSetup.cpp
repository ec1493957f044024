// The test-facing controls of the fake file system.
#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "platform/fake/FakeFileSystem.h"

#include <algorithm>

namespace harbex::platform::fake {
namespace {

// Set-up calls throw on a malformed path where most operations would just return false, so a
// mistake in a test shows at once. The key comes straight from Normalise, without the short-name
// lookup of KeyOf.
std::string KeyOrThrow(const std::string& path, std::string* spelled = nullptr) {
    auto key = FileStore::Normalise(path, spelled);
    if (!key) throw EHarbex("fake file system: not an absolute drive path: \"" + path + "\"");
    return *key;
}

}  // namespace

// The subscript creates the drive if needed; one that exists keeps its quota and other settings.
void FakeFileSystem::AddDrive(char letter) { store_->drives[AnsiUpperChar(letter)]; }

// Holds, denials and other marks kept by path are not cleared, so they apply again if the drive is
// added back and the same path is used.
void FakeFileSystem::RemoveDrive(char letter) {
    const char drive = AnsiUpperChar(letter);
    store_->drives.erase(drive);
    for (auto it = store_->nodes.begin(); it != store_->nodes.end();)
        it = it->first[0] == drive ? store_->nodes.erase(it) : std::next(it);
}

void FakeFileSystem::MakeFolders(const std::string& path) {
    std::string spelled;
    const std::string key = KeyOrThrow(path, &spelled);
    if (!store_->DriveExists(key)) throw EHarbex("fake file system: no drive for \"" + path + "\"");
    // Starts behind "C:\" and stops at each backslash and at the end. "C:\WINDOWS\SYSTEM32" gives
    // "C:\WINDOWS" at 10 and the full path at 19. For a bare root the loop does not run.
    for (std::size_t pos = 3; pos <= key.size(); ++pos) {
        if (pos != key.size() && key[pos] != '\\') continue;
        const std::string part = key.substr(0, pos);
        auto& slot = store_->nodes[part];
        if (!slot) {
            slot = std::make_shared<FileNode>();
            // The key's position is used to cut the spelled path too, so both must have the same
            // length.
            slot->path = store_->SpellNew(part, spelled.substr(0, pos));
            slot->directory = true;
        } else if (!slot->directory) {
            throw EHarbex("fake file system: a file stands where a folder should be: \"" + slot->path + "\"");
        }
    }
}

// Goes past the rules that bind the code under test: holds, denials, the read-only flag and the
// quota are not checked, and neither the counters nor the beforeChange hook notice.
void FakeFileSystem::PutFile(const std::string& path, const std::string& content, std::uint32_t lastWriteDos) {
    std::string spelled;
    const std::string key = KeyOrThrow(path, &spelled);
    const std::string parent = FileStore::ParentKey(key);
    // A parent of two characters is the drive's root, which needs no folder.
    if (parent.size() > 2) MakeFolders(spelled.substr(0, spelled.rfind('\\')));
    auto node = NewFile(key, spelled);
    node->content = content;
    // The content counts as flushed in full, so FlushedContent returns all of it until the file is
    // written again.
    node->flushed = content.size();
    // A date of 0 means the default date, so a test cannot give a file the date 0 through this
    // argument.
    node->lastWriteDos = lastWriteDos ? lastWriteDos : store_->defaultDos;
}

std::optional<std::string> FakeFileSystem::Content(const std::string& path) {
    FileNode* node = NodeOf(path);
    if (!node || node->directory) return std::nullopt;
    return node->content;
}

std::optional<std::string> FakeFileSystem::FlushedContent(const std::string& path) {
    FileNode* node = NodeOf(path);
    if (!node || node->directory) return std::nullopt;
    // With 10 bytes written and 6 flushed, the first 6 come back.
    return node->content.substr(0, node->flushed);
}

int FakeFileSystem::Flushes(const std::string& path) {
    FileNode* node = NodeOf(path);
    return node ? node->flushes : 0;
}

std::optional<std::string> FakeFileSystem::Spelling(const std::string& path) {
    FileNode* node = NodeOf(path);
    if (!node) return std::nullopt;
    return node->path;
}

std::vector<std::string> FakeFileSystem::AllPaths() {
    std::vector<std::string> paths;
    // Drive roots do not appear, as they have no nodes.
    for (const auto& [key, node] : store_->nodes) paths.push_back(node->path);
    std::sort(paths.begin(), paths.end(), AnsiLessText());
    return paths;
}

// The hold is stored by key, so the file need not exist yet. A second call for the same path
// replaces the readable flag.
void FakeFileSystem::HoldOpen(const std::string& path, bool readable) { store_->heldOpen[KeyOrThrow(path)] = readable; }

void FakeFileSystem::Release(const std::string& path) { store_->heldOpen.erase(KeyOrThrow(path)); }

bool FakeFileSystem::IsHeldOpen(const std::string& path) { return store_->IsHeld(KeyOrThrow(path)); }

void FakeFileSystem::DenyWrites(const std::string& path) { store_->denied.insert(KeyOrThrow(path)); }

void FakeFileSystem::FailQueries(const std::string& path) { store_->queryFailures.insert(KeyOrThrow(path)); }

void FakeFileSystem::BreakCopiesTo(const std::string& path) { store_->brokenCopies.insert(KeyOrThrow(path)); }

void FakeFileSystem::SetAttributes(const std::string& path, std::uint32_t attributes) {
    FileNode* node = store_->Find(KeyOrThrow(path));
    if (!node) throw EHarbex("fake file system: nothing at \"" + path + "\"");
    // Replaces the earlier bits instead of adding to them.
    node->attributes = attributes;
}

void FakeFileSystem::MarkReparsePoint(const std::string& path) {
    FileNode* node = store_->Find(KeyOrThrow(path));
    if (!node) throw EHarbex("fake file system: nothing to mark as a link at \"" + path + "\"");
    node->reparsePoint = true;
}

// Both keys share one node, so content, date, version and read-only flag are the same under either
// name.
void FakeFileSystem::AddHardLink(const std::string& existing, const std::string& path) {
    auto it = store_->nodes.find(KeyOrThrow(existing));
    if (it == store_->nodes.end() || it->second->directory)
        throw EHarbex("fake file system: no file to link to at \"" + existing + "\"");
    // This count is what makes OpenToAppend refuse the file under both names.
    ++it->second->links;
    store_->nodes[KeyOrThrow(path)] = it->second;
}

// OpenRead looks the offset up when it opens the file, so a change here affects later openings.
void FakeFileSystem::FailReadsAt(const std::string& path, std::optional<std::uint64_t> offset) {
    if (offset) store_->readFailures[KeyOrThrow(path)] = *offset;
    else store_->readFailures.erase(KeyOrThrow(path));
}

void FakeFileSystem::SetFileVersion(const std::string& path, std::uint32_t ms, std::uint32_t ls) {
    FileNode* node = NodeOf(path);
    if (!node) throw EHarbex("fake file system: no file \"" + path + "\" to give a version");
    node->version = Version{ms, ls};
}

void FakeFileSystem::SetVersionOfContent(const std::string& content, std::uint32_t ms, std::uint32_t ls) {
    contentVersions_[content] = Version{ms, ls};
}

// Looks the drive up with find, because a subscript would silently create a missing one.
static Drive& DriveOrThrow(FileStore& store, char letter) {
    auto it = store.drives.find(AnsiUpperChar(letter));
    if (it == store.drives.end()) throw EHarbex(std::string("fake file system: no drive ") + letter + ":");
    return it->second;
}

// May lie below what is already in use: FreeSpace then reports 0, and nullopt lifts the limit.
void FakeFileSystem::SetQuota(char drive, std::optional<std::uint64_t> bytes) {
    DriveOrThrow(*store_, drive).quota = bytes;
}

// Changes only the figure that FreeSpace reports; CopyFile goes by the quota alone.
void FakeFileSystem::SetFreeSpace(char drive, std::optional<std::uint64_t> bytes) {
    DriveOrThrow(*store_, drive).freeSpace = bytes;
}

// While set, this hides both the fixed figure and the quota from FreeSpace.
void FakeFileSystem::SetFreeSpaceFails(char drive, bool fails) { DriveOrThrow(*store_, drive).freeSpaceFails = fails; }

}  // namespace harbex::platform::fake
