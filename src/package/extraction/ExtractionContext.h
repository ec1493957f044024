// The part of the setup session that the extraction services work on.
//
// The session owns one of these for its whole life: the value members are
// the session's own state (they are not copies of it), the pointers name the
// collaborators it set up. Nothing here is global, so tests build as many
// independent sessions as they like.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/AnsiCase.h"
#include "platform/Platform.h"

namespace harbex::package {

class PackageReader;
class StoredFilePrefetch;
class TextTable;
struct FileTable;

inline constexpr std::uint8_t kFinishRestartNeeded = 0x01;

struct ExtractionContext {
    ExtractionContext(platform::FileSystem& files, platform::RestartQueue& restart) : Files(files), Restart(restart) {}

    platform::FileSystem& Files;
    platform::RestartQueue& Restart;

    // Set up by the session as it reads the package; the services that need
    // one of them fail with a clear error while it is still missing.
    PackageReader* Reader = nullptr;
    const TextTable* Texts = nullptr;
    const package::FileTable* Table = nullptr;

    std::string TempFolder;                     // always ends with "\"
    std::vector<std::string> StartupFileNames;  // position = file index
    std::vector<std::string> StartupFilePaths;  // their copies in TempFolder
    std::uint8_t FinishFlags = 0;               // bit 0: a restart is needed
    std::vector<std::string> RegisterList;      // installed files to register
    std::string WininitPath;                    // used where the delayed move fails
    std::string PublisherContact;               // "Publisher (web address)"

    // Advanced by the number of bytes written while a stored file is
    // decompressed; may be left empty.
    std::function<void(std::uint64_t)> AdvanceFilesGauge;

    // Folders MakeFolder made or found during the installation run (without
    // trailing backslash), so that a run asks for each folder once. The run
    // clears it when it starts; whoever removes folders meanwhile drops them.
    std::set<std::string, AnsiLessText> FoldersMade;
    // Those of them that did not exist before: what such a folder holds, this
    // run put there.
    std::set<std::string, AnsiLessText> FoldersCreated;
    void ForgetFolders() {
        FoldersMade.clear();
        FoldersCreated.clear();
    }

    // Set by the files phase while a thread inflates its stored files ahead
    // of it; the reader is then not to be used directly (see
    // StoredFilePrefetch).
    StoredFilePrefetch* Prefetch = nullptr;

    // The decompression's working memory, kept from file to file: one
    // allocation per run instead of two per file.
    std::vector<char> PieceBuffer;
    std::vector<unsigned char> RefillBuffer;

    void SetRestartNeeded() { FinishFlags |= kFinishRestartNeeded; }
};

}  // namespace harbex::package
