#include "engine/RunJournal.h"

#include <algorithm>
#include <iterator>

#include "common/Paths.h"
#include "engine/InstallPlaces.h"

namespace harbex::engine {
namespace {

constexpr const char* kSavedSuffix = ".hbx-rollback";

const char* RootName(platform::RegRoot root) {
    switch (root) {
        case platform::RegRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
        case platform::RegRoot::CurrentUser: return "HKEY_CURRENT_USER";
        case platform::RegRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
        case platform::RegRoot::Users: return "HKEY_USERS";
    }
    return "";
}

}  // namespace

std::string RunJournal::RegPath(platform::RegRoot root, const std::string& key, bool view64) {
    // As the log names the 64-bit view.
    const std::string rootName = std::string(RootName(root)) + (view64 ? kView64Mark : "");
    return key.empty() ? rootName : rootName + "\\" + key;
}

void RunJournal::Begin() {
    active_ = true;
    entries_.clear();
    touched_.clear();
    touchedKeys_.clear();
    DropFromDisk();
    product_.clear();
}

void RunJournal::Add(Entry entry) {
    entries_.push_back(std::move(entry));
    if (!product_.empty()) Append(Encode(entries_.back()));
}

std::string RunJournal::SavedName(const std::string& path) {
    std::string name = path + kSavedSuffix;
    for (int n = 2; inner_.Files().Query(name); ++n) name = path + kSavedSuffix + std::to_string(n);
    return name;
}

bool RunJournal::BeforeFileChange(const std::string& path) {
    if (!active_ || !touched_.insert(path).second) return true;
    auto info = inner_.Files().Query(path);
    if (!info) {
        Add({Kind::FileCreated, path});
        return true;
    }
    if (info->directory) return true;
    // Recorded first: a run cut between the two finds no file aside, and
    // the entry then gives back nothing.
    const std::size_t mark = Mark();
    Entry entry{Kind::FileSaved, path};
    entry.saved = SavedName(path);
    const std::string saved = entry.saved;
    Add(std::move(entry));
    // A rename keeps the file whole and needs no room on a full disk.
    if (!inner_.Files().MoveFile(path, saved)) {
        ChangeFailed(mark);
        return false;
    }
    return true;
}

void RunJournal::FileCreated(const std::string& path) {
    if (!active_ || !touched_.insert(path).second) return;
    Add({Kind::FileCreated, path});
}

bool RunJournal::KeepCopy(const std::string& path) {
    if (!active_ || Touched(path)) return true;
    auto info = inner_.Files().Query(path);
    if (!info || info->directory) return true;
    const std::size_t mark = Mark();
    touched_.insert(path);
    Entry entry{Kind::FileSaved, path};
    entry.saved = SavedName(path);
    const std::string saved = entry.saved;
    Add(std::move(entry));
    if (!inner_.Files().CopyFile(path, saved)) {
        ChangeFailed(mark);
        return false;
    }
    return true;
}

void RunJournal::Written(const std::string& path) {
    if (!active_) return;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if ((it->kind == Kind::FileCreated || it->kind == Kind::FileSaved) && AnsiSameText(it->path, path)) {
            it->written = inner_.Files().Query(path);
            if (!product_.empty() && it->written)
                Append("W\t" + std::to_string(entries_.rend() - it - 1) + "\t" + std::to_string(it->written->size) +
                           "\t" + std::to_string(it->written->lastWriteDos),
                       false);
            return;
        }
    }
}

bool RunJournal::ChangedSinceWritten(const Entry& entry) {
    if (!entry.written) return false;
    auto now = inner_.Files().Query(entry.path);
    return now && !now->directory &&
           (now->size != entry.written->size || now->lastWriteDos != entry.written->lastWriteDos);
}

void RunJournal::ChangeFailed(std::size_t mark) {
    std::vector<std::string> ignored;
    const bool taken = active_ && entries_.size() > mark;
    while (active_ && entries_.size() > mark) {
        const Entry last = entries_.back();
        entries_.pop_back();
        // The file moved aside returns; a kept copy is dropped.
        if (last.kind == Kind::FileSaved) {
            if (inner_.Files().FileExists(last.path)) inner_.Files().DeleteFile(last.saved);
            else Undo(last, ignored);
        }
        if (last.kind == Kind::FileCreated || last.kind == Kind::FileSaved) touched_.erase(last.path);
    }
    // After the files came back: a journal cut before this line finds the
    // entries' files given back already.
    if (taken && !product_.empty()) Append("C\t" + std::to_string(mark));
}

