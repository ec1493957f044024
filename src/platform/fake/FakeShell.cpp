#include "platform/fake/FakeShell.h"

#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "platform/fake/FileStore.h"

namespace harbex::platform::fake {

void FakeShell::Execute(WindowHandle owner, const std::string& verb, const std::string& file,
                        const std::string& parameters, const std::string& folder, ShowCommand show) {
    executed.push_back({owner, verb, file, parameters, folder, show});
}

void FakeShell::ExecuteAsUser(WindowHandle owner, const std::string& verb, const std::string& file,
                              const std::string& parameters, const std::string& folder, ShowCommand show) {
    executed.push_back({owner, verb, file, parameters, folder, show, true});
}

void FakeShell::CreateShellLink(const ShellLinkSpec& link) {
    // Thrown before the file is made, so a scripted failure leaves neither a file nor an entry in
    // links. For the same reason the entry is added last, after the file has been written.
    if (linkFailure) throw EHarbex(*linkFailure);
    // The file stands for the saved link; its text names what it points to
    // so that a test reading it can tell links apart.
    const std::string text = "[fake shell link]\r\nTarget=" + link.target + "\r\nArguments=" + link.arguments +
                             "\r\nWorkingFolder=" + link.workingFolder + "\r\nIcon=" + link.iconFile + "," +
                             std::to_string(link.iconIndex) + "\r\nDescription=" + link.description + "\r\n";
    auto file = files_.CreateFile(link.path);  // throws the system's message when the path cannot be written
    file->Write(text.data(), text.size());
    file->Close();
    links.push_back(link);
}

void FakeShell::SetRegistrationResult(const std::string& path, bool result) { results_[AnsiUpperCase(path)] = result; }

// Notes the attempt even when it fails. A result set for the path decides for all four kinds of
// registration, whatever the case of its letters; without one, success depends on the file system
// having content for that path.
bool FakeShell::Register(RegistrationKind kind, const std::string& path) {
    registrations.push_back({kind, path});
    auto it = results_.find(AnsiUpperCase(path));
    if (it != results_.end()) return it->second;
    return files_.Content(path).has_value();
}

bool FakeShell::RegisterServer(const std::string& path) { return Register(RegistrationKind::RegisterServer, path); }
bool FakeShell::UnregisterServer(const std::string& path) { return Register(RegistrationKind::UnregisterServer, path); }
bool FakeShell::RegisterTypeLibrary(const std::string& path) {
    return Register(RegistrationKind::RegisterTypeLibrary, path);
}
bool FakeShell::UnregisterTypeLibrary(const std::string& path) {
    return Register(RegistrationKind::UnregisterTypeLibrary, path);
}

Shell::ItemLook FakeShell::SmallIcon(const std::string& path, bool open) {
    ++iconQueries;
    ItemLook look;
    auto& drives = files_.Store()->drives;
    // Two or three characters with a colon in second place mean a drive, so "c:" and "C:\" give
    // the same look. An unknown drive returns the look unfilled.
    if (path.size() <= 3 && path.size() >= 2 && path[1] == ':') {
        auto it = drives.find(AnsiUpperChar(path[0]));
        if (it == drives.end()) return look;
        look.iconIndex = 10 + it->second.type;
        const std::string letter(1, AnsiUpperChar(path[0]));
        // A removable drive shows this fixed text in place of its own label. A fixed drive C
        // labelled "System" is shown as "System (C:)".
        const std::string label = it->second.type == kDriveRemovable ? "Removable Disk" : it->second.label;
        look.displayName = label + " (" + letter + ":)";
        return look;
    }
    // Without the trimming, "C:\Docs\" would give an empty display name instead of "Docs".
    std::string trimmed = path;
    while (!trimmed.empty() && trimmed.back() == '\\') trimmed.pop_back();
    auto info = files_.Query(trimmed);
    if (!info) return look;
    // The open flag matters only for folders; a file has icon 1 either way.
    look.iconIndex = info->directory ? (open ? 4 : 3) : 1;
    look.displayName = trimmed.substr(trimmed.find_last_of('\\') + 1);
    return look;
}

bool FakeShell::FolderShared(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 3 && trimmed.back() == '\\') trimmed.pop_back();
    for (const auto& shared : sharedFolders)
        if (AnsiSameText(shared, trimmed)) return true;
    return false;
}

}  // namespace harbex::platform::fake
