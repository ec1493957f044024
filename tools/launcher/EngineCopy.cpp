/*
 * Carries the embedded engine out to a new private folder and clears it away again. Unpack makes
 * the folder, then copies the given range of the launcher's file into it; Remove deletes the file
 * first and the folder after it. The two share folder_ and path_, which are filled in as the work
 * proceeds, so that Remove can follow an Unpack that threw at any step.
 */
#include "tools/launcher/EngineCopy.h"

#include <vector>

#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "common/HexText.h"
#include "common/Paths.h"
#include "tools/launcher/Launcher.h"

namespace harbex::launcher {
namespace {

constexpr int kAttempts = 16;
constexpr std::size_t kChunk = 65536;

}  // namespace

void EngineCopy::MakeFolder() {
    std::string base = platform_.Files().TempPath();
    if (base.empty()) throw EHarbex("The setup program found no temporary folder to unpack into.");
    base = IncludeTrailingBackslash(base);
    // A candidate that cannot be created, for instance because the name is taken, costs one
    // attempt and a new random name is drawn.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string random = platform_.Sys().RandomBytes(8);
        if (random.size() != 8) throw EHarbex("The setup program could not make a private folder name.");
        const std::string candidate = base + "hbx-" + HexText(random);
        if (platform_.Files().CreatePrivateFolder(candidate)) {
            // Set only once the folder exists, so Remove never touches a folder that was not made
            // here.
            folder_ = IncludeTrailingBackslash(candidate);
            return;
        }
    }
    throw EHarbex("The setup program could not make a private folder in " + base + ".");
}

void EngineCopy::Unpack(const std::string& self, std::uint32_t offset, std::uint32_t size) {
    MakeFolder();
    // Set before the file is created, so that Remove finds a copy that was only partly written.
    path_ = folder_ + kEngineFileName;
    auto in = platform_.Files().OpenRead(self);
    in->Seek(offset);
    auto out = platform_.Files().CreateNewFile(path_);
    if (!out) throw EHarbex("The setup engine could not be unpacked to " + path_ + ".");
    std::vector<char> buffer(kChunk);
    // A size of 150000 goes in pieces of 65536, 65536 and 18928 bytes; a short read means that the
    // launcher's file ends before the engine does.
    for (std::uint32_t left = size; left > 0;) {
        const std::size_t want = std::min<std::size_t>(left, buffer.size());
        if (in->Read(buffer.data(), want) != want) throw EHarbex(kDamagedMessage);
        out->Write(buffer.data(), want);
        left -= static_cast<std::uint32_t>(want);
    }
    out->Close();
}

void EngineCopy::Remove() {
    auto& files = platform_.Files();
    auto& restart = platform_.Restart();
    if (!path_.empty() && files.FileExists(path_)) {
        // The engine asked for its file to go at the restart, maybe under
        // its short name, which is found only while the file is there.
        const std::string spelled = AnsiUpperCase(path_);
        const std::string shortSpelled = AnsiUpperCase(files.ShortPath(path_));
        std::vector<std::string> ours;
        for (const std::string& entry : restart.PendingDeletions()) {
            const std::string upper = AnsiUpperCase(entry);
            if (upper == spelled || upper == shortSpelled) ours.push_back(entry);
        }
        // This comes before the launcher's own request below, which would otherwise be withdrawn
        // with the engine's.
        if (!ours.empty()) restart.CancelDeletions(ours);
        if (!files.DeleteFile(path_)) restart.MoveAtRestart(path_, "");
    }
    // The folder comes after the file, both here and in the restart requests, because only an
    // empty folder can be removed.
    if (!folder_.empty() && files.DirectoryExists(folder_) && !files.RemoveDirectory(StripTrailingBackslash(folder_)))
        restart.MoveAtRestart(StripTrailingBackslash(folder_), "");
}

}  // namespace harbex::launcher