void RunJournal::FolderCreated(const std::string& path) {
    if (active_) Add({Kind::FolderCreated, path});
}

void RunJournal::FolderRemoved(const std::string& path) {
    if (active_) Add({Kind::FolderRemoved, path});
}

void RunJournal::ReadOnlyChanging(const std::string& path) {
    if (!active_ || Touched(path)) return;
    auto info = inner_.Files().Query(path);
    if (!info || info->directory) return;
    Entry entry{Kind::ReadOnly, path};
    entry.flag = info->readOnly;
    Add(std::move(entry));
}

void RunJournal::BeforeKeyCreate(platform::RegRoot root, const std::string& key, bool view64) {
    if (!active_) return;
    // Every missing key down to this one, parents first: undone children first.
    std::size_t at = 0;
    for (;;) {
        at = key.find('\\', at);
        const std::string part = at == std::string::npos ? key : key.substr(0, at);
        if (!part.empty() && touchedKeys_.insert(RegPath(root, part, view64)).second &&
            !Reg(view64).KeyExists(root, part)) {
            Entry entry{Kind::KeyCreated, part};
            entry.root = root;
            entry.view64 = view64;
            Add(std::move(entry));
        }
        if (at == std::string::npos) break;
        ++at;
    }
}

void RunJournal::BeforeValueChange(platform::RegRoot root, const std::string& key, const std::string& name,
                                   bool view64) {
    if (!active_) return;
    BeforeKeyCreate(root, key, view64);
    if (!touchedKeys_.insert(RegPath(root, key, view64) + "\t" + name).second) return;
    Entry entry{Kind::ValueChanged, key};
    entry.root = root;
    entry.view64 = view64;
    entry.name = name;
    entry.old = Reg(view64).ReadValue(root, key, name);
    Add(std::move(entry));
}

void RunJournal::Snapshot(platform::RegRoot root, const std::string& key, Entry& entry) {
    const std::string below = key.substr(std::min(key.size(), entry.path.size() + 1));
    entry.keys.push_back(below);
    auto& reg = Reg(entry.view64);
    for (const std::string& name : reg.ValueNames(root, key))
        if (auto value = reg.ReadValue(root, key, name)) entry.values.push_back({below, name, *value});
    for (const std::string& sub : reg.SubKeys(root, key)) Snapshot(root, key + "\\" + sub, entry);
}

void RunJournal::BeforeKeyDelete(platform::RegRoot root, const std::string& key, bool view64) {
    if (!active_ || !Reg(view64).KeyExists(root, key)) return;
    Entry entry{Kind::KeyDeleted, key};
    entry.root = root;
    entry.view64 = view64;
    Snapshot(root, key, entry);
    Add(std::move(entry));
    // What the run writes there afterwards is new: a value to delete again.
    const std::string prefix = RegPath(root, key, view64);
    for (auto it = touchedKeys_.begin(); it != touchedKeys_.end();) {
        const bool below =
            it->size() >= prefix.size() && AnsiSameText(it->substr(0, prefix.size()), prefix) &&
            (it->size() == prefix.size() || (*it)[prefix.size()] == '\\' || (*it)[prefix.size()] == '\t');
        it = below ? touchedKeys_.erase(it) : std::next(it);
    }
}

void RunJournal::ServerRegistered(const std::string& path) {
    if (active_) Add({Kind::ServerRegistered, path});
}

void RunJournal::TypeLibraryRegistered(const std::string& path) {
    if (active_) Add({Kind::TypeLibraryRegistered, path});
}

void RunJournal::MovedAtRestart(const std::string& from, const std::string& to) {
    if (!active_) return;
    Entry entry{Kind::MovedAtRestart, from};
    entry.saved = to;
    Add(std::move(entry));
}

