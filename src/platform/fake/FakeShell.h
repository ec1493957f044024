// The shell for tests: records what was asked of it, writes link files
// into the fake file system, and lets tests script failures.
#pragma once

#include "platform/Platform.h"
#include "platform/fake/FakeFileSystem.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace harbex::platform::fake {

struct ExecuteCall {
    WindowHandle owner = 0;
    std::string verb, file, parameters, folder;
    ShowCommand show = ShowCommand::Normal;
    bool asUser = false;  // through ExecuteAsUser
};

enum class RegistrationKind { RegisterServer, UnregisterServer, RegisterTypeLibrary, UnregisterTypeLibrary };

struct RegistrationCall {
    RegistrationKind kind;
    std::string path;
};

class FakeShell : public Shell {
public:
    explicit FakeShell(FakeFileSystem& files) : files_(files) {}

    void Execute(WindowHandle owner, const std::string& verb, const std::string& file, const std::string& parameters,
                 const std::string& folder, ShowCommand show) override;
    // Recorded like Execute, with asUser set.
    void ExecuteAsUser(WindowHandle owner, const std::string& verb, const std::string& file,
                       const std::string& parameters, const std::string& folder, ShowCommand show) override;
    void CreateShellLink(const ShellLinkSpec& link) override;
    bool RegisterServer(const std::string& path) override;
    bool UnregisterServer(const std::string& path) override;
    bool RegisterTypeLibrary(const std::string& path) override;
    bool UnregisterTypeLibrary(const std::string& path) override;
    // Folders show icon 3 (4 opened), drive roots 10 + their type code,
    // files 1; drive roots are named "<label> (X:)", others by their last
    // part. Nothing is read from a drive.
    ItemLook SmallIcon(const std::string& path, bool open) override;
    std::uintptr_t SmallSystemImageList() override { return 0x51; }
    bool FolderShared(const std::string& path) override;

    std::vector<ExecuteCall> executed;
    std::vector<ShellLinkSpec> links;  // every link written, in order
    std::vector<RegistrationCall> registrations;
    std::vector<std::string> sharedFolders;  // FolderShared is true for these (ignoring case)
    int iconQueries = 0;

    // The next links fail with this message (as the step that failed says it); none = they work.
    std::optional<std::string> linkFailure;
    // A registration's result for a path (ignoring case). Without one, a
    // registration succeeds exactly when the file exists.
    void SetRegistrationResult(const std::string& path, bool result);

private:
    bool Register(RegistrationKind kind, const std::string& path);

    FakeFileSystem& files_;
    std::map<std::string, bool> results_;  // upper-case paths
};

}  // namespace harbex::platform::fake
