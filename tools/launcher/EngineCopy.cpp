#include "tools/launcher/EngineCopy.h"

#include <cstring>
#include <vector>

#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "common/HexText.h"
#include "common/Paths.h"
#include "tools/launcher/Launcher.h"

namespace harbex::launcher {
namespace {

constexpr int kNameAttempts = 16;
// A copy changed before it was held is made again this often; a program
// that keeps changing every copy stops the launcher instead.
constexpr int kCopyAttempts = 3;
constexpr std::size_t kChunk = 65536;

}  // namespace

EngineCopy::~EngineCopy() = default;

void EngineCopy::MakeFolder() {
    std::string base = platform_.Files().TempPath();
    if (base.empty()) throw EHarbex("The setup program found no temporary folder to unpack into.");
    base = IncludeTrailingBackslash(base);
    if (!platform_.Files().DirectoryExists(base)) {
        // TEMP=NUL comes back as the device's path, which would mean nothing to the user.
        const bool device = base.rfind("\\\\.\\", 0) == 0 || base.rfind("\\\\?\\", 0) == 0;
        throw EHarbex("The setup program cannot unpack into the temporary folder: " +
                      (device ? std::string("TEMP names a device") : "\"" + base + "\" is no folder") +
                      ". Set TEMP to a folder.");
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string random = platform_.Sys().RandomBytes(8);
        if (random.size() != 8) throw EHarbex("The setup program could not make a private folder name.");
        const std::string candidate = base + "hbx-" + HexText(random);
        try {
            if (!platform_.Files().MakePrivateFolder(candidate)) continue;
        } catch (const EHarbex& error) {
            throw EHarbex("The setup program could not make a private folder in " + base + ": " + error.Message());
        }
        folder_ = IncludeTrailingBackslash(candidate);
        return;
    }
    throw EHarbex("The setup program could not make a private folder in " + base + ": every name it chose was taken.");
}

void EngineCopy::Write(const std::string& self, std::uint32_t offset, std::uint32_t size) {
    auto in = platform_.Files().OpenRead(self);
    in->Seek(offset);
    auto out = platform_.Files().CreateNewFile(path_);
    std::vector<char> buffer(kChunk);
    for (std::uint32_t left = size; left > 0;) {
        const std::size_t want = std::min<std::size_t>(left, buffer.size());
        if (in->Read(buffer.data(), want) != want) throw EHarbex(kDamagedMessage);
        out->Write(buffer.data(), want);
        left -= static_cast<std::uint32_t>(want);
    }
    out->Close();
}

// Compares what the held copy gives with the engine in the launcher's file.
bool EngineCopy::HoldsEngine(const std::string& self, std::uint32_t offset, std::uint32_t size) {
    try {
        pin_ = platform_.Files().OpenPinned(path_);
    } catch (const EHarbex&) {
        return false;  // another program has it open to write or delete
    }
    if (pin_->Size() != size) return false;
    auto in = platform_.Files().OpenRead(self);
    in->Seek(offset);
    std::vector<char> expected(kChunk), held(kChunk);
    for (std::uint32_t left = size; left > 0;) {
        const std::size_t want = std::min<std::size_t>(left, kChunk);
        if (in->Read(expected.data(), want) != want) throw EHarbex(kDamagedMessage);
        if (pin_->Read(held.data(), want) != want || std::memcmp(expected.data(), held.data(), want) != 0)
            return false;
        left -= static_cast<std::uint32_t>(want);
    }
    return true;
}

void EngineCopy::Unpack(const std::string& self, std::uint32_t offset, std::uint32_t size) {
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        if (attempt > 0) Remove();
        MakeFolder();
        path_ = folder_ + kEngineFileName;
        try {
            Write(self, offset, size);
        } catch (const EHarbex& error) {
            if (error.Message() == kDamagedMessage) throw;
            throw EHarbex("The setup engine could not be unpacked to " + path_ + ": " + error.Message());
        }
        shortPath_ = platform_.Files().ShortPath(path_);
        // Should the launcher be ended while the engine runs, the restart
        // clears up; where the list cannot be written (no rights to it),
        // only this run's own removal remains.
        platform_.Restart().MoveAtRestart(path_, "");
        platform_.Restart().MoveAtRestart(StripTrailingBackslash(folder_), "");
        if (HoldsEngine(self, offset, size)) return;
    }
    const std::string folder = folder_;
    Remove();
    throw EHarbex("Another program changed the setup engine's copy in " + folder +
                  " before it could start; setup stopped so as not to run it.");
}

void EngineCopy::RemoveEntries(const std::string& folder) {
    auto& files = platform_.Files();
    for (const std::string& name : files.List(folder)) {
        const std::string path = folder + name;
        const auto info = files.Query(path);
        if (!info) continue;
        if (!info->directory) {
            if (!files.DeleteFile(path)) platform_.Restart().MoveAtRestart(path, "");
            continue;
        }
        // A link leads out of the folder: only the link itself goes.
        if (!info->reparsePoint) RemoveEntries(IncludeTrailingBackslash(path));
        if (!files.RemoveDirectory(path)) platform_.Restart().MoveAtRestart(path, "");
    }
}

void EngineCopy::Remove() {
    pin_.reset();
    auto& files = platform_.Files();
    auto& restart = platform_.Restart();
    if (folder_.empty()) return;
    const std::string folder = StripTrailingBackslash(folder_);
    // The engine asked for its file to go at the restart, maybe under its
    // short name, which is found only while the file is there.
    std::vector<std::string> spelled{AnsiUpperCase(path_), AnsiUpperCase(folder)};
    if (!shortPath_.empty()) spelled.push_back(AnsiUpperCase(shortPath_));
    std::vector<std::string> ours;
    for (const std::string& entry : restart.PendingDeletions()) {
        const std::string upper = AnsiUpperCase(entry);
        for (const std::string& mine : spelled)
            if (upper == mine) ours.push_back(entry);
    }
    if (!ours.empty()) restart.CancelDeletions(ours);
    if (files.DirectoryExists(folder_)) {
        RemoveEntries(folder_);
        if (!files.RemoveDirectory(folder)) restart.MoveAtRestart(folder, "");
    }
    folder_.clear();
    path_.clear();
    shortPath_.clear();
}

}  // namespace harbex::launcher
