// Work left for the next restart of the computer: the delayed-move list and
// the WININIT.INI-style profile of the 9x family.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace harbex::platform {

class RestartQueue {
public:
    virtual ~RestartQueue() = default;
    // The delayed move (empty target = delete at restart). Fails on the 9x family.
    virtual bool MoveAtRestart(const std::string& from, const std::string& to) = 0;
    // The files whose deletion the delayed-move list holds, spelled as they
    // were given to it; empty where there is no such list (the 9x family).
    virtual std::vector<std::string> PendingDeletions() = 0;
    // Takes the deletions of these files (spelled as PendingDeletions gives
    // them) off the list; the list's other entries stay. False when the list
    // could not be written.
    virtual bool CancelDeletions(const std::vector<std::string>& paths) = 0;
    // Takes these delayed moves (from, to, spelled as MoveAtRestart was
    // given them) off the list, and the lines "to=from" of the "Rename"
    // section of the Windows folder's WININIT.INI, where the 9x family
    // keeps them: one line per pair (ignoring case), the section's other
    // lines staying as they are. False when either could not be written.
    virtual bool CancelMoves(const std::vector<std::pair<std::string, std::string>>& moves) = 0;
    // WININIT.INI-style profile sections. A section is its "key=value" lines
    // joined by zero bytes, as the profile API delivers them.
    virtual std::string ReadSection(const std::string& iniPath, const std::string& section, std::size_t bufferSize) = 0;
    virtual bool WriteSection(const std::string& iniPath, const std::string& section, const std::string& lines) = 0;
    virtual bool WriteString(const std::string& iniPath, const std::string& section, const std::string& key,
                             const std::string& value) = 0;
};

}  // namespace harbex::platform
