// The launcher's platform over the project's own one, for the tests: the
// launcher runs on the fake Windows with all its strictness, and what the
// fake records (folders made, files held, the restart list) is what the
// launcher asked for.
#pragma once

#include <ostream>

#include "platform/Platform.h"
#include "tools/launcher/LauncherPlatform.h"

namespace harbex::launcher {

class PlatformAdapter final : public LauncherPlatform {
public:
    PlatformAdapter(platform::Platform& platform, std::ostream& errors) : platform_(platform), errors_(errors) {}

    std::string ModuleFileName() override;
    std::string TempPath() override;
    bool DirectoryExists(const std::string& path) override;
    std::string RandomBytes(std::size_t count) override;
    bool MakePrivateFolder(const std::string& path, std::string& error) override;
    std::unique_ptr<ReadFile> OpenRead(const std::string& path) override;
    std::unique_ptr<WriteFile> CreateNewFile(const std::string& path, std::string& error) override;
    std::unique_ptr<ReadFile> OpenPinned(const std::string& path) override;
    std::string ShortPath(const std::string& path) override;
    std::vector<std::string> List(const std::string& folder) override;
    std::optional<EntryInfo> Query(const std::string& path) override;
    bool DeleteFile(const std::string& path) override;
    bool RemoveDirectory(const std::string& path) override;
    bool DeleteAtRestart(const std::string& path) override;
    std::vector<std::string> PendingDeletions() override;
    bool CancelDeletions(const std::vector<std::string>& paths) override;
    std::optional<std::uint32_t> RunAndWait(const std::string& program, const std::string& commandLine) override;
    bool IsElevated() override;
    ElevatedRun RunElevated(const std::string& program, const std::string& parameters) override;
    void ShowError(const std::string& caption, const std::string& message) override;
    void ShowInformation(const std::string& caption, const std::string& message) override;
    void PrintError(const std::string& line) override;

private:
    platform::Platform& platform_;
    std::ostream& errors_;
};

}  // namespace harbex::launcher
