/*
 * Takes one input through the whole reading of a package on a fake machine. The input is first
 * laid out as one file or as volumes; then the sections are read in order, the start-up files
 * extracted between them, and the remaining stored files decompressed at the end. One
 * PackageReader serves all these steps, and the extraction context carries the start-up file names
 * from one to the next. An EHarbex from a section ends the run, while one from a stored file ends
 * only that file.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "Harnesses.h"
#include "common/Errors.h"
#include "package/EntryNames.h"
#include "package/reader/DecompressionStream.h"
#include "package/Format.h"
#include "package/Volumes.h"
#include "package/extraction/ExtractStartupFile.h"
#include "package/extraction/ExtractionContext.h"
#include "package/reader/FolderTrees.h"
#include "package/reader/PackageReader.h"
#include "package/reader/PackageSections.h"
#include "package/reader/StoredFileReader.h"
#include "platform/fake/FakePlatform.h"

namespace harbex::fuzz {
namespace {

namespace format = package::format;

constexpr const char* kPackagePath = "C:\\Pkg\\setup.dat";

// Resolves no placeholders: the stored name comes back whole, and the flag tells whether it begins
// with an asterisk. "*%COMMONFILES%" gives the same text and true; an empty name gives false.
class PlainExpander : public package::FolderExpander {
public:
    std::pair<std::string, bool> ExpandFolder(const std::string& storedName) override {
        return {storedName, !storedName.empty() && storedName[0] == '*'};
    }
};

// Overwrites four bytes in place, lowest first, so the caller must make sure that at + 3 is inside
// the string.
void PutLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

std::uint32_t LittleEndianAt(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    // Without the unsigned cast, a byte of 0x80 or more could be sign-extended and set all the
    // higher bits.
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void WritePackageFiles(platform::fake::FakeFileSystem& files, std::string_view input) {
    std::uint8_t layout = input.empty() ? 0 : static_cast<std::uint8_t>(input[0]);
    std::uint32_t span = 0;
    // Low byte first: 00 02 gives 512. An input of fewer than three bytes gives an empty package.
    if (input.size() >= 3) span = static_cast<std::uint8_t>(input[1]) | (static_cast<std::uint8_t>(input[2]) << 8);
    std::string package(input.size() >= 3 ? input.substr(3) : std::string_view());
    // A span of 0 would keep the volume loop below from ever advancing.
    span = std::max<std::uint32_t>(span, 1);

    files.MakeFolders("C:\\Pkg");
    if (!(layout & 1)) {
        files.PutFile(kPackagePath, package);
        return;
    }
    // The header has to be there before its data offset can be read.
    if ((layout & 2) && package.size() >= format::kHeaderSize) {
        std::uint32_t dataOffset = LittleEndianAt(package, format::kDataOffsetPosition);
        // The offset comes from the input, so the span is written only where its four bytes still
        // fit.
        if (dataOffset <= package.size() - 4) PutLittleEndian(package, dataOffset, span);
    }
    int volume = 1;
    // Ten bytes with a span of 4 make volumes of 4, 4 and 2. An empty package still gets volume 1,
    // so there is a file to open.
    for (std::size_t at = 0; at < package.size() || volume == 1; at += span, ++volume)
        files.PutFile(package::VolumePath(kPackagePath, volume), package.substr(std::min(at, package.size()), span));
}

// Runs before the file table is read, because that step takes the context's start-up file names.
// The background image counts only if its window is enabled, and an empty field means that there
// is no such file.
void ExtractStartupFiles(package::ExtractionContext& context, const package::LeadingSections& lead) {
    std::vector<int> fields = {format::kIconFile, format::kReadmeFile, format::kLicenceFile,
                               format::kSupportLibraryFile};
    if (lead.settings.backgroundWindowEnabled) fields.push_back(format::kBackgroundImageFile);
    for (int field : fields) {
        std::string name = lead.info.Field(field);
        if (!name.empty()) package::ExtractStartupFile(context, name);
    }
}

// Every stored file through the streams the installation run reads it with.
// A damaged file is the run's error prompt, not the end of the package, so
// each is tried.
void DecompressStoredFiles(package::PackageReader& reader, const package::FileTable& table, std::size_t startupCount) {
    std::vector<char> piece(format::kExtractChunk);
    package::StoredFileReader file(reader);
    // The table lists the start-up files first, so starting at their count skips those already
    // handled.
    for (std::size_t i = startupCount; i < table.Count(); ++i) {
        try {
            file.Open(table.StoredOffset[i]);
            while (file.Read(piece.data(), piece.size()) != 0) {}
        } catch (const EHarbex&) {}
    }
}

}  // namespace

void ReadWholePackage(std::string_view input) {
    platform::fake::FakePlatform fake;
    WritePackageFiles(fake.Files(), input);

    package::PackageReader reader(fake.Files(), kPackagePath);
    reader.OpenPackage();
    package::PackageSections sections(reader);
    package::LeadingSections lead = package::ReadLeadingSections(sections);

    package::ExtractionContext context(fake.Files(), fake.Restart());
    // The context keeps bare pointers to the reader and the texts, so both are declared before it
    // and outlive it.
    context.Reader = &reader;
    context.Texts = &lead.texts;
    context.TempFolder = "C:\\TEMP\\";
    ExtractStartupFiles(context, lead);

    std::vector<package::Component> components = sections.ReadComponents();
    package::FileTable table = sections.ReadFileTable(context.StartupFileNames);
    PlainExpander expander;
    sections.ReadFolderTrees(components, expander);
    // The names the package would install, checked as the session checks
    // them before the run.
    package::InstalledNameProblems(components, table, context.StartupFileNames.size());
    // The results of these sections are dropped; what matters is that each read returns or throws
    // EHarbex.
    sections.ReadRegistryData();
    sections.ReadFileTypes();
    sections.ReadFinishOptions();
    sections.ReadUninstallOptions();
    sections.ReadUpdateOptions();

    DecompressStoredFiles(reader, table, context.StartupFileNames.size());
}

}  // namespace harbex::fuzz
