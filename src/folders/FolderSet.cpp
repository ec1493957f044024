#include "folders/FolderSet.h"

#include "common/AnsiCase.h"
#include "common/Paths.h"

namespace harbex::folders {

namespace {

struct BuiltIn {
    const char* key;
    // A pointer to member lets one constant table serve every FolderSet; the folder itself is read
    // from Known at each lookup.
    std::string KnownFolders::*folder;
    bool shared;
};

// Tested in this order.
const BuiltIn kBuiltIns[] = {
    {"%PROGRAMFILES%", &KnownFolders::ProgramFilesFolder, false},
    {"%PROGRAMFILES64%", &KnownFolders::ProgramFiles64Folder, false},
    {"%COMMONFILES%", &KnownFolders::CommonFilesFolder, true},
    {"%STARTMENU%", &KnownFolders::StartMenuFolder, false},
    {"%PROGRAMSMENU%", &KnownFolders::ProgramsMenuFolder, false},
    {"%DESKTOP%", &KnownFolders::DesktopFolder, false},
    {"%SENDTO%", &KnownFolders::SendToFolder, false},
    {"%STARTUP%", &KnownFolders::StartupFolder, false},
    {"%MYDOCUMENTS%", &KnownFolders::MyDocumentsFolder, false},
    {"%APPDATAROOT%", &KnownFolders::AppDataFolder, false},
    {"%WINDOWS%", &KnownFolders::WindowsFolder, true},
    {"%SYSTEM%", &KnownFolders::SystemFolder, true},
    {"%SYSTEMDRIVE%", &KnownFolders::SystemDrive, false},
    {"%LOCALAPPDATA%", &KnownFolders::LocalAppDataFolder, false},
    {"%USERPROFILE%", &KnownFolders::UserProfileFolder, false},
};

}  // namespace

std::pair<std::string, bool> FolderSet::ExpandFolder(const std::string& text) const {
    if (text.empty() || text[0] != '%') return {text, false};
    const auto closing = text.find('%', 1);
    if (closing == std::string::npos) return {text, false};
    // The key keeps both percent signs: "%Windows%\Fonts" splits into "%WINDOWS%" and "\Fonts".
    const std::string key = AnsiUpperCase(text.substr(0, closing + 1));
    const std::string rest = text.substr(closing + 1);

    // A path with a doubled separator would be logged as the uninstaller
    // never reads it back: every expansion runs separators together.
    if (const TSpecialFolder* named = Named.Find(key)) return {CollapseSeparators(named->Path + rest), named->Shared};
    std::string folder;
    bool shared = false;
    if (ExpandBuiltIn(key, folder, shared) || ExpandFromSystemText(key, folder, shared))
        return {CollapseSeparators(folder + rest), shared};
    return {text, false};
}

bool FolderSet::ExpandBuiltIn(const std::string& key, std::string& folder, bool& shared) const {
    for (const auto& builtIn : kBuiltIns) {
        if (key == builtIn.key) {
            folder = Known.*builtIn.folder;
            shared = builtIn.shared;
            return true;
        }
    }
    return false;
}

bool FolderSet::ExpandFromSystemText(const std::string& key, std::string& folder, bool& shared) const {
    // Only the search uses the upper-case copy; the folder is cut from the original to keep its
    // case, which relies on both having the same positions. In "%FONTS%*C:\Fonts%X%D:\X" the key
    // "%FONTS%" gives "C:\Fonts", shared, ending before the next "%".
    auto pos = AnsiUpperCase(SystemFolderText).find(key);
    if (pos == std::string::npos) return false;
    pos += key.size();
    shared = pos < SystemFolderText.size() && SystemFolderText[pos] == '*';
    if (shared) ++pos;
    const auto end = SystemFolderText.find('%', pos);
    folder = SystemFolderText.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    return true;
}

void FolderSet::AddPackageFolders(const PackageFolder& appFolder, const PackageFolder& appCommonFolder,
                                  const PackageFolder& appMenu) {
    struct Definition {
        const char* key;
        const PackageFolder& source;
        bool shared;
    };
    const Definition definitions[] = {
        {"%APPFOLDER%", appFolder, false},
        {"%APPCOMMONFOLDER%", appCommonFolder, true},
        {"%APPMENU%", appMenu, false},
    };
    for (const auto& d : definitions) {
        if (d.source.Path.empty()) continue;
        Named.Add(d.key, TSpecialFolder{d.source.Caption, StripTrailingBackslash(CollapseSeparators(d.source.Path)),
                                        d.shared});
    }
}

// An entry that names a later one receives that entry's path before it is expanded, so any
// placeholder in it remains.
void FolderSet::ExpandNamedFolders() {
    // Without a trailing backslash, however many the text ends with.
    for (auto& entry : Named) entry.Folder.Path = StripTrailingBackslash(ExpandFolder(entry.Folder.Path).first);
}

}  // namespace harbex::folders
