// Files and folders: attribute queries, reading and writing, folder lists,
// the temporary folder, free space and version resources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harbex::platform {

struct FileInfo {
    bool directory = false;
    bool readOnly = false;
    std::uint64_t size = 0;
    std::uint32_t lastWriteDos = 0;  // DOS date (high 16 bits) and time (low), local time
    // A symbolic link, junction or mount point: what lies below it is
    // somewhere else.
    bool reparsePoint = false;
};

// An attribute query that tells "nothing there" from "cannot tell".
struct FileProbe {
    std::optional<FileInfo> info;
    // Nothing of that name: the file or a folder on its way is not found.
    // False with no info when the query failed otherwise (a path over the
    // system's limit, access denied, a device error).
    bool missing = false;
};

// A file open for reading. Read returns fewer bytes than asked only at the end.
class InputFile {
public:
    virtual ~InputFile() = default;
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;  // throws EHarbex(InOut) on an I/O error
    virtual void Seek(std::uint64_t position) = 0;
    virtual std::uint64_t Size() = 0;
};

// A file open for writing, created or truncated when opened.
class OutputFile {
public:
    virtual ~OutputFile() = default;
    virtual void Write(const void* data, std::size_t count) = 0;  // throws EHarbex(InOut), e.g. disk full
    // Sets the last-write time through the open handle (no second open).
    virtual bool SetLastWriteDos(std::uint32_t dosDateTime) = 0;
    // What was written so far is on the disk itself, not only in the
    // system's cache, when this returns: a power loss keeps it. Throws
    // EHarbex(InOut) when the disk refuses.
    virtual void Flush() = 0;
    virtual void Close() = 0;  // throws when buffered data cannot be written
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // One attribute query: nullopt when nothing of that name exists, or
    // when the query fails for any other reason.
    virtual std::optional<FileInfo> Query(const std::string& path) = 0;
    // One attribute query that says why there is no answer; by default
    // every failure counts as missing.
    virtual FileProbe Probe(const std::string& path);
    // The first folder above path that is a reparse point, from its parent
    // up to, not including, the first folder that trusted accepts (or the
    // drive's root); empty when there is none. What a path reaches through
    // such a folder is not where its name says.
    std::string LinkAbove(const std::string& path, const std::function<bool(const std::string&)>& trusted);
    bool FileExists(const std::string& path) {
        auto info = Query(path);
        return info && !info->directory;
    }
    bool DirectoryExists(const std::string& path) {
        auto info = Query(path);
        return info && info->directory;
    }

    virtual std::unique_ptr<InputFile> OpenRead(const std::string& path) = 0;  // throws EHarbex(InOut)
    // Opens a file for reading so that, while it is open, nobody can write,
    // rename or delete it (it shares reading only); throws EHarbex(InOut),
    // also when another handle that may write or delete it is open. What is
    // read through it is what a program started from the file runs.
    virtual std::unique_ptr<InputFile> OpenPinned(const std::string& path) = 0;
    virtual std::unique_ptr<OutputFile> CreateFile(const std::string& path) = 0;  // throws EHarbex(InOut)
    // Creates a file where nothing of that name exists; throws EHarbex(InOut)
    // when something does or the file cannot be made. For targets that are
    // expected to be new: no attribute query first, and nothing to truncate.
    virtual std::unique_ptr<OutputFile> CreateNewFile(const std::string& path);
    // Opens a regular file to add to its end, or creates it where nothing
    // of that name exists; throws EHarbex(InOut) for anything else: a link
    // (the name itself a reparse point), a file with more than one name, a
    // device, a read-only file. Refuses by default.
    virtual std::unique_ptr<OutputFile> OpenToAppend(const std::string& path);
    // Opens an existing file for writing and sets its date; false on any failure.
    virtual bool SetLastWriteDos(const std::string& path, std::uint32_t dosDateTime) = 0;

    virtual bool CreateDirectory(const std::string& path) = 0;
    // A new folder that only the current user can open (no inherited
    // rights), and that only administrators and the system can change when
    // the program runs elevated; false when it exists already or cannot be
    // made (the system's last error says why).
    virtual bool CreatePrivateFolder(const std::string& path) = 0;
    // CreatePrivateFolder that says why: false when something of that name
    // exists; throws EHarbex with the system's reason alone (no path) for
    // any other failure.
    virtual bool MakePrivateFolder(const std::string& path);
    virtual bool RemoveDirectory(const std::string& path) = 0;
    virtual bool DeleteFile(const std::string& path) = 0;
    virtual bool CopyFile(const std::string& from, const std::string& to) = 0;  // overwrites
    virtual bool MoveFile(const std::string& from, const std::string& to) = 0;  // replaces an existing target
    virtual bool SetReadOnly(const std::string& path, bool readOnly) = 0;

    // Names (without folder) of the entries of a folder.
    virtual std::vector<std::string> List(const std::string& folder) = 0;

    // The system's temporary folder as the system gives it; empty when none.
    virtual std::string TempPath() = 0;
    // Creates a new empty file "<prefix>XXXX.tmp" in folder; nullopt on failure.
    virtual std::optional<std::string> CreateTempFile(const std::string& folder, const std::string& prefix) = 0;
    // The 8.3 form of an existing path; the path itself when there is none.
    virtual std::string ShortPath(const std::string& path) = 0;
    // The one spelling of a path that names the same file as every other:
    // full, each existing part in its long form, without "\\?\" and
    // without the dots and blanks the system drops from a name's end. The
    // path itself when the system cannot say.
    virtual std::string FullLongPath(const std::string& path) = 0;

    // Free bytes on the drive of root ("C:\"); nullopt when the query fails.
    virtual std::optional<std::uint64_t> FreeSpace(const std::string& root) = 0;

    // The fixed file version (most, least significant words) of a file's
    // version resource; nullopt when it has none or cannot be read.
    struct Version {
        std::uint32_t ms = 0, ls = 0;
    };
    virtual std::optional<Version> FileVersion(const std::string& path) = 0;
};

}  // namespace harbex::platform
