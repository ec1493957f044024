// The shell: actions on files, shell links, self-registration of libraries
// and what the shell shows for a file, folder or drive.
#pragma once

#include <cstdint>
#include <string>

#include "platform/WindowHandle.h"

namespace harbex::platform {

enum class ShowCommand { Normal, Maximised };

struct ShellLinkSpec {
    std::string path;  // the .lnk file to write
    std::string target;
    std::string arguments;
    std::string description;
    std::string workingFolder;
    std::string iconFile;  // empty = none
    int iconIndex = 0;
    std::uint16_t hotKey = 0;  // the shell's hot-key encoding; 0 = none
    int showCmd = 1;           // SW_ value; the shell treats unknown ones as normal
};

class Shell {
public:
    virtual ~Shell() = default;
    // ShellExecute; verb empty = the default action. Not checked by callers.
    virtual void Execute(WindowHandle owner, const std::string& verb, const std::string& file,
                         const std::string& parameters, const std::string& folder, ShowCommand show) = 0;
    // Execute for a document whose program should not get this program's
    // rights: started as the user who started us, without our elevation,
    // where the system allows (the desktop's shell starts it); elsewhere,
    // and when not elevated, as Execute.
    virtual void ExecuteAsUser(WindowHandle owner, const std::string& verb, const std::string& file,
                               const std::string& parameters, const std::string& folder, ShowCommand show) = 0;
    // Writes a shell link; throws EHarbex with the message of the step that failed.
    virtual void CreateShellLink(const ShellLinkSpec& link) = 0;
    // DllRegisterServer of a library: true only when it returned S_OK.
    virtual bool RegisterServer(const std::string& path) = 0;
    virtual bool UnregisterServer(const std::string& path) = 0;
    virtual bool RegisterTypeLibrary(const std::string& path) = 0;
    // RegisterTypeLibrary that says why it failed: throws EHarbex with the
    // system's message for the step that failed. The default knows only
    // the outcome and gives the system's text for a library that fails to load.
    virtual void RegisterTypeLibraryChecked(const std::string& path);
    virtual bool UnregisterTypeLibrary(const std::string& path) = 0;

    // What the shell shows for a file, folder or drive root: the index of
    // its small icon in the shell's small system image list (-1 when the
    // shell gives none) and its display name. Never touches a drive's
    // medium. open: the icon of an opened folder.
    struct ItemLook {
        int iconIndex = -1;
        std::string displayName;
    };
    virtual ItemLook SmallIcon(const std::string& path, bool open) = 0;
    // The shell's small system image list (HIMAGELIST), shared and never
    // to be destroyed; 0 when there is none.
    virtual std::uintptr_t SmallSystemImageList() = 0;
    // The folder is shared on the network (the shell's share flag).
    virtual bool FolderShared(const std::string& path) = 0;
};

}  // namespace harbex::platform
