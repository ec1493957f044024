// The platform's FileSystem over the host's real files, for the tools.
//
// The package reader names volumes by Windows rules (the extension is what
// follows the last "." after the last "\" or ":"), so the tools hand it
// Windows-style paths. On a POSIX host "Z:\tmp\setup.pkg" stands for
// /tmp/setup.pkg, as under Wine; on Windows paths are used as they are.
#pragma once

#include <filesystem>
#include <string>

#include "platform/Platform.h"

namespace harbex::tools {

// A host path (made absolute) in the Windows form the reader is given.
std::string ToPackagePath(const std::filesystem::path& hostPath);
// The host path that a Windows-style path stands for.
std::filesystem::path ToHostPath(const std::string& packagePath);

class NativeFileSystem : public platform::FileSystem {
public:
    std::optional<platform::FileInfo> Query(const std::string& path) override;
    std::unique_ptr<platform::InputFile> OpenRead(const std::string& path) override;
    // The host has no share modes that keep others from writing: refused.
    std::unique_ptr<platform::InputFile> OpenPinned(const std::string& path) override;
    std::unique_ptr<platform::OutputFile> CreateFile(const std::string& path) override;
    bool SetLastWriteDos(const std::string& path, std::uint32_t dosDateTime) override;
    bool CreateDirectory(const std::string& path) override;
    bool CreatePrivateFolder(const std::string& path) override;
    bool RemoveDirectory(const std::string& path) override;
    bool DeleteFile(const std::string& path) override;
    bool CopyFile(const std::string& from, const std::string& to) override;
    bool MoveFile(const std::string& from, const std::string& to) override;
    bool SetReadOnly(const std::string& path, bool readOnly) override;
    std::vector<std::string> List(const std::string& folder) override;
    std::string TempPath() override;
    std::optional<std::string> CreateTempFile(const std::string& folder, const std::string& prefix) override;
    std::string ShortPath(const std::string& path) override;
    // Host paths have no short names, and the tools never compare spellings.
    std::string FullLongPath(const std::string& path) override { return path; }
    std::optional<std::uint64_t> FreeSpace(const std::string& root) override;
    std::optional<Version> FileVersion(const std::string& path) override;
};

// Sets a host file's last-write time from a DOS date and time.
bool SetHostFileDos(const std::filesystem::path& path, std::uint32_t dosDateTime);
// The DOS date and time of a host file's last write (local time).
std::uint32_t HostFileDos(const std::filesystem::path& path);

}  // namespace harbex::tools
