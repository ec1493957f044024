#include "tools/launcher/SetupDataCheck.h"

#include <algorithm>

#include "common/Errors.h"
#include "package/reader/FolderTrees.h"
#include "package/Format.h"
#include "package/reader/PackageReader.h"
#include "package/reader/PackageSections.h"

namespace harbex::launcher {
namespace {

namespace fmt = package::format;

// Folder names stay as stored: only their lengths matter here.
class StoredNames : public package::FolderExpander {
public:
    std::pair<std::string, bool> ExpandFolder(const std::string& storedName) override { return {storedName, false}; }
};

}  // namespace

bool SetupDataWhole(platform::FileSystem& files, const std::string& self) {
    try {
        const std::uint64_t fileSize = files.OpenRead(self)->Size();
        package::PackageReader reader(files, self, nullptr);
        reader.OpenPackage();
        package::PackageSections sections(reader);
        const package::LeadingSections leading = package::ReadLeadingSections(sections);
        std::vector<int> startupFields = {fmt::kIconFile, fmt::kReadmeFile, fmt::kLicenceFile,
                                          fmt::kSupportLibraryFile};
        if (leading.settings.backgroundWindowEnabled) startupFields.push_back(fmt::kBackgroundImageFile);
        std::vector<std::string> startupNames;
        for (int field : startupFields) {
            const std::string name = leading.info.Field(field);
            if (name.empty()) continue;
            reader.ReadBlock();
            startupNames.push_back(name);
        }
        std::vector<package::Component> components = sections.ReadComponents();
        const package::FileTable table = sections.ReadFileTable(startupNames);
        StoredNames expander;
        sections.ReadFolderTrees(components, expander);
        sections.ReadRegistryData();
        sections.ReadFileTypes();
        sections.ReadFinishOptions();
        sections.ReadUninstallOptions();
        sections.ReadUpdateOptions();

        std::int64_t end = reader.Position();
        const std::int32_t last =
            table.StoredOffset.empty() ? -1 : *std::max_element(table.StoredOffset.begin(), table.StoredOffset.end());
        const std::int64_t span = reader.SpanSize() > 0 ? reader.SpanSize() : 0;
        if (last >= 0 && (span == 0 || last < span)) {
            reader.SeekPackage(last);
            const std::int32_t length = reader.ReadInt32();
            end = std::max<std::int64_t>(end, std::int64_t(last) + 4 + std::max(length, 0));
        } else if (last >= 0) {
            end = span;  // later volumes hold the rest; volume 1 is whole
        }
        if (span > 0) end = std::min(end, span);
        return std::uint64_t(end) <= fileSize;
    } catch (const EHarbex&) {
        return false;
    }
}

}  // namespace harbex::launcher
