#include "tools/build/Placeholders.h"

#include <algorithm>
#include <cctype>

#include "common/AnsiCase.h"

namespace harbex::build {

PlaceholderSet::PlaceholderSet(const Project& project) {
    known_ = {"%PROGRAMFILES%", "%COMMONFILES%", "%STARTMENU%",    "%PROGRAMSMENU%", "%DESKTOP%",
              "%SENDTO%",       "%STARTUP%",     "%MYDOCUMENTS%",  "%APPDATAROOT%",  "%WINDOWS%",
              "%SYSTEM%",       "%SYSTEMDRIVE%", "%LOCALAPPDATA%", "%USERPROFILE%",  "%PROGRAMFILES64%"};
    if (!project.appFolder.empty()) known_.push_back("%APPFOLDER%");
    if (!project.appCommonFolder.empty()) known_.push_back("%APPCOMMONFOLDER%");
    if (!project.appMenu.empty()) known_.push_back("%APPMENU%");
    for (const auto& extra : project.extraPlaceholders) known_.push_back(AnsiUpperCase(extra));
}

std::string PlaceholderSet::Check(const std::string& path) const {
    if (path.empty()) return "a folder path is empty";
    if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && path[2] == '\\')
        return {};
    if (path[0] != '%') return "the folder path \"" + path + "\" must start with a placeholder such as %APPFOLDER%";
    const auto end = path.find('%', 1);
    if (end == std::string::npos) return "the folder path \"" + path + "\" has no closing % after its placeholder";
    const std::string name = AnsiUpperCase(path.substr(0, end + 1));
    if (std::find(known_.begin(), known_.end(), name) == known_.end()) {
        std::string hint;
        if (name == "%APPFOLDER%" || name == "%APPCOMMONFOLDER%" || name == "%APPMENU%")
            hint = " (define it under [folders])";
        if (hint.empty()) {
            for (const std::string& known : known_) hint += (hint.empty() ? " (known: " : ", ") + known;
            hint += ")";
        }
        return "unknown placeholder " + path.substr(0, end + 1) + hint;
    }
    if (end + 1 < path.size() && path[end + 1] != '\\')
        return "a backslash must follow the placeholder in \"" + path + "\"";
    return {};
}

}  // namespace harbex::build
