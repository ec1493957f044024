// The in-memory disks behind the fake file system.
//
// Entries are keyed by their normalised upper-case path ("C:\DIR\FILE.TXT";
// a drive's root is "C:"), and keep the spelling they were created with.
// Open files and loaded libraries hold a shared_ptr to the store, so they
// stay valid however long a test keeps them.
#pragma once

#include "platform/Platform.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace harbex::platform::fake {

struct FileNode {
    std::string path;  // full path as spelled when created ("C:\Dir\File.txt")
    bool directory = false;
    bool readOnly = false;
    bool reparsePoint = false;
    int links = 1;                 // names of the file (hard links)
    std::uint32_t attributes = 0;  // hidden, system, archive bits as a search reports them
    std::string content;
    std::uint32_t lastWriteDos = 0;
    std::optional<FileSystem::Version> version;
    int writers = 0;  // our own open OutputFiles
    // The first bytes of content that a power loss would keep: what a
    // flush has put on the disk (the rest waits in the system's cache).
    std::size_t flushed = 0;
    int flushes = 0;
};

struct Drive {
    std::optional<std::uint64_t> quota;      // bytes the drive can hold; none = unlimited
    std::optional<std::uint64_t> freeSpace;  // what FreeSpace reports when set
    bool freeSpaceFails = false;
    // What the drive service reports (see FakeDrives).
    int type = 3;  // fixed
    std::string label;
    std::uint32_t serial = 0x1234ABCD;
    bool medium = true;  // a removable or CD drive may have none
};

struct FileStore {
    std::map<std::string, std::shared_ptr<FileNode>> nodes;
    std::map<char, Drive> drives;  // upper-case letters
    // Paths held open by another program; the value tells whether that
    // program lets others read the file too.
    std::map<std::string, bool> heldOpen;
    std::map<std::string, int> libraryHolds;  // loaded libraries pin their files
    std::map<std::string, int> pins;          // open OpenPinned handles
    // Another program that acts on a file as soon as one of ours closes it
    // after writing (given the file's spelled path), as a watcher of a
    // folder can.
    std::function<void(const std::string& path)> onWriterClosed;
    // Called with the path before each change the fake file system makes
    // (a file created or replaced, written, deleted, moved, copied; a folder
    // made or removed), so that a test sees what was on the disk just then.
    std::function<void(const std::string& path)> beforeChange;
    std::set<std::string> denied;                       // nothing below these may be changed
    std::set<std::string> queryFailures;                // attribute queries of these fail (not as "not found")
    std::set<std::string> brokenCopies;                 // copies onto these stop half-way
    std::map<std::string, std::uint64_t> readFailures;  // reads reaching this offset fail
    std::uint32_t defaultDos = 0;                       // date given to new files

    // "C:\Dir\..\File.txt" or "c:/dir/file.txt" -> "C:\FILE.TXT"; nullopt for
    // anything that is not an absolute path on a drive. spelled receives the
    // same path with its original spelling.
    static std::optional<std::string> Normalise(const std::string& path, std::string* spelled = nullptr);
    // The key of the parent folder; empty for a drive's root.
    static std::string ParentKey(const std::string& key);

    FileNode* Find(const std::string& key);
    // The full spelling of a new entry at key: its parent's spelling (as
    // stored) and the last part of spelled.
    std::string SpellNew(const std::string& key, const std::string& spelled);
    bool DriveExists(const std::string& key) const;
    std::uint64_t UsedBytes(char drive) const;
    bool IsHeld(const std::string& key) const;  // by another program or a loaded library
    bool IsHeldAgainstReading(const std::string& key) const;
    bool IsDenied(const std::string& key) const;
    // True when something open (or denied access) keeps the file from being replaced or removed.
    bool IsBusy(const std::string& key);
};

}  // namespace harbex::platform::fake
