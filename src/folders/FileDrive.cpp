/*
 * Finds the drive part from the text alone: a colon in second place marks a drive, two leading
 * backslashes a share.
 */
#include "folders/FileDrive.h"

namespace harbex::folders {

std::string ExtractFileDrive(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        // \\server\share: up to the backslash after the share name.
        auto server = path.find('\\', 2);
        // A server without a share, as in "\\server", has no drive part.
        if (server == std::string::npos || server == 2) return std::string();
        auto share = path.find('\\', server + 1);
        return share == std::string::npos ? path : path.substr(0, share);
    }
    return std::string();
}

}  // namespace harbex::folders
