#include "package/reader/PackageSections.h"

#include "common/Errors.h"
#include "package/reader/BackgroundSection.h"
#include "package/reader/ComponentRecord.h"
#include "package/reader/FileTableSection.h"
#include "package/reader/FileTypesSection.h"
#include "package/reader/FolderTrees.h"
#include "package/reader/OptionSections.h"
#include "package/PackageMessages.h"
#include "package/reader/PackageReader.h"
#include "package/reader/PackageValidation.h"
#include "common/FormatText.h"

namespace harbex::package {

using format::Section;

namespace {
Section After(Section s) { return static_cast<Section>(static_cast<int>(s) + 1); }
}  // namespace

PackageSections::PackageSections(PackageReader& reader) : reader_(reader) {}

void PackageSections::Expect(Section section, const char* what) {
    auto absent = [this](Section s) {
        switch (s) {
            case Section::IdentityKeyPath:
            case Section::ReservedBlocks: return identityFlags_ == 0;
            case Section::BackgroundRecord: return !background_;
            case Section::StartupFiles: return true;  // read by the extraction services
            default: return false;
        }
    };
    while (next_ != section && static_cast<int>(next_) < static_cast<int>(section) && absent(next_))
        next_ = After(next_);
    if (next_ != section) throw EHarbex(FormatTextWith(messages::kOutOfOrder, what));
    next_ = After(section);
}

TextTable PackageSections::ReadTextTable() {
    Expect(Section::TextTable, "text table");
    return TextTable::FromBlock(reader_.ReadBlock(0, format::kMaxTextTable));
}

InfoRecord PackageSections::ReadInformationRecord() {
    Expect(Section::InformationRecord, "information record");
    InfoRecord info(reader_.ReadBlock(0, format::kMaxInfoRecord));
    identityFlags_ = info.IdentityFlags();
    return info;
}

std::optional<std::string> PackageSections::ReadIdentityData() {
    if (identityFlags_ == 0) {
        Expect(Section::SettingsBytes, "identity data");
        next_ = Section::SettingsBytes;  // only looked past; the settings are still to come
        return std::nullopt;
    }
    Expect(Section::IdentityKeyPath, "identity data");
    std::string path = reader_.ReadBlock(0, format::kMaxSmallBlock);
    Expect(Section::ReservedBlocks, "identity data");
    reader_.ReadBlock(0, format::kMaxSmallBlock);
    reader_.ReadBlock(0, format::kMaxSmallBlock);
    return path;
}

Settings PackageSections::ReadSettings() {
    Expect(Section::SettingsBytes, "settings");
    std::uint8_t bytes[format::kSettingsSize];
    reader_.ReadRaw(bytes, sizeof bytes);
    Settings s;
    s.advancedEnabled = bytes[0] != 0;
    s.gradientBackground = bytes[1] != 0;
    s.backgroundWindowEnabled = bytes[2] != 0;
    background_ = s.backgroundWindowEnabled;
    return s;
}

std::optional<BackgroundRecord> PackageSections::ReadBackgroundRecord() {
    if (!background_) {
        Expect(Section::StartupFiles, "background record");
        next_ = Section::StartupFiles;
        return std::nullopt;
    }
    Expect(Section::BackgroundRecord, "background record");
    // An empty block (length 0 or less) is refused as incomplete.
    return ParseBackgroundRecord(reader_.ReadBlock(format::kBackgroundRecordSize, format::kMaxSmallBlock));
}

std::vector<Component> PackageSections::ReadComponents() {
    Expect(Section::Components, "components");
    int count = reader_.ReadByte();
    std::vector<Component> components;
    components.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        components.push_back(ParseComponent(reader_.ReadBlock(0, format::kMaxComponentRecord), i));
    CheckDependencies(components);
    return components;
}

FileTable PackageSections::ReadFileTable(const std::vector<std::string>& startupNames) {
    Expect(Section::FileTable, "file table");
    FileTable table = package::ReadFileTable(reader_, startupNames);
    fileCount_ = table.Count();
    return table;
}

void PackageSections::ReadFolderTrees(std::vector<Component>& components, FolderExpander& expander) {
    Expect(Section::FolderTrees, "folder trees");
    package::ReadFolderTrees(reader_, components, expander);
    CheckFolderContents(components, *fileCount_);
}

std::string PackageSections::ReadRegistryData() {
    Expect(Section::RegistryData, "registry data");
    return reader_.ReadBlock(0, format::kMaxRegistryData);
}

std::vector<TFileType> PackageSections::ReadFileTypes() {
    Expect(Section::FileTypes, "file types");
    std::vector<TFileType> types = ParseFileTypes(reader_.ReadBlock(0, format::kMaxFileTypes));
    CheckFileTypes(types, *fileCount_);
    return types;
}

FinishOptions PackageSections::ReadFinishOptions() {
    Expect(Section::FinishOptions, "finish options");
    FinishOptions o = package::ReadFinishOptions(reader_);
    CheckFinishOptions(o, *fileCount_);
    return o;
}

UninstallOptions PackageSections::ReadUninstallOptions() {
    Expect(Section::UninstallOptions, "uninstall options");
    UninstallOptions o = package::ReadUninstallOptions(reader_);
    CheckUninstallOptions(o, *fileCount_);
    return o;
}

UpdateOptions PackageSections::ReadUpdateOptions() {
    Expect(Section::UpdateOptions, "update options");
    return package::ReadUpdateOptions(reader_);
}

LeadingSections ReadLeadingSections(PackageSections& sections) {
    LeadingSections lead;
    lead.texts = sections.ReadTextTable();
    lead.info = sections.ReadInformationRecord();
    lead.identityKeyPath = sections.ReadIdentityData();
    lead.settings = sections.ReadSettings();
    lead.background = sections.ReadBackgroundRecord();
    return lead;
}

}  // namespace harbex::package
