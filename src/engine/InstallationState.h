// Everything the installation run works on, owned by the setup session.
//
// Preparation fills it from the package and the computer; the wizard's pages
// change the choices in it; the run reads it and records what it did. It
// holds values, not copies: the session keeps exactly one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/OperationLog.h"
#include "engine/TargetPaths.h"
#include "common/SortedTextList.h"
#include "folders/FolderSet.h"
#include "package/extraction/ExtractionContext.h"
#include "package/PackageData.h"
#include "package/reader/TextTable.h"

namespace harbex::engine {

struct ProductInfo {
    std::string PublisherName;
    std::string PublisherUrl;
    std::string ProductName;
    std::string ProductUrl;
    std::string ProductVersion;
    int ReleaseDate = 0;  // day number, 0 = 30 December 1899
    std::string FullTitle;
    std::string IconFile;  // the start-up file of the product's icon; empty = none
};

struct InstallationState {
    InstallationState(platform::FileSystem& files, platform::RestartQueue& restart) : Extraction(files, restart) {}

    // From the package.
    package::TextTable Texts;
    ProductInfo Product;
    package::InstallTarget Target;  // for whom, and for which processor
    package::Settings Settings;
    std::vector<package::Component> Components;
    package::FileTable Files;
    std::string RegistryData;
    std::vector<package::TFileType> FileTypes;
    package::FinishOptions Finish;
    package::UninstallOptions Uninstall;
    package::UpdateOptions Update;
    std::string IdentityKeyPath;
    std::uint8_t IdentityFlags = 0;

    // The folders and the extraction services' state (TempFolder, start-up
    // files, FinishFlags, RegisterList, ...).
    folders::FolderSet Folders;
    package::ExtractionContext Extraction;

    // Found by the detection of a previous installation, extended by the run.
    std::string LogFileName;
    std::optional<SortedTextList> ObsoleteFiles;
    SortedTextList RegistryLogLines;
    bool InstallBlocked = false;

    // Set during the run.
    TargetPaths FileTargets;  // by file index; empty = not installed by this run
    bool ErrorsIgnored = false;
    std::uint64_t SelectionSize = 0;
    bool SilentMode = false;
    // The administrator's record of the run's decisions (/log=FILE); null
    // without one.
    OperationLog* Decisions = nullptr;
};

}  // namespace harbex::engine
