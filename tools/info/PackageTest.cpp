/*
 * Checks a package and collects what is wrong as lines of a report instead of stopping at the
 * first fault. Run inspects the package, checks its sections, launcher engine, indexes and
 * start-up files, and then goes through the stored files one by one. If the inspection fails, its
 * message is the only problem reported, since all other checks work on its result. Volume sizes
 * and decompression results are kept between files, so shared data is read once and a bad volume
 * is reported once.
 */
#include "tools/info/PackageTest.h"

#include <algorithm>
#include <map>
#include <optional>

#include "common/Errors.h"
#include "package/Crc32.h"
#include "package/EntryNames.h"
#include "package/Format.h"
#include "package/Volumes.h"
#include "package/reader/InfoRecord.h"
#include "package/reader/PackageValidation.h"
#include "package/reader/StoredFileReader.h"
#include "tools/common/NativeFileSystem.h"
#include "tools/info/PackageInspection.h"
#include "tools/info/SetupEngine.h"

namespace harbex::info {
namespace {

namespace fs = std::filesystem;
namespace fmt = package::format;

// Pads to eight digits, so 255 gives "000000ff" and checksums can be compared by eye.
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// An index past the table gives empty quotes, so a label can be made before the index is checked.
std::string FileLabel(const Inspection& in, std::size_t index) {
    return "file " + std::to_string(index) + " \"" + (in.files.Valid(index) ? in.files.Names[index] : "") + "\"";
}

class Tester {
public:
    Tester(const fs::path& package)
        : packagePath_(tools::ToPackagePath(package)), reader_(files_, packagePath_, nullptr) {}

    TestReport Run();

private:
    void Problem(std::string line) { report_.problems.push_back(std::move(line)); }
    void Warning(std::string line) { report_.warnings.push_back(std::move(line)); }
    void CheckSections();
    // A setup.exe's engine gives the bytes its launcher record promises.
    void CheckEngine();
    void CheckIndexes();
    void CheckStartupFiles();
    void CheckStoredFile(std::size_t index);
    // The host size of volume n, or -1 when it is missing.
    std::int64_t VolumeSize(int volume);
    // Reports bad volumes itself; on false the caller can simply give up on the file.
    bool CheckVolumes(std::size_t index, std::int64_t from, std::int64_t to);

