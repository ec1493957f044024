/*
 * Copies all current properties into one description and hands it to the shell, so a value left
 * from an earlier save is written again.
 */
#include "engine/ShellLink.h"

namespace harbex::engine {

void TShellLink::SaveToFile(const std::string& fileName) {
    platform::ShellLinkSpec link;
    link.path = fileName;
    link.target = Path;
    link.arguments = Arguments;
    link.description = Description;
    link.workingFolder = WorkingDirectory;
    link.iconFile = IconPath;
    link.iconIndex = IconIndex;
    link.hotKey = HotKey;
    link.showCmd = ShowCmd;
    shell_.CreateShellLink(link);
}

}  // namespace harbex::engine
