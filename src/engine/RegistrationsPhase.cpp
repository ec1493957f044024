#include "engine/RegistrationsPhase.h"

#include <exception>

#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "common/Paths.h"

namespace harbex::engine {

bool RegisterServer(platform::Shell& shell, const std::string& path) {
    try {
        return shell.RegisterServer(path);
    } catch (const std::exception&) {
        return false;
    }
}

void RegisterTypeLibrary(platform::Shell& shell, const std::string& path) {
    try {
        // Only EHarbex is reworded; any other exception passes through unchanged.
        shell.RegisterTypeLibraryChecked(path);
    } catch (const EHarbex& e) {
        throw EHarbex("An error occurred while trying to register the type library " + path + ":\r\r" + e.Message());
    }
}

void RegisterFiles(const std::vector<std::string>& registerList, platform::Shell& shell, LogSink& log) {
    for (const auto& path : registerList) {
        // A registration that fails leaves no trace, and the next one follows.
        try {
            if (AnsiSameText(ExtensionPart(path), ".tlb")) {
                RegisterTypeLibrary(shell, path);
                log.WriteLine(path);
            } else if (RegisterServer(shell, path)) {
                log.WriteLine(path);
            }
        } catch (const std::exception&) {}
    }
}

}  // namespace harbex::engine
