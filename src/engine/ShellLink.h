// A shell shortcut (".lnk" file) described by its properties and saved
// through the shell's link object.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform.h"

namespace harbex::engine {

// The setup window owns one; the run sets the properties it needs before
// each save and leaves HotKey and ShowCmd as they were made (no hot key,
// show command 0, which the shell opens as a normal window).
class TShellLink {
public:
    explicit TShellLink(platform::Shell& shell) : shell_(shell) {}

    std::string Arguments;
    std::string Description;
    std::uint16_t HotKey = 0;  // the shell's hot-key encoding; 0 = none
    std::string IconPath;      // empty = the target's own icon
    int IconIndex = 0;
    std::string Path;  // the target file
    int ShowCmd = 0;
    std::string WorkingDirectory;

    // Writes the shortcut to fileName, replacing an existing one. Throws
    // EHarbex "Cannot create IShellLink", "Cannot create IPersistFile" or
    // "Cannot save " + fileName.
    void SaveToFile(const std::string& fileName);

private:
    platform::Shell& shell_;
};

}  // namespace harbex::engine
