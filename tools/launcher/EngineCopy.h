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

#include "platform/Platform.h"

namespace harbex::launcher {

class EngineCopy {
public:
    explicit EngineCopy(platform::Platform& platform) : platform_(platform) {}
    EngineCopy(const EngineCopy&) = delete;
    EngineCopy& operator=(const EngineCopy&) = delete;
    ~EngineCopy();

    // Makes the folder, writes the engine's bytes from the launcher's own
    // file, holds the copy and checks that it holds those bytes; a copy
    // changed in between is thrown away and made again in a new folder.
    // Throws EHarbex saying what failed.
    void Unpack(const std::string& self, std::uint32_t offset, std::uint32_t size);
    // Deletes the copy and the folder with whatever else is in it; what
    // cannot go yet goes at the next restart. The requests to delete them
    // at the restart (the engine's own, and those made in case the
    // launcher is ended before it can clear up) are withdrawn once they
    // are gone.
    void Remove();

    const std::string& Folder() const { return folder_; }
    const std::string& Path() const { return path_; }

private:
    void MakeFolder();
    void Write(const std::string& self, std::uint32_t offset, std::uint32_t size);
    bool HoldsEngine(const std::string& self, std::uint32_t offset, std::uint32_t size);
    void RemoveEntries(const std::string& folder);

    platform::Platform& platform_;
    std::string folder_;  // with its trailing backslash; empty until made
    std::string path_;
    std::string shortPath_;  // the copy's 8.3 path while it was there
    std::unique_ptr<platform::InputFile> pin_;
};

}  // namespace harbex::launcher
