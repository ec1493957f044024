#include "platform/fake/FakeShell.h"

#include "common/AnsiCase.h"
#include "common/Errors.h"

namespace harbex::platform::fake {

void FakeShell::Execute(WindowHandle owner, const std::string& verb, const std::string& file,
                        const std::string& parameters, const std::string& folder, ShowCommand show) {
    executed.push_back({owner, verb, file, parameters, folder, show});
}

void FakeShell::CreateShellLink(const ShellLinkSpec& link) {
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

}  // namespace harbex::platform::fake
