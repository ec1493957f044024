#include "engine/RunFolders.h"

#include "common/AnsiCase.h"
#include "common/Paths.h"
#include "package/extraction/ScheduleAtRestart.h"

namespace harbex::engine {

std::string ApplicationFolder(const InstallationState& state) {
    std::string folder = state.Folders.ExpandFolder("%APPFOLDER%").first;
    if (folder != "%APPFOLDER%") return folder;
    // A per-user installation never falls back on a folder of the machine.
    if (state.Target.PerUser())
        return state.Folders.Known.LocalAppDataFolder + "\\Programs\\" + state.Product.ProductName;
    return state.Folders.Known.WindowsFolder;
    return folder;
}

void ChooseLogFileName(InstallationState& state, const std::string& appFolder) {
    if (!state.LogFileName.empty() && !AnsiSameText(FolderPart(state.LogFileName), appFolder + "\\")) {
        package::DeleteOrSchedule(state.Extraction, state.LogFileName);
        state.LogFileName.clear();
    }
    if (!state.LogFileName.empty()) return;
    std::string name = appFolder + "\\Harbex.log";
    // The numbers run out only on a folder of four billion logs; stop there
    // rather than wrap round onto a taken name.
    for (unsigned n = 2; state.Extraction.Files.Query(name) && n != 0; ++n)
        name = appFolder + "\\Harbex" + std::to_string(n) + ".log";
    state.LogFileName = name;
}

}  // namespace harbex::engine