void RunJournal::Undo(const Entry& entry, std::vector<std::string>& left) {
    auto& files = inner_.Files();
    auto& reg = Reg(entry.view64);
    switch (entry.kind) {
        case Kind::FileCreated:
            if (ChangedSinceWritten(entry)) {
                left.push_back(entry.path + " (changed since the installation wrote it; kept)");
                break;
            }
            if (files.FileExists(entry.path) && !files.DeleteFile(entry.path)) {
                inner_.Restart().MoveAtRestart(entry.path, "");
                left.push_back(entry.path + " (removed at the next restart)");
            }
            break;
        case Kind::FileSaved:
            // Given back already, by a roll-back that was cut short.
            if (!files.FileExists(entry.saved)) break;
            if (ChangedSinceWritten(entry)) {
                left.push_back(entry.path +
                               " (changed since the installation wrote it; kept, the previous file waits in " +
                               entry.saved + ")");
                break;
            }
            if (files.FileExists(entry.path) && !files.DeleteFile(entry.path)) {
                left.push_back(entry.path + " (the previous file waits in " + entry.saved + ")");
                break;
            }
            if (!files.MoveFile(entry.saved, entry.path))
                left.push_back(entry.path + " (the previous file waits in " + entry.saved + ")");
            break;
        case Kind::FolderCreated:
            if (files.DirectoryExists(entry.path) && !files.RemoveDirectory(entry.path))
                left.push_back(entry.path + " (a folder that is not empty)");
            break;
        case Kind::FolderRemoved: files.CreateDirectory(entry.path); break;
        case Kind::ReadOnly: files.SetReadOnly(entry.path, entry.flag); break;
        case Kind::KeyCreated:
            // Only when nothing else came into it meanwhile.
            if (reg.KeyExists(entry.root, entry.path) && reg.SubKeys(entry.root, entry.path).empty() &&
                reg.ValueNames(entry.root, entry.path).empty() && !reg.DeleteKey(entry.root, entry.path))
                left.push_back(RegPath(entry.root, entry.path, entry.view64));
            break;
        case Kind::ValueChanged: {
            const bool done = entry.old ? reg.WriteValue(entry.root, entry.path, entry.name, *entry.old)
                                        : (!reg.ReadValue(entry.root, entry.path, entry.name) ||
                                           reg.DeleteValue(entry.root, entry.path, entry.name));
            if (!done) left.push_back(RegPath(entry.root, entry.path, entry.view64) + "\t" + entry.name);
            break;
        }
        case Kind::KeyDeleted: {
            const auto full = [&](const std::string& below) {
                return below.empty() ? entry.path : entry.path + "\\" + below;
            };
            for (const std::string& below : entry.keys) reg.CreateKey(entry.root, full(below));
            for (const SavedValue& value : entry.values)
                if (!reg.WriteValue(entry.root, full(value.key), value.name, value.value))
                    left.push_back(RegPath(entry.root, full(value.key), entry.view64) + "\t" + value.name);
            break;
        }
        case Kind::ServerRegistered: inner_.ShellApi().UnregisterServer(entry.path); break;
        case Kind::TypeLibraryRegistered: inner_.ShellApi().UnregisterTypeLibrary(entry.path); break;
        case Kind::MovedAtRestart:
            if (!inner_.Restart().CancelMoves({{entry.path, entry.saved}}))
                left.push_back(entry.saved + " (replaced at the next restart)");
            break;
    }
}

std::vector<std::string> RunJournal::RollBack() {
    std::vector<std::string> left;
    active_ = false;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        // The journal goes last, but before the folder or key it keeps.
        if (HoldsJournal(*it)) DropFromDisk();
        Undo(*it, left);
    }
    DropFromDisk();
    entries_.clear();
    touched_.clear();
    touchedKeys_.clear();
    return left;
}

void RunJournal::Commit() {
    active_ = false;
    // Before the files aside go: a journal left then would restore from
    // files no longer there.
    DropFromDisk();
    auto& files = inner_.Files();
    for (const Entry& entry : entries_) {
        if (entry.kind != Kind::FileSaved) continue;
        if (!files.DeleteFile(entry.saved)) {
            inner_.Restart().MoveAtRestart(entry.saved, "");
            continue;
        }
        // A file the run deleted took its folders with it where they became
        // empty; the file waiting there kept them until now.
        if (files.FileExists(entry.path)) continue;
        for (std::string folder = StripTrailingBackslash(FolderPart(entry.path));
             folder.size() > 3 && files.RemoveDirectory(folder); folder = StripTrailingBackslash(FolderPart(folder))) {}
    }
    entries_.clear();
    touched_.clear();
    touchedKeys_.clear();
}

}  // namespace harbex::engine
