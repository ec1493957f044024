/*
 * Reads the setup data from front to back into one Inspection. The reader moves forward with each
 * call, so the calls must keep the package's order, and early sections steer later ones: the
 * settings and the information record tell which start-up blocks follow, and the names of those go
 * into reading the file table. The launcher field is left unset here.
 */
#include "tools/info/PackageInspection.h"

#include "package/Format.h"
#include "package/reader/FolderTrees.h"
#include "package/reader/PackageSections.h"
#include "package/reader/PackageValidation.h"

namespace harbex::info {
namespace {

namespace fmt = package::format;

// The inspector shows stored folder paths as they are, unexpanded.
class StoredNames : public package::FolderExpander {
public:
    std::pair<std::string, bool> ExpandFolder(const std::string& storedName) override { return {storedName, false}; }
};

}  // namespace

Inspection InspectPackage(package::PackageReader& reader) {
    Inspection result;
    reader.OpenPackage();
    result.dataOffset = reader.DataOffset();
    result.spanSize = reader.SpanSize();

    package::PackageSections sections(reader);
    auto leading = package::ReadLeadingSections(sections);
    result.texts = std::move(leading.texts);
    result.info = std::move(leading.info);
    result.identityKeyPath = leading.identityKeyPath.value_or("");
    result.settings = leading.settings;
    result.background = leading.background;

    // The order of this list is the order of the blocks. An empty field has no block, so with only
    // an icon and a licence these get indexes 0 and 1.
    std::vector<int> startupFields = {fmt::kIconFile, fmt::kReadmeFile, fmt::kLicenceFile, fmt::kSupportLibraryFile};
    if (result.settings.backgroundWindowEnabled) startupFields.push_back(fmt::kBackgroundImageFile);
    std::vector<std::string> startupNames;
    for (int field : startupFields) {
        std::string name = result.info.Field(field);
        if (name.empty()) continue;
        StartupFile file;
        file.index = result.startupFiles.size();
        file.name = name;
        file.content = reader.ReadBlock();
        startupNames.push_back(name);
        result.startupFiles.push_back(std::move(file));
    }

    result.components = sections.ReadComponents();
    result.files = sections.ReadFileTable(startupNames);
    StoredNames expander;
    sections.ReadFolderTrees(result.components, expander);
    result.registryData = sections.ReadRegistryData();
    result.fileTypes = sections.ReadFileTypes();
    result.finish = sections.ReadFinishOptions();
    result.uninstall = sections.ReadUninstallOptions();
    result.update = sections.ReadUpdateOptions();
    // Taken after the last section: the package test refuses stored files that claim to begin
    // before this position.
    result.setupDataEnd = reader.Position();
    return result;
}

}  // namespace harbex::info
