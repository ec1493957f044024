// Files an earlier program (an uninstaller, most often) left to be deleted at
// the next restart of the computer. An installation made before that restart
// takes the files it installs or keeps off the lists: otherwise the restart
// would delete them from the new installation, the uninstaller among them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/AnsiCase.h"
#include "package/extraction/ExtractionContext.h"

namespace harbex::package {

class ScheduledDeletions {
public:
    // Reads both lists: the system's delayed moves and the "Rename" section
    // of WININIT.INI (its "NUL=" lines).
    explicit ScheduledDeletions(ExtractionContext& context);

    // Takes path off the lists when either holds it, in its own spelling or
    // in its short form. Failures leave the lists as they were. True when a
    // list held it: the file was on its way out, owned by nobody.
    bool Keep(const std::string& path);

private:
    ExtractionContext& context_;
    std::vector<std::string> delayed_;
    std::vector<std::string> wininit_;
    // The short forms of the folders met, one lookup per folder.
    std::map<std::string, std::string, AnsiLessText> shortFolders_;
};

}  // namespace harbex::package
