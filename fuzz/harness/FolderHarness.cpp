/*
 * Feeds arbitrary folder texts to a FolderSet with fixed Windows paths and resolves placeholders
 * against it. The package's own folders go in first, then the library's texts, and only after
 * ExpandNamedFolders are single paths expanded. Results are discarded; what counts is that each
 * call returns or throws EHarbex.
 */
#include <string>

#include "Harnesses.h"
#include "folders/FolderSet.h"

namespace harbex::fuzz {

void ExpandFolderTexts(std::string_view input) {
    const std::size_t zero = input.find('\0');
    folders::FolderSet set;
    set.Known.WindowsFolder = "C:\\WINDOWS";
    set.Known.SystemFolder = "C:\\WINDOWS\\SYSTEM32";
    set.Known.ProgramFilesFolder = "C:\\Program Files";
    set.Known.SystemDrive = "C:";
    set.AddPackageFolders({"%PROGRAMFILES%\\Demo", "Program"}, {"%COMMONFILES%\\Demo", "Shared"}, {"", ""});
    // Without a zero byte the whole input is this text, and SystemFolderText keeps its initial
    // value.
    folders::AddInstallFoldersText(set.Named, std::string(input.substr(0, zero)));
    if (zero != std::string_view::npos) set.SystemFolderText = std::string(input.substr(zero + 1));
    set.ExpandNamedFolders();

    for (const auto& entry : set.Named) {
        set.ExpandFolder(entry.Key + "\\file.txt");
        set.ExpandFolder(entry.Folder.Path);
    }
    for (const char* text : {"%APPFOLDER%\\Bin", "%SYSTEM%", "%", "%%", "%UNKNOWN%\\x", "plain"})
        set.ExpandFolder(text);
    // Every placeholder the library's texts name, as a package path would use it.
    for (std::size_t at = input.find('%'); at != std::string_view::npos; at = input.find('%', at + 1))
        set.ExpandFolder(std::string(input.substr(at, 40)));
}

}  // namespace harbex::fuzz
