// Just enough of a file system over the machine's own files for the
// reader's benchmark: reading files and asking whether they exist.
#pragma once

#include "platform/Platform.h"

namespace harbex::bench {

// Lets the package reader run against real files through the platform's FileSystem interface.
// Reading, querying and creating files are declared for a real implementation; the other
// operations are stubs that do nothing. The stubs report failure or emptiness instead of success,
// so a caller that comes to depend on one is told that nothing happened.
class NativeFiles : public platform::FileSystem {
public:
    std::optional<platform::FileInfo> Query(const std::string& path) override;
    std::unique_ptr<platform::InputFile> OpenRead(const std::string& path) override;
    // Forwards to OpenRead, so the file gets no hold on it beyond what OpenRead gives.
    std::unique_ptr<platform::InputFile> OpenPinned(const std::string& path) override { return OpenRead(path); }
    std::unique_ptr<platform::OutputFile> CreateFile(const std::string& path) override;
    bool SetLastWriteDos(const std::string&, std::uint32_t) override { return false; }
    bool CreateDirectory(const std::string&) override { return false; }
    bool CreatePrivateFolder(const std::string&) override { return false; }
    bool RemoveDirectory(const std::string&) override { return false; }
    bool DeleteFile(const std::string&) override { return false; }
    bool CopyFile(const std::string&, const std::string&) override { return false; }
    bool MoveFile(const std::string&, const std::string&) override { return false; }
    bool SetReadOnly(const std::string&, bool) override { return false; }
    std::vector<std::string> List(const std::string&) override { return {}; }
    std::string TempPath() override { return {}; }
    std::optional<std::string> CreateTempFile(const std::string&, const std::string&) override { return {}; }
    // Both path conversions return the spelling they were given, so two spellings of one file stay
    // different strings.
    std::string ShortPath(const std::string& path) override { return path; }
    std::string FullLongPath(const std::string& path) override { return path; }
    // An empty optional, not 0, so that "no answer" can't be taken for a full disk.
    std::optional<std::uint64_t> FreeSpace(const std::string&) override { return {}; }
    std::optional<Version> FileVersion(const std::string&) override { return {}; }
};

}  // namespace harbex::bench
