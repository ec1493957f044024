// A fresh folder in the system's temporary folder for one test, removed
// with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/Platform.h"

namespace harbex::platform::win32 {

class ScratchFolder {
public:
    explicit ScratchFolder(FileSystem& files) : files_(files) {
        // Borrows the system's unique name: hbt1A2B.tmp becomes the folder hbt1A2B.tmp.d once the
        // file itself is deleted.
        auto name = files_.CreateTempFile(files_.TempPath(), "hbt");
        if (!name) throw std::runtime_error("no temporary file");
        files_.DeleteFile(*name);
        path_ = *name + ".d";
        // CreateDirectory is false for an existing folder, so a folder that belongs to something
        // else is never taken over and later wiped.
        if (!files_.CreateDirectory(path_)) throw std::runtime_error("no scratch folder");
    }
    ~ScratchFolder() { RemoveTree(path_); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

    void WriteFile(const std::string& name, const std::string& contents) {
        auto file = files_.CreateFile(*this / name);
        file->Write(contents.data(), contents.size());
        file->Close();
    }

private:
    // Works from the inside out, because a folder can only be removed when it is empty. Results
    // are ignored: what cannot be deleted stays behind without failing the test.
    void RemoveTree(const std::string& folder) {
        for (const auto& name : files_.List(folder)) {
            std::string path = folder + "\\" + name;
            auto info = files_.Query(path);
            if (info && info->directory) {
                RemoveTree(path);
            } else {
                // Windows refuses to delete a read-only file, so the attribute goes first.
                files_.SetReadOnly(path, false);
                files_.DeleteFile(path);
            }
        }
        files_.RemoveDirectory(folder);
    }

    // Not owned: it must outlive this object, whose destructor still uses it.
    FileSystem& files_;
    std::string path_;
};

}  // namespace harbex::platform::win32
