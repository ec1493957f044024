// An in-memory Windows file system for tests.
//
// Drive C: exists from the start with C:\WINDOWS, C:\WINDOWS\SYSTEM32 and
// C:\TEMP (the default temporary path "C:\TEMP\"). Paths ignore case, keep
// their spelling and accept "/" for "\". Failures behave as the system's:
// a file held open by another program cannot be written, replaced or
// deleted; a read-only file cannot be written or deleted; a folder needs
// its parent; a drive with a quota fills up.
#pragma once

#include "platform/Platform.h"
#include "platform/fake/FileStore.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harbex::platform::fake {

// How often each kind of operation ran, for tests of how much work a step does.
struct FileCounters {
    int queries = 0;          // Query, FileExists, DirectoryExists
    int opensForReading = 0;  // OpenRead
    int creates = 0;          // CreateFile, CreateNewFile
    int dateSets = 0;         // SetLastWriteDos by path
    int directoriesCreated = 0;
    int directoriesRemoved = 0;
    int deletes = 0;
    int copies = 0;
    int moves = 0;
    // Moves refused because the target is read-only, as Windows refuses
    // them (Wine lets some through: code must not count on the refusal).
    int movesOntoReadOnly = 0;
    int lists = 0;
    int versionQueries = 0;
    int tempFiles = 0;
};

class FakeFileSystem : public FileSystem {
public:
    FakeFileSystem();

    // ---- the FileSystem interface
    std::optional<FileInfo> Query(const std::string& path) override;
    FileProbe Probe(const std::string& path) override;
    std::unique_ptr<InputFile> OpenRead(const std::string& path) override;
    // Refused while one of ours writes the file or another program holds it;
    // while open, the file cannot be written, replaced or deleted.
    std::unique_ptr<InputFile> OpenPinned(const std::string& path) override;
    std::unique_ptr<OutputFile> CreateFile(const std::string& path) override;
    std::unique_ptr<OutputFile> CreateNewFile(const std::string& path) override;
    std::unique_ptr<OutputFile> OpenToAppend(const std::string& path) override;
    bool SetLastWriteDos(const std::string& path, std::uint32_t dosDateTime) override;
    bool CreateDirectory(const std::string& path) override;
    // Records the folder in privateFolders.
    bool CreatePrivateFolder(const std::string& path) override;
    std::vector<std::string> privateFolders;
    // With the system's reasons: a path too long, a parent missing or denied.
    bool MakePrivateFolder(const std::string& path) override;
    bool RemoveDirectory(const std::string& path) override;
    bool DeleteFile(const std::string& path) override;
    bool CopyFile(const std::string& from, const std::string& to) override;
    bool MoveFile(const std::string& from, const std::string& to) override;
    bool SetReadOnly(const std::string& path, bool readOnly) override;
    std::vector<std::string> List(const std::string& folder) override;
    std::string TempPath() override { return tempPath_; }
    std::optional<std::string> CreateTempFile(const std::string& folder, const std::string& prefix) override;
    std::string ShortPath(const std::string& path) override;
    std::string FullLongPath(const std::string& path) override;
    std::optional<std::uint64_t> FreeSpace(const std::string& root) override;
    std::optional<Version> FileVersion(const std::string& path) override;

    // ---- set-up and inspection for tests (none of these count as operations)
    void AddDrive(char letter);
    void RemoveDrive(char letter);  // with everything on it, like a removed medium
    // Creates the folder and all missing parents; throws when the path is no absolute drive path.
    void MakeFolders(const std::string& path);
    // Writes a file (and its missing folders), replacing one that exists.
    void PutFile(const std::string& path, const std::string& content, std::uint32_t lastWriteDos = 0);
    std::optional<std::string> Content(const std::string& path);  // nullopt when no such file
    // What of the file a power loss would keep: the bytes up to its last
    // flush. nullopt when no such file.
    std::optional<std::string> FlushedContent(const std::string& path);
    int Flushes(const std::string& path);  // how often the file was flushed
    // The entry's path as spelled on the disk, or nullopt.
    std::optional<std::string> Spelling(const std::string& path);
    // Every entry's spelled path, sorted ignoring case (folders and files).
    std::vector<std::string> AllPaths();

    // Another program holds the file open; readable = it lets others read.
    void HoldOpen(const std::string& path, bool readable = true);
    void Release(const std::string& path);
    bool IsHeldOpen(const std::string& path);  // by a test or by a loaded library

    // Nothing at or below path can be created, written, deleted or moved
    // (a folder without write rights); reading still works.
    void DenyWrites(const std::string& path);
    // Attribute queries of path fail, but not as "not found" (a path over
    // the system's limit, a device error).
    void FailQueries(const std::string& path);
    // The hidden, system and archive bits a folder search reports for the
    // entry (kAttrHidden, ...).
    void SetAttributes(const std::string& path, std::uint32_t attributes);
    // A copy onto path stops half-way, as on a full disk or a medium taken
    // out: what was there is gone, half of the copy is left.
    void BreakCopiesTo(const std::string& path);
    // The existing folder (or file) is a symbolic link or junction. The fake
    // does not redirect what lies below it; only queries tell.
    void MarkReparsePoint(const std::string& path);
    // A second name for the existing file: both name the same content.
    void AddHardLink(const std::string& existing, const std::string& path);
    // Reads of the file that reach offset fail with an I/O error; nullopt ends that.
    void FailReadsAt(const std::string& path, std::optional<std::uint64_t> offset);

    void SetFileVersion(const std::string& path, std::uint32_t ms, std::uint32_t ls);
    // Any file whose content is exactly this has this version, unless it has
    // its own: lets files written by the code under test carry a version.
    void SetVersionOfContent(const std::string& content, std::uint32_t ms, std::uint32_t ls);

    void SetQuota(char drive, std::optional<std::uint64_t> bytes);
    void SetFreeSpace(char drive, std::optional<std::uint64_t> bytes);  // none = quota minus use, else plenty
    void SetFreeSpaceFails(char drive, bool fails);
    void SetTempPath(std::string path) { tempPath_ = std::move(path); }
    void SetDefaultFileDate(std::uint32_t dos) { store_->defaultDos = dos; }

    FileCounters counters;
    void ResetCounters() { counters = FileCounters(); }

    // Used by the other fakes: library loading pins a file like the system does.
    std::shared_ptr<FileStore> Store() { return store_; }

private:
    // The store's key of path, with its 8.3 short names taken for the long
    // names they stand for, as the system does.
    std::optional<std::string> KeyOf(const std::string& path, std::string* spelled = nullptr);
    std::string ShortNameOf(const std::string& key);
    FileNode* NodeOf(const std::string& path);
    std::unique_ptr<OutputFile> Create(const std::string& path, bool onlyNew);
    bool CanCreateIn(const std::string& key);
    void Changing(const std::string& path);
    bool CanReplace(const std::string& key);
    std::shared_ptr<FileNode> NewFile(const std::string& key, const std::string& spelled);

    std::shared_ptr<FileStore> store_ = std::make_shared<FileStore>();
    std::map<std::string, FileSystem::Version> contentVersions_;
    std::string tempPath_ = "C:\\TEMP\\";
    unsigned tempCounter_ = 0;
};

}  // namespace harbex::platform::fake
