/*
 * Carries out file operations on a map of nodes held in the shared store, refusing them as Windows
 * would. A call bumps its counter where it has one, turns the path into a store key, checks for
 * obstacles, runs the beforeChange hook and only then alters nodes. Opening and creating throw
 * EHarbex with a system message, while deleting, copying, moving and the like return false. A
 * drive's root has no node: its key is just two characters, such as "C:", and its existence is
 * read from the store's drives.
 */
#include "platform/fake/FakeFileSystem.h"

#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "common/Paths.h"
#include "platform/fake/FakeOpenFiles.h"

namespace harbex::platform::fake {
namespace {

const char* kNotFound = "The system cannot find the file specified.";
const char* kPathNotFound = "The system cannot find the path specified.";
const char* kInUse = "The process cannot access the file because it is being used by another process.";
const char* kDenied = "Access is denied.";
const char* kInvalidName = "The filename, directory name, or volume label syntax is incorrect.";
const char* kExists = "The file exists.";
const char* kTooLong = "The filename or extension is too long.";
// Compared with the length of the path as the caller wrote it: 247 characters still pass, 248 are
// refused.
constexpr std::size_t kMaxFolderPath = 247;

// Builds messages such as: Cannot open file "C:\TEMP\A.TXT". The system cannot find the file
// specified.
[[noreturn]] void Fail(const char* verb, const std::string& path, const char* reason) {
    throw EHarbex(std::string("Cannot ") + verb + " file \"" + path + "\". " + reason, ErrorKind::InOut);
}

}  // namespace

FakeFileSystem::FakeFileSystem() {
    // The drive has to come first, since MakeFolders throws when the path's drive does not exist.
    AddDrive('C');
    MakeFolders("C:\\WINDOWS\\SYSTEM32");
    MakeFolders("C:\\TEMP");
}

// Null stands both for a path that has no key and for a key without an entry. The pointer does not
// own the node, so it must not be kept past the entry's removal.
FileNode* FakeFileSystem::NodeOf(const std::string& path) {
    auto key = KeyOf(path);
    return key ? store_->Find(*key) : nullptr;
}

// The parent of key exists as a folder (a drive's root counts).
void FakeFileSystem::Changing(const std::string& path) {
    // The hook gets the path as the caller spelled it, not the key. It runs before the nodes are
    // touched, so a callback still sees the old state. CopyFile and MoveFile can still refuse
    // after it has run.
    if (store_->beforeChange) store_->beforeChange(path);
}

bool FakeFileSystem::CanCreateIn(const std::string& key) {
    const std::string parent = FileStore::ParentKey(key);
    if (parent.empty() || store_->IsDenied(key)) return false;  // a drive's root is never created
    if (!store_->DriveExists(parent)) return false;
    FileNode* p = store_->Find(parent);
    // For "C:\A.TXT" the parent is "C:", which has no node, so the drive's existence is enough.
    // For "C:\TEMP\A.TXT" the parent "C:\TEMP" must be there and be a folder.
    return parent.size() == 2 || (p && p->directory);
}

// An existing entry at key may be overwritten by a file.
bool FakeFileSystem::CanReplace(const std::string& key) {
    FileNode* node = store_->Find(key);
    // A free key counts as replaceable. Whether its parent allows a new entry is CanCreateIn's
    // question, so callers ask both.
    if (!node) return true;
    return !node->directory && !node->readOnly && !store_->IsBusy(key);
}

// An existing file is truncated in its own node rather than given a new one. It thus keeps its
// spelling, attributes and read-only flag, and its other hard links see the new content too.
// Content, flushed length, version and date start afresh.
std::shared_ptr<FileNode> FakeFileSystem::NewFile(const std::string& key, const std::string& spelled) {
    auto& slot = store_->nodes[key];
    if (!slot) {
        slot = std::make_shared<FileNode>();
        slot->path = store_->SpellNew(key, spelled);
    }
    slot->directory = false;
    slot->content.clear();
    slot->flushed = 0;
    slot->version.reset();
    slot->lastWriteDos = store_->defaultDos;
    return slot;
}

std::optional<FileInfo> FakeFileSystem::Query(const std::string& path) { return Probe(path).info; }

// Tells three outcomes apart: info is set for an entry that was found, missing is set when nothing
// is there, and neither is set when the query itself failed.
FileProbe FakeFileSystem::Probe(const std::string& path) {
    ++counters.queries;
    FileProbe probe;
    auto key = KeyOf(path);
    // Has to return before missing is set, or a failed query would look like an absent file.
    if (key && store_->queryFailures.count(*key)) return probe;
    probe.missing = true;
    if (!key || !store_->DriveExists(*key)) return probe;
    if (key->size() == 2) {
        // A root has no node to read from, so its folder entry is made up here.
        probe.info = FileInfo{true, false, 0, 0};
    } else if (FileNode* node = store_->Find(*key)) {
        probe.info = FileInfo{node->directory, node->readOnly, node->directory ? 0 : node->content.size(),
                              node->lastWriteDos, node->reparsePoint};
    }
    probe.missing = !probe.info;
    return probe;
}

std::unique_ptr<InputFile> FakeFileSystem::OpenRead(const std::string& path) {
    // Counted before the checks, so refused attempts count as well; the other operations do the
    // same.
    ++counters.opensForReading;
    auto key = KeyOf(path);
    if (!key) Fail("open", path, kPathNotFound);
    auto it = store_->nodes.find(*key);
    if (it == store_->nodes.end() || it->second->directory) Fail("open", path, kNotFound);
    if (store_->IsHeldAgainstReading(*key)) Fail("open", path, kInUse);
    // A read failure does not stop the opening. Its offset goes to the reader, so the error comes
    // up during reading.
    auto failure = store_->readFailures.find(*key);
    return MakeFakeInputFile(it->second->content, failure == store_->readFailures.end()
                                                      ? std::nullopt
                                                      : std::optional<std::uint64_t>(failure->second));
}

namespace {

// Holds its pin on the file until it is destroyed.
class PinnedInputFile : public InputFile {
public:
    // Pins are counted per key, because several readers may pin one file. With two open the count
    // is 2, and closing one leaves 1, so the file stays pinned. Holding the store by shared_ptr
    // keeps the count reachable even if the file system object is destroyed first.
    PinnedInputFile(std::shared_ptr<FileStore> store, std::string key, std::unique_ptr<InputFile> reader)
        : store_(std::move(store)), key_(std::move(key)), reader_(std::move(reader)) {
        ++store_->pins[key_];
    }
    ~PinnedInputFile() override {
        // The entry goes with the last pin, so that no zero counts stay behind in the map.
        if (--store_->pins[key_] == 0) store_->pins.erase(key_);
    }
    std::size_t Read(void* buffer, std::size_t count) override { return reader_->Read(buffer, count); }
    void Seek(std::uint64_t position) override { reader_->Seek(position); }
    std::uint64_t Size() override { return reader_->Size(); }

private:
    std::shared_ptr<FileStore> store_;
    std::string key_;
    std::unique_ptr<InputFile> reader_;
};

}  // namespace

std::unique_ptr<InputFile> FakeFileSystem::OpenPinned(const std::string& path) {
    auto key = FileStore::Normalise(path);
    FileNode* node = key ? store_->Find(*key) : nullptr;
    // Stricter than OpenRead: a hold by another program refuses the pin even if it lets others
    // read. Missing files and folders pass this test and get their error from OpenRead.
    if (node && !node->directory && (node->writers > 0 || store_->heldOpen.count(*key))) Fail("open", path, kInUse);
    // The reader comes first: if opening throws, no pin has been taken that would need undoing.
    auto reader = OpenRead(path);
    return std::make_unique<PinnedInputFile>(store_, *key, std::move(reader));
}

std::unique_ptr<OutputFile> FakeFileSystem::CreateFile(const std::string& path) { return Create(path, false); }

std::unique_ptr<OutputFile> FakeFileSystem::CreateNewFile(const std::string& path) { return Create(path, true); }

// Continues an existing file or creates a missing one, and counts under creates either way. Unlike
// Create, it reports a malformed path or a device name as an invalid name.
std::unique_ptr<OutputFile> FakeFileSystem::OpenToAppend(const std::string& path) {
    ++counters.creates;
    std::string spelled;
    auto key = KeyOf(path, &spelled);
    if (!key || IsDeviceName(FileNamePart(*key))) Fail("open", path, kInvalidName);
    if (store_->IsDenied(*key)) Fail("open", path, kDenied);
    auto it = store_->nodes.find(*key);
    if (it == store_->nodes.end()) {
        if (!CanCreateIn(*key)) Fail("create", path, kPathNotFound);
        Changing(path);
        return MakeFakeOutputFile(store_, NewFile(*key, spelled));
    }
    const FileNode& node = *it->second;
    // A file with a second hard link is refused because appending would change the content seen
    // under the other name as well.
    if (node.directory || node.readOnly || node.reparsePoint || node.links > 1) Fail("open", path, kDenied);
    if (store_->IsBusy(*key)) Fail("open", path, kInUse);
    // The node is handed over without NewFile, which would empty it.
    return MakeFakeOutputFile(store_, it->second);
}

std::unique_ptr<OutputFile> FakeFileSystem::Create(const std::string& path, bool onlyNew) {
    ++counters.creates;
    std::string spelled;
    auto key = KeyOf(path, &spelled);
    // Tested ahead of CanCreateIn, which also refuses denied keys; the other way round, the caller
    // would be told that the path was not found.
    if (key && store_->IsDenied(*key)) Fail("create", path, kDenied);
    if (!key || !CanCreateIn(*key)) Fail("create", path, kPathNotFound);
    FileNode* existing = store_->Find(*key);
    // With onlyNew, whatever stands at the path gives "exists", even a folder or a read-only file,
    // so this precedes the test for those.
    if (existing && onlyNew) Fail("create", path, kExists);
    if (existing && (existing->directory || existing->readOnly)) Fail("create", path, kDenied);
    if (existing && store_->IsBusy(*key)) Fail("create", path, kInUse);
    Changing(path);
    return MakeFakeOutputFile(store_, NewFile(*key, spelled));
}

bool FakeFileSystem::SetLastWriteDos(const std::string& path, std::uint32_t dosDateTime) {
    ++counters.dateSets;
    auto key = KeyOf(path);
    FileNode* node = key ? store_->Find(*key) : nullptr;
    if (!node || node->directory || node->readOnly || store_->IsBusy(*key)) return false;
    Changing(path);
    node->lastWriteDos = dosDateTime;
    return true;
}

// An overlong path is turned down before CreateDirectory runs, so it does not add to
// directoriesCreated.
bool FakeFileSystem::CreatePrivateFolder(const std::string& path) {
    // The system's limit for a folder's path: room for an 8.3 name in it.
    if (path.size() > kMaxFolderPath || !CreateDirectory(path)) return false;
    privateFolders.push_back(path);
    return true;
}

// Returns true for a folder it created and false when something already stands at the path; for
// other failures it throws. The caller can thus try another name after false, while an exception
// means that a new name in the same place may not help.
bool FakeFileSystem::MakePrivateFolder(const std::string& path) {
    if (CreatePrivateFolder(path)) return true;
    auto key = FileStore::Normalise(path);
    if (key && store_->Find(*key)) return false;
    // The first matching reason wins, so an overlong path is reported as such even if it is also
    // denied.
    const char* reason = path.size() > kMaxFolderPath    ? kTooLong
                         : key && store_->IsDenied(*key) ? kDenied
                                                         : kPathNotFound;
    throw EHarbex(reason, ErrorKind::InOut);
}

bool FakeFileSystem::CreateDirectory(const std::string& path) {
    ++counters.directoriesCreated;
    std::string spelled;
    auto key = KeyOf(path, &spelled);
    if (!key || !CanCreateIn(*key) || store_->Find(*key)) return false;
    Changing(path);
    auto node = std::make_shared<FileNode>();
    node->path = store_->SpellNew(*key, spelled);
    node->directory = true;
    node->lastWriteDos = store_->defaultDos;
    store_->nodes[*key] = node;
    return true;
}

bool FakeFileSystem::RemoveDirectory(const std::string& path) {
    ++counters.directoriesRemoved;
    auto key = KeyOf(path);
    FileNode* node = key ? store_->Find(*key) : nullptr;
    // A drive's root has no node and is therefore refused here as well.
    if (!node || !node->directory || store_->IsDenied(*key)) return false;
    // Seek the first key inside the folder: siblings such as "APP.TXT" sort
    // between "APP" and "APP\X", so the key after the folder's own says nothing.
    const std::string prefix = *key + "\\";
    auto inside = store_->nodes.lower_bound(prefix);
    if (inside != store_->nodes.end() && inside->first.compare(0, prefix.size(), prefix) == 0) return false;
    Changing(path);
    store_->nodes.erase(*key);
    return true;
}

bool FakeFileSystem::DeleteFile(const std::string& path) {
    ++counters.deletes;
    auto key = KeyOf(path);
    FileNode* node = key ? store_->Find(*key) : nullptr;
    if (!node || node->directory || node->readOnly || store_->IsBusy(*key)) return false;
    Changing(path);
    // Only this name goes. A file with another hard link stays reachable under that one, since
    // both keys share the node.
    store_->nodes.erase(*key);
    return true;
}

bool FakeFileSystem::CopyFile(const std::string& from, const std::string& to) {
    ++counters.copies;
    std::string spelled;
    auto source = KeyOf(from);
    auto target = KeyOf(to, &spelled);
    if (!source || !target) return false;
    auto it = store_->nodes.find(*source);
    if (it == store_->nodes.end() || it->second->directory || store_->IsHeldAgainstReading(*source)) return false;
    if (*source == *target || !CanCreateIn(*target) || !CanReplace(*target)) return false;
    // A shared pointer of its own keeps the source's content alive even if the beforeChange hook
    // removes the entry.
    const std::shared_ptr<FileNode> original = it->second;
    Changing(to);
    if (store_->brokenCopies.count(*target)) {
        // The system truncates the target first, then fails writing.
        auto broken = NewFile(*target, spelled);
        // Half is rounded down: of 5 bytes, 2 arrive.
        broken->content = original->content.substr(0, original->content.size() / 2);
        return false;
    }
    const Drive& d = store_->drives[(*target)[0]];
    FileNode* old = store_->Find(*target);
    const std::uint64_t freed = old ? old->content.size() : 0;
    // The file being replaced gives its bytes back first. With a quota of 100, 90 in use and an
    // old target of 20, a copy of 30 just fits (90 - 20 + 30 = 100) and one of 31 is refused. The
    // old target is still whole at this point.
    if (d.quota && store_->UsedBytes((*target)[0]) - freed + original->content.size() > *d.quota) return false;
    auto copy = NewFile(*target, spelled);
    copy->content = original->content;
    copy->lastWriteDos = original->lastWriteDos;
    copy->version = original->version;
    // The copy of a read-only file is read-only too, so a later copy onto it is refused until
    // SetReadOnly clears the flag.
    copy->readOnly = original->readOnly;
    return true;
}

bool FakeFileSystem::MoveFile(const std::string& from, const std::string& to) {
    ++counters.moves;
    std::string spelled;
    auto source = KeyOf(from);
    auto target = KeyOf(to, &spelled);
    if (!source || !target || !store_->Find(*source) || store_->IsBusy(*source)) return false;
    if (!CanCreateIn(*target)) return false;
    Changing(from);
    std::shared_ptr<FileNode> node = store_->nodes[*source];
    spelled = store_->SpellNew(*target, spelled);
    // Must come before the target checks, which would take the entry itself for an obstacle.
    // Moving "C:\a.txt" to "C:\A.TXT" only changes the stored spelling.
    if (*source == *target) {  // a change of spelling only
        node->path = spelled;
        return true;
    }
    if (node->directory) {
        // A folder neither replaces an existing entry nor changes drives; a file may do both.
        if (store_->Find(*target) || (*source)[0] != (*target)[0]) return false;
        // The trailing backslash matters: moving "C:\A" to "C:\A\B" is refused, but "C:\AB" is a
        // mere sibling and passes.
        if (target->compare(0, source->size() + 1, *source + "\\") == 0) return false;  // into itself
        const std::string prefix = *source + "\\";
        std::map<std::string, std::shared_ptr<FileNode>> moved;
        // This pass only looks for busy entries. Nothing is moved until the whole tree has passed,
        // so a refusal leaves no folder half moved.
        for (auto it = store_->nodes.lower_bound(prefix);
             it != store_->nodes.end() && it->first.compare(0, prefix.size(), prefix) == 0;) {
            if (store_->IsBusy(it->first)) return false;
            ++it;
        }
        for (auto it = store_->nodes.lower_bound(prefix);
             it != store_->nodes.end() && it->first.compare(0, prefix.size(), prefix) == 0;) {
            // Cutting the spelled path at the key's length relies on both being equally long.
            // Moving "C:\OLD" to "C:\NEW2" takes "\A.TXT" from position 6 and yields
            // "C:\NEW2\A.TXT".
            it->second->path = spelled + it->second->path.substr(source->size());
            moved[*target + it->first.substr(source->size())] = it->second;
            it = store_->nodes.erase(it);
        }
        store_->nodes.insert(moved.begin(), moved.end());
    } else if (!CanReplace(*target)) {
        if (FileNode* old = store_->Find(*target); old && old->readOnly) ++counters.movesOntoReadOnly;
        return false;
    }
    store_->nodes.erase(*source);
    node->path = spelled;
    // A replaced file's node is swapped out, not truncated, so other hard links to it keep the old
    // content.
    store_->nodes[*target] = node;
    return true;
}

bool FakeFileSystem::SetReadOnly(const std::string& path, bool readOnly) {
    auto key = KeyOf(path);
    FileNode* node = key ? store_->Find(*key) : nullptr;
    // Neither a hold nor an open file is tested here, so the flag can change while the file is in
    // use.
    if (!node || store_->IsDenied(*key)) return false;
    Changing(path);
    node->readOnly = readOnly;
    return true;
}

std::vector<std::string> FakeFileSystem::List(const std::string& folder) {
    ++counters.lists;
    std::vector<std::string> names;
    auto key = KeyOf(folder);
    // No drive, no such folder and an empty folder all give an empty list.
    if (!key || !store_->DriveExists(*key)) return names;
    const std::string prefix = *key + "\\";
    for (auto it = store_->nodes.lower_bound(prefix);
         it != store_->nodes.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        // Keeps direct children only. For "C:\WINDOWS" the key "C:\WINDOWS\SYSTEM32" has no
        // further backslash and counts; entries below SYSTEM32 do not. The name comes from the
        // spelled path, not from the key.
        if (it->first.find('\\', prefix.size()) == std::string::npos)
            names.push_back(it->second->path.substr(it->second->path.rfind('\\') + 1));
    }
    return names;
}

// The settings are asked in order of rank: a forced failure, then a fixed figure, then quota minus
// use. A drive with none of them reports 100 GiB.
std::optional<std::uint64_t> FakeFileSystem::FreeSpace(const std::string& root) {
    auto key = KeyOf(root);
    if (!key || !store_->DriveExists(*key)) return std::nullopt;
    const Drive& d = store_->drives[(*key)[0]];
    if (d.freeSpaceFails) return std::nullopt;
    if (d.freeSpace) return d.freeSpace;
    if (d.quota) {
        const std::uint64_t used = store_->UsedBytes((*key)[0]);
        // The sizes are unsigned, so an overfull drive must be caught before subtracting. PutFile
        // ignores the quota, so 130 bytes on a quota of 100 can happen, and give 0.
        return used >= *d.quota ? 0 : *d.quota - used;
    }
    return std::uint64_t(100) << 30;
}

std::optional<FileSystem::Version> FakeFileSystem::FileVersion(const std::string& path) {
    ++counters.versionQueries;
    auto key = KeyOf(path);
    FileNode* node = key ? store_->Find(*key) : nullptr;
    if (!node || node->directory || store_->IsHeldAgainstReading(*key)) return std::nullopt;
    // The file's own version outranks the one registered for its content. NewFile drops the
    // former, so a rewritten file falls back to its content.
    if (node->version) return node->version;
    auto it = contentVersions_.find(node->content);
    if (it != contentVersions_.end()) return it->second;
    return std::nullopt;
}

}  // namespace harbex::platform::fake
