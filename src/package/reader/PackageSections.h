// Reads the package's sections in their one order. Nothing in the package
// says where a section begins, so each read relies on every earlier one
// having been made; a call out of order is refused instead of misreading.
//
// Start-up files lie between the background record and the components;
// they are extracted by the extraction services straight from the reader,
// and ReadFileTable is given their names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "package/Format.h"
#include "package/PackageData.h"
#include "package/reader/InfoRecord.h"
#include "package/reader/TextTable.h"

namespace harbex::package {

class PackageReader;
class FolderExpander;

class PackageSections {
public:
    // reader must be open (OpenPackage) and at the text table.
    explicit PackageSections(PackageReader& reader);

    TextTable ReadTextTable();
    InfoRecord ReadInformationRecord();
    // Sections 4-5 when IdentityFlags is not 0: the identity key path, or
    // nullopt when they are absent. The two reserved blocks are discarded.
    std::optional<std::string> ReadIdentityData();
    Settings ReadSettings();
    // nullopt when the background window is off (no record in the package).
    std::optional<BackgroundRecord> ReadBackgroundRecord();

    std::vector<Component> ReadComponents();
    FileTable ReadFileTable(const std::vector<std::string>& startupNames);
    void ReadFolderTrees(std::vector<Component>& components, FolderExpander& expander);
    std::string ReadRegistryData();
    std::vector<TFileType> ReadFileTypes();
    FinishOptions ReadFinishOptions();
    UninstallOptions ReadUninstallOptions();
    UpdateOptions ReadUpdateOptions();

    // A section that the package lacks (identity data when IdentityFlags is
    // 0, the background record when the window is off) may be left out;
    // the next read moves past it.

    // The section the next call must read.
    format::Section Next() const { return next_; }

private:
    void Expect(format::Section section, const char* what);

    PackageReader& reader_;
    format::Section next_ = format::Section::TextTable;
    std::uint8_t identityFlags_ = 0;
    bool background_ = false;
    std::optional<std::size_t> fileCount_;
};

// Sections 2 to 7 together, as window creation reads them.
struct LeadingSections {
    TextTable texts;
    InfoRecord info;
    std::optional<std::string> identityKeyPath;
    Settings settings;
    std::optional<BackgroundRecord> background;
};
LeadingSections ReadLeadingSections(PackageSections& sections);

}  // namespace harbex::package
