// A small package written directly by the package writer: one start-up
// file, one component, two stored files and the uninstaller.
#pragma once

#include <functional>

#include "RoundTripFixture.h"
#include "package/writer/PackageWriter.h"
#include "package/writer/RegistryDataWriter.h"
#include "package/FolderContent.h"
#include "package/Volumes.h"
#include "tools/build/DefaultTexts.h"

namespace harbex::testing {

namespace fmt = package::format;

// Returns a new spec on each call, so a test can change its copy before writing it.
inline package::PackageSpec SmallSpec() {
    package::PackageSpec spec;
    spec.texts = build::DefaultTexts();
    // The field constants count from 1 and the array from 0, hence the - 1. Values are text, the
    // release date too.
    spec.info[fmt::kProductName - 1] = "Small";
    spec.info[fmt::kReleaseDate - 1] = "45000";
    spec.info[fmt::kReadmeFile - 1] = "readme.txt";
    spec.info[fmt::kAppFolderPath - 1] = "%PROGRAMFILES%\\Small";
    // Start-up files come first in the file table, so readme.txt is file 0 and the stored files
    // below are 1, 2 and 3.
    spec.startupFiles.push_back({"readme.txt", "Read me.", kInputDos});
    package::ComponentSpec component;
    component.name = "Main";
    package::FolderSpec app;
    app.storedName = "%APPFOLDER%";
    // Refers to a.txt, b.txt and UnHarbex.exe by those indexes; reordering storedFiles means
    // changing these numbers and the 1 in the file type's open action.
    app.SetContent(package::EncodeFolderContent(
        {package::ContentFile{1, 1}, package::ContentFile{2, 1}, package::ContentFile{3, 0}}));
    component.root.Add(std::move(app));
    spec.components.push_back(std::move(component));
    spec.storedFiles.push_back({"a.txt", Noise(5000), kInputDos});
    spec.storedFiles.push_back({"b.txt", "bbbb", kInputDos});
    spec.storedFiles.push_back({"UnHarbex.exe", "uninstaller", kInputDos});
    spec.registryData =
        package::RegistryDataWriter().Root("HKEY_CURRENT_USER").Subkey("Software").ValueName("V").Number(1).Data();
    spec.fileTypes.push_back({true, "Small file", ".sml", package::kNoFileIndex, 0, {{"open", 1, "\"%1\""}}});
    return spec;
}

// Writes the whole package in memory on each call just to measure it.
inline std::size_t SmallSize() { return package::WritePackage(SmallSpec()).TotalSize(); }

// Volume n of the package beside path, as the reader will look for it.
inline std::filesystem::path VolumeFile(const std::filesystem::path& path, int volume) {
    return tools::ToHostPath(package::VolumePath(tools::ToPackagePath(path), volume));
}

// volumes[0] is saved as volume 1. The folder must already exist, since ofstream doesn't create
// one, and binary mode keeps Windows from altering line-end bytes.
inline void SavePackage(const package::PackageImage& image, const std::filesystem::path& path) {
    for (std::size_t i = 0; i < image.volumes.size(); ++i)
        std::ofstream(VolumeFile(path, static_cast<int>(i) + 1), std::ios::binary | std::ios::trunc)
            << image.volumes[i];
}

}  // namespace harbex::testing
