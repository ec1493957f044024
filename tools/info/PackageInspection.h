// Everything a package holds before its stored file data, read in package
// order through the engine's own reader; the inspector's commands work on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "package/LauncherLayout.h"
#include "package/PackageData.h"
#include "package/reader/InfoRecord.h"
#include "package/reader/PackageReader.h"
#include "package/reader/TextTable.h"

namespace harbex::info {

struct StartupFile {
    std::size_t index = 0;
    std::string name;     // the information record's field
    std::string content;  // decompressed
};

struct Inspection {
    std::int32_t dataOffset = 0;
    std::int32_t spanSize = 0;
    package::TextTable texts;
    package::InfoRecord info;
    std::string identityKeyPath;
    package::Settings settings;
    std::optional<package::BackgroundRecord> background;
    std::vector<StartupFile> startupFiles;
    std::vector<package::Component> components;
    package::FileTable files;
    std::string registryData;
    std::vector<package::TFileType> fileTypes;
    package::FinishOptions finish;
    package::UninstallOptions uninstall;
    package::UpdateOptions update;
    std::int64_t setupDataEnd = 0;  // position just after the update options
    // A setup.exe's launcher record; none for a bare package.
    std::optional<package::launcher::Record> launcher;
};

// Reads sections 1 to 16 of the package at packagePath (a path in the
// reader's Windows form). Throws EHarbex when the package is damaged.
// The reader is left open for the stored data.
Inspection InspectPackage(package::PackageReader& reader);

// Info field n (1-based) of the record.
inline std::string Field(const Inspection& inspection, int n) { return inspection.info.Field(n); }

}  // namespace harbex::info
