#include "package/reader/FileTableSection.h"

#include "common/Errors.h"
#include "package/Format.h"
#include "package/PackageMessages.h"
#include "package/reader/PackageReader.h"
#include "common/FormatText.h"
#include "package/reader/TextTable.h"

namespace harbex::package {
namespace {

template <typename T>
void ReadColumn(PackageReader& reader, std::vector<T>& column, std::size_t count) {
    column.resize(count);
    for (auto& entry : column) entry = static_cast<T>(reader.ReadInt32());
}

}  // namespace

FileTable ReadFileTable(PackageReader& reader, const std::vector<std::string>& startupNames) {
    FileTable table;
    // One line more than the format allows is enough to refuse the rest.
    std::vector<std::string> stored = SplitLines(reader.ReadBlock(0, format::kMaxFileNames), kNoFileIndex + 1);
    table.Names = startupNames;
    table.Names.insert(table.Names.end(), stored.begin(), stored.end());
    const std::size_t n = table.Names.size();
    if (n == 0) throw EHarbex(messages::kNoFiles);
    // 0xFFFF means "no file" wherever an index is stored.
    if (n > kNoFileIndex) throw EHarbex(FormatTextWith(messages::kBadFileIndex, "the file table", n, 65535));

    ReadColumn(reader, table.StoredOffset, n);
    ReadColumn(reader, table.DosDateTime, n);
    table.VersionLs.resize(n);
    table.VersionMs.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        table.VersionLs[i] = static_cast<std::uint32_t>(reader.ReadInt32());
        table.VersionMs[i] = static_cast<std::uint32_t>(reader.ReadInt32());
    }
    ReadColumn(reader, table.Size, n);
    ReadColumn(reader, table.Crc32, n);

    for (std::size_t i = startupNames.size(); i < n; ++i)
        if (table.StoredOffset[i] < 0) throw EHarbex(FormatTextWith(messages::kBadStoredOffset, i));
    return table;
}

}  // namespace harbex::package
