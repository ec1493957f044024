// The launcher's copy of the engine: a folder of its own under the user's
// temporary folder, named at random and open to the user only (elevated:
// changeable by administrators and the system only), so that no other
// program can put a library beside the engine or change it before it runs.
// From the check of its bytes to the end of the engine, the copy is held
// open so that nothing can write, rename or delete it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "package/LauncherLayout.h"
#include "tools/launcher/LauncherPlatform.h"

namespace harbex::launcher {

class EngineCopy {
public:
    explicit EngineCopy(LauncherPlatform& platform) : platform_(platform) {}
    EngineCopy(const EngineCopy&) = delete;
    EngineCopy& operator=(const EngineCopy&) = delete;
    ~EngineCopy();

    using Record = package::launcher::Record;

    // Checks the engine the launcher's own file stores (before anything is
    // written: a damaged one gives the message for a damaged setup), makes
    // the folder, inflates the engine into it, holds the copy and checks
    // that it holds the engine's bytes; a copy changed in between is thrown
    // away and made again in a new folder. False with the message for the
    // user when it fails.
    bool Unpack(const std::string& self, const Record& record, std::string& error);
    // Deletes the copy and the folder with whatever else is in it; what
    // cannot go yet goes at the next restart. The requests to delete them
    // at the restart (the engine's own, and those made in case the
    // launcher is ended before it can clear up) are withdrawn once they
    // are gone.
    void Remove();

    const std::string& Folder() const { return folder_; }
    const std::string& Path() const { return path_; }

private:
    bool MakeFolder(std::string& error);
    bool Write(const std::string& self, const Record& record, std::string& error);
    // Whether the held copy gives the engine's bytes; false with an error
    // only when the launcher's own file fails.
    bool HoldsEngine(const std::string& self, const Record& record, std::string& error);
    void RemoveEntries(const std::string& folder);

    LauncherPlatform& platform_;
    std::string folder_;  // with its trailing backslash; empty until made
    std::string path_;
    std::string shortPath_;  // the copy's 8.3 path while it was there
    std::unique_ptr<ReadFile> pin_;
};

}  // namespace harbex::launcher
