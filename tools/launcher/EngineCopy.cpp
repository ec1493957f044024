#include "tools/launcher/EngineCopy.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/AnsiCase.h"
#include "tools/launcher/Launcher.h"

namespace harbex::launcher {
namespace {

constexpr int kNameAttempts = 16;
// A copy changed before it was held is made again this often; a program
// that keeps changing every copy stops the launcher instead.
constexpr int kCopyAttempts = 3;
constexpr std::size_t kChunk = 65536;

std::string WithBackslash(std::string path) {
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
}

std::string WithoutBackslash(std::string path) {
    if (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

}  // namespace

EngineCopy::~EngineCopy() = default;

bool EngineCopy::MakeFolder(std::string& error) {
    std::string base = platform_.TempPath();
    if (base.empty()) {
        error = "The setup program found no temporary folder to unpack into.";
        return false;
    }
    base = WithBackslash(base);
    if (!platform_.DirectoryExists(base)) {
        // TEMP=NUL comes back as the device's path, which would mean nothing to the user.
        const bool device = base.rfind("\\\\.\\", 0) == 0 || base.rfind("\\\\?\\", 0) == 0;
        error = "The setup program cannot unpack into the temporary folder: " +
                (device ? std::string("TEMP names a device") : "\"" + base + "\" is no folder") +
                ". Set TEMP to a folder.";
        return false;
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string random = platform_.RandomBytes(8);
        if (random.size() != 8) {
            error = "The setup program could not make a private folder name.";
            return false;
        }
        const std::string candidate = base + "hbx-" + Hex(random);
        std::string why;
        if (!platform_.MakePrivateFolder(candidate, why)) {
            if (why.empty()) continue;
            error = "The setup program could not make a private folder in " + base + ": " + why;
            return false;
        }
        folder_ = WithBackslash(candidate);
        return true;
    }
    error = "The setup program could not make a private folder in " + base + ": every name it chose was taken.";
    return false;
}

bool EngineCopy::Write(const std::string& self, std::uint32_t offset, std::uint32_t size, std::string& error) {
    auto in = platform_.OpenRead(self);
    if (!in || !in->Seek(offset)) {
        error = kDamagedMessage;
        return false;
    }
    std::string why;
    auto out = platform_.CreateNewFile(path_, why);
    if (!out) {
        error = "The setup engine could not be unpacked to " + path_ + ": " + why;
        return false;
    }
    std::vector<char> buffer(kChunk);
    for (std::uint32_t left = size; left > 0;) {
        const std::size_t want = std::min<std::size_t>(left, buffer.size());
        if (in->Read(buffer.data(), want) != want) {
            error = kDamagedMessage;
            return false;
        }
        if (!out->Write(buffer.data(), want, why)) {
            error = "The setup engine could not be unpacked to " + path_ + ": " + why;
            return false;
        }
        left -= static_cast<std::uint32_t>(want);
    }
    if (!out->Close(why)) {
        error = "The setup engine could not be unpacked to " + path_ + ": " + why;
        return false;
    }
    return true;
}

// Compares what the held copy gives with the engine in the launcher's file.
bool EngineCopy::HoldsEngine(const std::string& self, std::uint32_t offset, std::uint32_t size, std::string& error) {
    pin_ = platform_.OpenPinned(path_);
    if (!pin_) return false;  // another program has it open to write or delete
    if (pin_->Size() != size) return false;
    auto in = platform_.OpenRead(self);
    if (!in || !in->Seek(offset)) {
        error = kDamagedMessage;
        return false;
    }
    std::vector<char> expected(kChunk), held(kChunk);
    for (std::uint32_t left = size; left > 0;) {
        const std::size_t want = std::min<std::size_t>(left, kChunk);
        if (in->Read(expected.data(), want) != want) {
            error = kDamagedMessage;
            return false;
        }
        if (pin_->Read(held.data(), want) != want || std::memcmp(expected.data(), held.data(), want) != 0) return false;
        left -= static_cast<std::uint32_t>(want);
    }
    return true;
}

bool EngineCopy::Unpack(const std::string& self, std::uint32_t offset, std::uint32_t size, std::string& error) {
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        if (attempt > 0) Remove();
        if (!MakeFolder(error)) return false;
        path_ = folder_ + kEngineFileName;
        if (!Write(self, offset, size, error)) return false;
        shortPath_ = platform_.ShortPath(path_);
        // Should the launcher be ended while the engine runs, the restart
        // clears up; where the list cannot be written (no rights to it),
        // only this run's own removal remains.
        platform_.DeleteAtRestart(path_);
        platform_.DeleteAtRestart(WithoutBackslash(folder_));
        if (HoldsEngine(self, offset, size, error)) return true;
        if (!error.empty()) return false;
    }
    const std::string folder = folder_;
    Remove();
    error = "Another program changed the setup engine's copy in " + folder +
            " before it could start; setup stopped so as not to run it.";
    return false;
}

void EngineCopy::RemoveEntries(const std::string& folder) {
    for (const std::string& name : platform_.List(folder)) {
        const std::string path = folder + name;
        const auto info = platform_.Query(path);
        if (!info) continue;
        if (!info->directory) {
            if (!platform_.DeleteFile(path)) platform_.DeleteAtRestart(path);
            continue;
        }
        // A link leads out of the folder: only the link itself goes.
        if (!info->reparsePoint) RemoveEntries(WithBackslash(path));
        if (!platform_.RemoveDirectory(path)) platform_.DeleteAtRestart(path);
    }
}

void EngineCopy::Remove() {
    pin_.reset();
    if (folder_.empty()) return;
    const std::string folder = WithoutBackslash(folder_);
    // The engine asked for its file to go at the restart, maybe under its
    // short name, which is found only while the file is there.
    std::vector<std::string> spelled{AnsiUpperCase(path_), AnsiUpperCase(folder)};
    if (!shortPath_.empty()) spelled.push_back(AnsiUpperCase(shortPath_));
    std::vector<std::string> ours;
    for (const std::string& entry : platform_.PendingDeletions()) {
        const std::string upper = AnsiUpperCase(entry);
        for (const std::string& mine : spelled)
            if (upper == mine) ours.push_back(entry);
    }
    if (!ours.empty()) platform_.CancelDeletions(ours);
    if (platform_.DirectoryExists(folder_)) {
        RemoveEntries(folder_);
        if (!platform_.RemoveDirectory(folder)) platform_.DeleteAtRestart(folder);
    }
    folder_.clear();
    path_.clear();
    shortPath_.clear();
}

}  // namespace harbex::launcher
