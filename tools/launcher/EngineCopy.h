// The launcher's copy of the engine: a folder of its own under the user's
// temporary folder, named at random and open to the user only, so that no
// other program can put a library beside the engine or change it before it
// runs.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform.h"

namespace harbex::launcher {

class EngineCopy {
public:
    explicit EngineCopy(platform::Platform& platform) : platform_(platform) {}
    EngineCopy(const EngineCopy&) = delete;
    EngineCopy& operator=(const EngineCopy&) = delete;

    // Makes the folder and writes the engine's bytes from the launcher's
    // own file; throws EHarbex saying what failed.
    void Unpack(const std::string& self, std::uint32_t offset, std::uint32_t size);
    // Deletes the copy and the folder; what cannot go yet goes at the next
    // restart. The engine's own request to delete its file at the restart
    // is withdrawn once the file is gone.
    void Remove();

    const std::string& Folder() const { return folder_; }
    const std::string& Path() const { return path_; }

private:
    void MakeFolder();

    platform::Platform& platform_;
    std::string folder_;  // with its trailing backslash; empty until made
    std::string path_;
};

}  // namespace harbex::launcher
