#include "session/TempFolder.h"

#include <string>

#include "common/Errors.h"
#include "common/Paths.h"

namespace harbex::session {
namespace {
constexpr int kAttempts = 100;
}  // namespace

std::string SystemTempBase(platform::Platform& platform) {
    std::string base = platform.Files().TempPath();
    if (base.empty()) base = FolderPart(platform.Sys().ModuleFileName());
    return IncludeTrailingBackslash(base);
}

std::string CreateSessionFolder(platform::FileSystem& files, const std::string& base) {
    // The system's unique file name reserves the name; the file then gives
    // way to the folder. A name that is taken again in between (another
    // program racing for it) only costs another attempt. The folder is
    // private: the support library in it is loaded by path, by a program
    // that runs as administrator.
    try {
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            auto reserved = files.CreateTempFile(base, "hbx");
            if (!reserved) break;
            files.DeleteFile(*reserved);
            if (files.MakePrivateFolder(*reserved)) return IncludeTrailingBackslash(*reserved);
        }
        for (int n = 1; n <= kAttempts; ++n) {
            std::string candidate = base + "hbx" + std::to_string(n) + ".tmp";
            if (files.MakePrivateFolder(candidate)) return IncludeTrailingBackslash(candidate);
        }
    } catch (const EHarbex& error) {
        throw EHarbex("Unable to create a temporary folder in " + base + ": " + error.Message());
    }
    throw EHarbex("Unable to create a temporary folder in " + base);
}

}  // namespace harbex::session