    // Like packagePath_, declared ahead of reader_, whose constructor takes both.
    tools::NativeFileSystem files_;
    std::string packagePath_;
    package::PackageReader reader_;
    Inspection in_;
    // Sizes by volume number, with -1 kept too, so a missing volume is looked up only once.
    std::map<int, std::int64_t> volumeSizes_;
    std::map<int, bool> volumeReported_;
    // Stored data read once per position: entries that share it only
    // compare what they claim with what it holds.
    std::map<std::int32_t, std::optional<package::StoredResult>> readAt_;
    TestReport report_;
};

std::int64_t Tester::VolumeSize(int volume) {
    if (auto it = volumeSizes_.find(volume); it != volumeSizes_.end()) return it->second;
    auto info = files_.Query(package::VolumePath(packagePath_, volume));
    // A directory with a volume's name counts as missing.
    const std::int64_t size = info && !info->directory ? static_cast<std::int64_t>(info->size) : -1;
    return volumeSizes_[volume] = size;
}

// Volumes that must hold the bytes [from, to) of the package.
bool Tester::CheckVolumes(std::size_t index, std::int64_t from, std::int64_t to) {
    // Without a span the package is one file, treated below as volume 1 holding everything.
    const std::int64_t span = in_.spanSize > 0 ? in_.spanSize : 0;
    // With a span of 1000, bytes 1500 to 2100 touch volumes 2 and 3: volume 2 must be whole and
    // volume 3 needs 100 bytes.
    const int first = span ? static_cast<int>(from / span) + 1 : 1;
    // The end is exclusive, hence the minus one: a range that ends at 2000 must not ask for volume
    // 3.
    const int last = span ? static_cast<int>((to - 1) / span) + 1 : 1;
    bool ok = true;
    for (int v = first; v <= last; ++v) {
        const std::int64_t size = VolumeSize(v);
        const std::int64_t needed = span ? (v < last ? span : to - (v - 1) * span) : to;
        const std::string path = tools::ToHostPath(package::VolumePath(packagePath_, v)).u8string();
        if (size < 0) {
            if (!volumeReported_[v]) Problem("volume " + std::to_string(v) + " (" + path + ") is missing");
            volumeReported_[v] = true;
            // Volumes before the last one touched must have exactly the span's length, apart from
            // the extra allowed to volume 1. The last one only has to reach the end of this range.
            ok = false;
        } else if (size < needed || (span && v < last && (size < span || (size > span && v != 1)))) {
            // Volume 1 may go on past SpanSize: setup.exe's signature.
            if (!volumeReported_[v])
                Problem("volume " + std::to_string(v) + " (" + path + ") is " + std::to_string(size) + " bytes long; " +
                        (span && v < last ? "every volume but the last must be " + std::to_string(span)
                                          : FileLabel(in_, index) + " needs " + std::to_string(needed)));
            volumeReported_[v] = true;
            // Set even if the volume was reported earlier: the file still cannot be read, but the
            // same fault gets no second line.
            ok = false;
        }
    }
    return ok;
}

void Tester::CheckSections() {
    if (in_.texts.Count() < fmt::kTextCount)
        Problem("the text table holds " + std::to_string(in_.texts.Count()) + " texts; the engine needs 75");
    const std::string& record = in_.info.Bytes();
    // The empty record is handled apart because end() - 1 would lie before its beginning.
    const auto fieldEnds = record.empty() ? 0 : std::count(record.begin(), record.end() - 1, char(fmt::kFieldEnd));
    // Fields 15 to 17 belong to the background window: without it no
    // reader reads them, and the engine reads missing fields as empty.
    const long needed = in_.settings.backgroundWindowEnabled ? fmt::kInfoFieldCount : fmt::kInfoFieldCount - 3;
    // Without the background window 14 fields are enough, and 14 to 16 bring only the warning.
    if (fieldEnds < needed) Problem("the information record holds " + std::to_string(fieldEnds) + " of its 17 fields");
    else if (fieldEnds < fmt::kInfoFieldCount)
        Warning("the information record holds " + std::to_string(fieldEnds) +
                " of its 17 fields; the background window's, which it lacks, are read as empty");
    const std::string date = in_.info.Field(fmt::kReleaseDate);
    // Digits alone are accepted, so a sign or a blank makes the date a problem.
    if (date.empty() || date.find_first_not_of("0123456789") != std::string::npos)
        Problem("the release date \"" + date + "\" is not a day number");
    if (in_.info.Field(fmt::kProductName).empty()) Problem("the product has no name");
    // Called only for its exception; the install target it works out is not used here.
    try {
        package::ReadInstallTarget(in_.info);
    } catch (const EHarbex& error) {
        Problem(error.Message());
    }
}

void Tester::CheckIndexes() {
    const std::size_t count = in_.files.Count();
    for (const auto& problem : package::InstalledNameProblems(in_.components, in_.files, in_.startupFiles.size()))
        Problem(problem);
    // The exception carries a single message, so this check adds one line at most, and catching it
    // lets the index checks below still run.
    try {
        package::CheckFolderContents(in_.components, count);
    } catch (const EHarbex& error) {
        Problem(error.Message());
    }
    for (std::size_t c = 0; c < in_.components.size(); ++c)
        for (auto d : in_.components[c].Dependencies)
            if (d >= in_.components.size())
                Problem("component \"" + in_.components[c].Name + "\" depends on component " + std::to_string(d) +
                        ", which the package lacks");
    // kNoFileIndex means that no file is named and passes; other values must lie inside the file
    // table.
    auto checkIndex = [&](std::uint16_t index, const std::string& what) {
        if (index != package::kNoFileIndex && index >= count)
            Problem(what + " names file " + std::to_string(index) + ", which the file table lacks");
    };
    for (const auto& type : in_.fileTypes) {
        checkIndex(type.IconFileIndex, "the icon of file type " + type.Extension);
        for (const auto& [verb, action] : type.Actions)
            checkIndex(action->ProgramFileIndex, "action " + verb + " of file type " + type.Extension);
    }
    // The index is checked only when the flag asks for a program to be run.
    if (in_.finish.flags & fmt::kFinishRunProgram)
        checkIndex(in_.finish.runProgramFile, "the program to run at the end");
    // Zero means that there is no main program, as in the printed summary.
    if (in_.uninstall.mainProgramFile != 0) checkIndex(in_.uninstall.mainProgramFile, "the main program");
    if (count > 0 && in_.files.StoredOffset[count - 1] < 0)
        Problem("the last file, the uninstaller, is a start-up file instead of a stored file");
}

// Compares size first and the checksum only when the sizes agree, so one wrong block does not give
// both lines.
void Tester::CheckStartupFiles() {
    for (const auto& file : in_.startupFiles) {
        const std::string label = FileLabel(in_, file.index);
        if (file.content.empty()) Problem(label + ": the start-up file is empty in the package");
        // With no table entry for the index there is nothing to compare the content with.
        if (!in_.files.Valid(file.index)) continue;
        if (file.content.size() != in_.files.Size[file.index])
            Problem(label + ": " + std::to_string(file.content.size()) + " bytes, the file table says " +
                    std::to_string(in_.files.Size[file.index]));
        else if (package::Crc32Of(file.content) != in_.files.Crc32[file.index])
            Problem(label + ": CRC-32 " + Hex(package::Crc32Of(file.content)) + ", the file table says " +
                    Hex(in_.files.Crc32[file.index]));
    }
}

// Goes from cheap to costly: the position, the volumes holding the length, the length itself, the
// volumes holding the data, and only then the decompression.
void Tester::CheckStoredFile(std::size_t index) {
    const std::string label = FileLabel(in_, index);
    const std::int32_t offset = in_.files.StoredOffset[index];
    if (offset < in_.setupDataEnd) {
        Problem(label + ": its data would lie inside the setup data (position " + std::to_string(offset) + ")");
        return;
    }
    // The four bytes of the length must exist before they are read. The sum is made in 64 bits
    // because an offset near the 32-bit limit would overflow.
    if (!CheckVolumes(index, offset, static_cast<std::int64_t>(offset) + 4)) return;
    try {
        reader_.SeekPackage(offset);
        const std::int32_t length = reader_.ReadInt32();
        // A length of 300 at offset 5000 needs the bytes from 5000 up to 5304. Volume faults have
        // been reported by CheckVolumes, so only a negative length adds a line here.
        if (length < 0 || !CheckVolumes(index, offset, static_cast<std::int64_t>(offset) + 4 + length)) {
            if (length < 0) Problem(label + ": the stored data has a negative length");
            return;
        }
        auto cached = readAt_.find(offset);
        if (cached == readAt_.end()) {
            // Never more than the largest size a file at this place claims.
            std::uint32_t claimed = 0;
            // Entries sharing this offset may claim different sizes. With claims of 100 and 120
            // the data is read once for 120, and each entry is then compared with its own claim.
            for (std::size_t i = in_.startupFiles.size(); i < in_.files.Count(); ++i)
                if (in_.files.StoredOffset[i] == offset) claimed = std::max(claimed, in_.files.Size[i]);
            std::optional<package::StoredResult> read;
            try {
                // No receiver is passed for the bytes: only the size and checksum of the result
                // are of use here.
                read = package::ReadStoredFile(reader_, offset, {}, claimed);
            } catch (const EHarbex& error) {
                // The empty result is stored before rethrowing. The first file then reports the
                // reason through the outer handler, and later ones at this offset get the short
                // message below.
                readAt_.emplace(offset, std::nullopt);
                throw;
            }
            cached = readAt_.emplace(offset, read).first;
        }
        if (!cached->second) {
            Problem(label + ": the stored data cannot be read");
            return;
        }
        const package::StoredResult& result = *cached->second;
        // As with start-up files, a wrong size hides the checksum, which could not match in a
        // useful way.
        if (result.size != in_.files.Size[index])
            Problem(label + ": decompresses to " + std::to_string(result.size) + " bytes, the file table says " +
                    std::to_string(in_.files.Size[index]));
        else if (result.crc32 != in_.files.Crc32[index])
            Problem(label + ": CRC-32 " + Hex(result.crc32) + ", the file table says " + Hex(in_.files.Crc32[index]));
    } catch (const EHarbex& error) {
        Problem(label + ": the stored data cannot be read (" + error.Message() + ")");
    }
}

// Without a launcher record there is nothing to check, which is the case for a bare package.
// Otherwise the engine is read only to learn whether that works; problem receives the reason if
// not.
void Tester::CheckEngine() {
    const fs::path path = tools::ToHostPath(packagePath_);
    const auto record = ReadSetupRecord(path);
    std::string problem;
    if (record && !ReadSetupEngine(path, *record, problem)) Problem(problem);
}

// The sections come first because the later checks rely on in_ alone and can run even when some of
// them find faults.
TestReport Tester::Run() {
    try {
        in_ = InspectPackage(reader_);
    } catch (const EHarbex& error) {
        Problem(tools::ToHostPath(packagePath_).u8string() + ": " + error.Message());
        return report_;
    }
    CheckSections();
    CheckEngine();
    CheckIndexes();
    CheckStartupFiles();
    // The setup data must lie wholly in the first volume, so its end may equal the span but not
    // pass it.
    if (in_.spanSize > 0 && in_.setupDataEnd > in_.spanSize) Problem("the setup data does not fit in volume 1");
    // Start-up files take the first places in the file table and have been checked above. A later
    // entry with a negative offset has no stored data to read and is passed over.
    for (std::size_t i = in_.startupFiles.size(); i < in_.files.Count(); ++i)
        if (in_.files.StoredOffset[i] >= 0) CheckStoredFile(i);
    return report_;
}

}  // namespace

TestReport TestPackage(const fs::path& package) { return Tester(package).Run(); }

}  // namespace harbex::info
