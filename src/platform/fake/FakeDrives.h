// The drives for tests, on the fake file system's disks: every drive has
// a type, a volume label and serial, and may lack its medium. What was
// asked of each drive is counted, so that tests can tell which drives a
// caller touched.
#pragma once

#include <map>

#include "platform/Platform.h"
#include "platform/fake/FakeFileSystem.h"

namespace harbex::platform::fake {

class FakeDrives : public Drives {
public:
    explicit FakeDrives(FakeFileSystem& files) : files_(files) {}

    std::uint32_t LogicalDrives() override;
    int DriveType(const std::string& root) override;
    std::optional<VolumeInfo> Volume(const std::string& root) override;
    std::unique_ptr<FolderSearch> Search(const std::string& pattern) override;
    bool Exists(const std::string& path) override;
    std::string CurrentDirectory() override { return currentDirectory; }

    std::string currentDirectory = "C:\\";

    // ---- set-up (drives come and go with FakeFileSystem::AddDrive and RemoveDrive)
    void SetType(char letter, int type);
    void SetLabel(char letter, std::string label);
    void SetSerial(char letter, std::uint32_t serial);
    // A medium taken out (or put in) of a removable or CD drive.
    void SetMedium(char letter, bool present);

    // Volume queries and folder searches per drive letter, also those that
    // failed for want of a medium.
    std::map<char, int> volumeQueries;
    std::map<char, int> searches;
    int Touches(char letter) const { return Count(volumeQueries, letter) + Count(searches, letter); }
    static int Count(const std::map<char, int>& counts, char letter);

private:
    Drive* Find(const std::string& path);
    Drive& At(char letter);

    FakeFileSystem& files_;
};

}  // namespace harbex::platform::fake
