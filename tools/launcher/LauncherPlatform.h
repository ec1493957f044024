// The few calls the launcher makes, and nothing more: setup.exe's front is
// a small program without exceptions, iostreams or locales, so its
// platform says that something failed by what it returns. A Win32 one runs
// in setup.exe; tests run the launcher on the fake Windows through
// PlatformAdapter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harbex::launcher {

class ReadFile {
public:
    virtual ~ReadFile() = default;
    virtual std::uint64_t Size() = 0;
    virtual bool Seek(std::uint64_t offset) = 0;
    // Up to count bytes; fewer only at the end of the file or on a failure.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
};

class WriteFile {
public:
    virtual ~WriteFile() = default;
    // False, with the system's reason in error, when not every byte went.
    virtual bool Write(const void* data, std::size_t size, std::string& error) = 0;
    virtual bool Close(std::string& error) = 0;
};

struct EntryInfo {
    bool directory = false;
    bool reparsePoint = false;
};

// What became of the program started with the administrators' rights.
struct ElevatedRun {
    enum class Outcome { Ended, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;  // Cancelled: the user declined the system's question
    std::uint32_t exitCode = 0;         // when it Ended
};

class LauncherPlatform {
public:
    virtual ~LauncherPlatform() = default;

    virtual std::string ModuleFileName() = 0;
    // Empty when the system has none.
    virtual std::string TempPath() = 0;
    virtual bool DirectoryExists(const std::string& path) = 0;
    // Fewer bytes than asked when the system's generator fails.
    virtual std::string RandomBytes(std::size_t count) = 0;

    // A folder only the user (elevated: the administrators and the system)
    // can open. False with an empty error when the name is taken; false
    // with the system's reason for any other failure.
    virtual bool MakePrivateFolder(const std::string& path, std::string& error) = 0;
    // Null when the file cannot be opened.
    virtual std::unique_ptr<ReadFile> OpenRead(const std::string& path) = 0;
    // A file that must not exist yet; null with the system's reason.
    virtual std::unique_ptr<WriteFile> CreateNewFile(const std::string& path, std::string& error) = 0;
    // The file opened so that, while it is open, nothing can write, rename
    // or delete it; null when another program has it open to do so.
    virtual std::unique_ptr<ReadFile> OpenPinned(const std::string& path) = 0;
    // The 8.3 form of an existing path; empty where there is none.
    virtual std::string ShortPath(const std::string& path) = 0;
    virtual std::vector<std::string> List(const std::string& folder) = 0;
    virtual std::optional<EntryInfo> Query(const std::string& path) = 0;
    virtual bool DeleteFile(const std::string& path) = 0;
    virtual bool RemoveDirectory(const std::string& path) = 0;

    // The system's list of files and folders to delete at the next restart.
    virtual bool DeleteAtRestart(const std::string& path) = 0;
    virtual std::vector<std::string> PendingDeletions() = 0;
    virtual bool CancelDeletions(const std::vector<std::string>& paths) = 0;

    // The program's exit code once it has ended; nullopt when it could not
    // be started.
    virtual std::optional<std::uint32_t> RunAndWait(const std::string& program, const std::string& commandLine) = 0;
    // Elevated under user account control, or on a system without it.
    virtual bool IsElevated() = 0;
    // The program with the administrators' rights, which the system asks
    // the user for, given parameters (the command line after the
    // program's name); waits for its end.
    virtual ElevatedRun RunElevated(const std::string& program, const std::string& parameters) = 0;

    // A failure told in a message box, or (with /noprompt) as one line on
    // the error stream.
    virtual void ShowError(const std::string& caption, const std::string& message) = 0;
    // A message that is no failure (the list of options) in a box.
    virtual void ShowInformation(const std::string& caption, const std::string& message) = 0;
    virtual void PrintError(const std::string& line) = 0;
};

}  // namespace harbex::launcher
