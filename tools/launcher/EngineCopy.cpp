#include "tools/launcher/EngineCopy.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/AnsiCase.h"
#include "tools/launcher/EngineStream.h"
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

// What the write pass hands the copy's file.
class FileSink : public InflateSink {
public:
    explicit FileSink(WriteFile& out) : out_(out) {}
    bool Write(const unsigned char* data, std::size_t size) override { return out_.Write(data, size, why); }
    std::string why;

private:
    WriteFile& out_;
};

// What the compare pass checks the held copy against, piece by piece.
class HeldMatches : public InflateSink {
public:
    explicit HeldMatches(ReadFile& held) : held_(held), buffer_(kChunk) {}
    bool Write(const unsigned char* data, std::size_t size) override {
        while (size > 0) {
            const std::size_t want = std::min(size, buffer_.size());
            if (held_.Read(buffer_.data(), want) != want || std::memcmp(buffer_.data(), data, want) != 0) return false;
            data += want;
            size -= want;
        }
        return true;
    }

private:
    ReadFile& held_;
    std::vector<char> buffer_;
};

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

bool EngineCopy::Write(const std::string& self, const Record& record, std::string& error) {
    auto in = platform_.OpenRead(self);
    if (!in) {
        error = kDamagedMessage;
        return false;
    }
    std::string why;
    auto out = platform_.CreateNewFile(path_, why);
    if (!out) {
        error = "The setup engine could not be unpacked to " + path_ + ": " + why;
        return false;
    }
    FileSink file(*out);
    switch (InflateEngine(*in, record, &file)) {
        case EngineResult::Whole: break;
        case EngineResult::Damaged: error = kDamagedMessage; return false;
        case EngineResult::Refused:
            error = "The setup engine could not be unpacked to " + path_ + ": " + file.why;
            return false;
    }
    if (!out->Close(why)) {
        error = "The setup engine could not be unpacked to " + path_ + ": " + why;
        return false;
    }
    return true;
}

// Compares what the held copy gives with a second inflation of the engine
// in the launcher's file: a copy changed after it was written, before it
// was held, is told apart from the engine even when its length is right.
bool EngineCopy::HoldsEngine(const std::string& self, const Record& record, std::string& error) {
    pin_ = platform_.OpenPinned(path_);
    if (!pin_) return false;  // another program has it open to write or delete
    if (pin_->Size() != record.inflatedSize) return false;
    auto in = platform_.OpenRead(self);
    if (!in) {
        error = kDamagedMessage;
        return false;
    }
    HeldMatches held(*pin_);
    switch (InflateEngine(*in, record, &held)) {
        case EngineResult::Whole: return true;
        case EngineResult::Refused: return false;
        case EngineResult::Damaged: error = kDamagedMessage; return false;
    }
    return false;
}

bool EngineCopy::Unpack(const std::string& self, const Record& record, std::string& error) {
    // A damaged engine is told before anything is written.
    auto in = platform_.OpenRead(self);
    if (!in || InflateEngine(*in, record, nullptr) != EngineResult::Whole) {
        error = kDamagedMessage;
        return false;
    }
    in.reset();
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        if (attempt > 0) Remove();
        if (!MakeFolder(error)) return false;
        path_ = folder_ + kEngineFileName;
        if (!Write(self, record, error)) return false;
        shortPath_ = platform_.ShortPath(path_);
        // Should the launcher be ended while the engine runs, the restart
        // clears up; where the list cannot be written (no rights to it),
        // only this run's own removal remains.
        platform_.DeleteAtRestart(path_);
        platform_.DeleteAtRestart(WithoutBackslash(folder_));
        if (HoldsEngine(self, record, error)) return true;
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
