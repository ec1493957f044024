/*
 * Builds a package from a specification: the stub, then the setup data section by section in one
 * string, then the stored files one after another through a sink. The setup data must be complete
 * before the first stored file, because its size decides where that file begins. Offsets and
 * checksums of stored files are known only later, so the file table is first written with zeros
 * and patched at the end. The in-memory variant runs the same writer on a string and then
 * truncates or splits the result into volumes.
 */
#include "package/writer/PackageWriter.h"

#include <algorithm>
#include <cstdio>

#include <zlib.h>

#include "common/Errors.h"
#include "package/ByteWriter.h"
#include "package/Crc32.h"
#include "package/writer/StoredCompression.h"

namespace harbex::package {
namespace {

using format::Section;

// The buffer starts at zlib's worst-case size; compress2 replaces size with the length really
// used, and the string is cut to that.
std::string Compress(const std::string& bytes, int level) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    int rc = compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                       static_cast<uLong>(bytes.size()), level);
    if (rc != Z_OK) throw EHarbex("The package data could not be compressed (zlib error " + std::to_string(rc) + ").");
    out.resize(size);
    return out;
}

// Flips bits well inside a zlib stream so that inflation or its Adler-32
// check fails.
void Damage(std::string& stream) {
    // The first two bytes are the zlib header and are left alone. A stream of 10 bytes is changed
    // at index 2 + 8 / 2 = 6; XOR with a nonzero value is certain to alter the byte.
    if (stream.size() < 3) return;
    std::size_t at = 2 + (stream.size() - 2) / 2;
    stream[at] = static_cast<char>(stream[at] ^ 0x5A);
}

std::string JoinLines(const std::vector<std::string>& lines, const std::string& lineBreak) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += lineBreak;
        text += lines[i];
    }
    return text;
}

// Appends length-prefixed blocks to the output and applies the damage the specification asks for.
// Begin must be called before a section's blocks, since damage is aimed at the first block after
// it.
class SectionOut {
public:
    SectionOut(const PackageSpec& spec, std::string& out) : spec_(spec), out_(out) {}

    void Begin(Section section) {
        section_ = section;
        firstBlock_ = true;
    }

    // forceStream: write a zlib stream even for empty bytes (start-up files
    // are never the empty block).
    void Block(const std::string& bytes, bool forceStream = false) {
        bool first = firstBlock_;
        firstBlock_ = false;
        const PackageDamage& damage = spec_.damage;
        // Only the negative length is written, with no data behind it, and this comes before the
        // test for empty bytes so that an empty block can be damaged too.
        if (first && damage.negativeBlockAt == section_) {
            PutI32(out_, damage.negativeLength);
            return;
        }
        if (bytes.empty() && !forceStream) {
            PutI32(out_, 0);
            return;
        }
        std::string stream = Compress(bytes, spec_.compressionLevel);
        if (first && damage.corruptBlockAt == section_) Damage(stream);
        PutI32(out_, static_cast<std::int32_t>(stream.size()));
        out_ += stream;
    }

private:
    const PackageSpec& spec_;
    std::string& out_;
    Section section_ = Section::SpanSize;
    bool firstBlock_ = true;
};

// Writes the tree depth first: each child is its name length, its name and its own list, and a
// closing byte ends the list. The caller passes as bytes the same string that out appends to; with
// two different strings the content blocks would lose their place between the folder bytes.
void WriteFolderList(SectionOut& out, std::string& bytes, const FolderSpec& folder, int depth) {
    // The root is depth 0, so folders down to depth 64 are accepted.
    if (depth > 64) throw EHarbex("Folders may be nested at most 64 levels deep.");
    for (const FolderSpec& child : folder.subfolders) {
        // The length shares its byte position with kFolderContentFollows and kFolderListEnd, so a
        // longer name could be mistaken for one of those markers.
        if (child.storedName.size() > format::kMaxFolderName)
            throw EHarbex("The folder name \"" + child.storedName.substr(0, 40) +
                          "...\" is longer than 253 characters.");
        PutByte(bytes, static_cast<std::uint8_t>(child.storedName.size()));
        bytes += child.storedName;
        WriteFolderList(out, bytes, child, depth + 1);
    }
    if (folder.hasContent) {
        PutByte(bytes, format::kFolderContentFollows);
        out.Block(folder.content);
    } else {
        PutByte(bytes, format::kFolderListEnd);
    }
}

// The name and the dependencies carry a one-byte count, hence the limits of 255. The description
// has no length: it runs to the end of the block and must stay last.
std::string EncodeComponent(const ComponentSpec& c) {
    if (c.name.size() > 255)
        throw EHarbex("The component name \"" + c.name.substr(0, 40) + "...\" is longer than 255 characters.");
    if (c.dependencies.size() > 255) throw EHarbex("The component \"" + c.name + "\" has more than 255 dependencies.");
    std::string bytes;
    PutByte(bytes, c.flags);
    PutByte(bytes, static_cast<std::uint8_t>(c.name.size()));
    bytes += c.name;
    PutByte(bytes, static_cast<std::uint8_t>(c.dependencies.size()));
    for (std::uint8_t d : c.dependencies) PutByte(bytes, d);
    bytes += c.description;
    return bytes;
}

// A field is closed by kFieldEnd and has no length, so that byte inside a text would end the field
// early and shift all that follows.
void CheckFieldText(const std::string& text, const char* what) {
    if (text.find(static_cast<char>(format::kFieldEnd)) != std::string::npos)
        throw EHarbex(std::string(what) + " \"" + text.substr(0, 40) + "\" may not contain a form feed (byte 12).");
}

// Types follow each other with no count in front, so the end of the block ends the list. Within a
// type the action count comes right before the actions it covers.
std::string EncodeFileTypes(const std::vector<FileTypeSpec>& types) {
    std::string bytes;
    for (const FileTypeSpec& t : types) {
        CheckFieldText(t.description, "The file type description");
        CheckFieldText(t.extension, "The extension");
        if (t.actions.size() > 255) throw EHarbex("The file type " + t.extension + " has more than 255 actions.");
        PutByte(bytes, t.registerType ? 1 : 0);
        bytes += t.description + char(format::kFieldEnd) + t.extension + char(format::kFieldEnd);
        PutU16(bytes, t.iconFileIndex);
        PutByte(bytes, t.iconIndex);
        PutByte(bytes, static_cast<std::uint8_t>(t.actions.size()));
        for (const FileTypeActionSpec& a : t.actions) {
            CheckFieldText(a.verb, "The verb");
            CheckFieldText(a.arguments, "The arguments");
            bytes += a.verb + char(format::kFieldEnd);
            PutU16(bytes, a.programFileIndex);
            bytes += a.arguments + char(format::kFieldEnd);
        }
    }
    return bytes;
}

std::size_t ExpectedStartupFiles(const PackageSpec& spec) {
    // Field numbers start at 1 while info is indexed from 0. A field beyond infoFieldsWritten
    // counts as absent even if it holds text, because it will not be written.
    auto present = [&](int field) { return field <= spec.infoFieldsWritten && !spec.info[field - 1].empty(); };
    std::size_t count = 0;
    for (int field : {format::kIconFile, format::kReadmeFile, format::kLicenceFile, format::kSupportLibraryFile})
        count += present(field);
    // The background image counts only when settings[2] is set, the same condition under which the
    // background record is written.
    if (spec.settings[2] != 0 && present(format::kBackgroundImageFile)) ++count;
    return count;
}

// The file table's columns. A stored file's CRC-32 is known only once it is
// compressed: the columns are written with zeros first and patched.
struct FileColumns {
    std::vector<std::int32_t> offsets;
    std::vector<std::uint32_t> dates, versionLs, versionMs, sizes, crcs;

    FileColumns(const PackageSpec& spec) {
        // Start-up files come before stored files in each column, so stored file i has row
        // startupFiles.size() + i. Start-up rows are final at once, with a fixed marker as offset
        // and the CRC-32 of their content.
        for (const FileSpec& f : spec.startupFiles) Add(f, format::kStartupFileOffset, Crc32Of(f.content));
        for (const FileSpec& f : spec.storedFiles) Add(f, 0, 0);
    }
    void Add(const FileSpec& f, std::int32_t offset, std::uint32_t crc) {
        offsets.push_back(offset);
        dates.push_back(f.dosDateTime);
        versionLs.push_back(f.versionLs);
        versionMs.push_back(f.versionMs);
        sizes.push_back(static_cast<std::uint32_t>(StoredSize(f)));
        crcs.push_back(crc);
    }
    // Each file takes 24 bytes, whatever the values, which lets a later call replace an earlier
    // result in place. For 3 files the offsets start at 0, the dates at 12, the version pairs at
    // 24, the sizes at 48 and the CRCs at 60.
    std::string Bytes() const {
        std::string out;
        for (std::int32_t o : offsets) PutI32(out, o);
        for (std::uint32_t d : dates) PutU32(out, d);
        for (std::size_t i = 0; i < versionLs.size(); ++i) {
            PutU32(out, versionLs[i]);
            PutU32(out, versionMs[i]);
        }
        for (std::uint32_t n : sizes) PutU32(out, n);
        for (std::uint32_t c : crcs) PutU32(out, c);
        return out;
    }
};

// Positions and lengths are stored as int32, so this has to pass before a position is narrowed to
// that type.
void CheckPackageSize(std::uint64_t size) {
    if (size > INT32_MAX)
        throw EHarbex(
            "The package would be larger than 2 GB: a package holds at most 2,147,483,647 bytes, all volumes "
            "together.");
}

void CopySpill(std::FILE& spill, std::uint64_t offset, std::uint64_t size,
               const std::function<void(const char*, std::size_t)>& write, const std::string& name) {
    // One seek is enough: the loop reads on from there, and size falls to 0 exactly at the end of
    // this file's part of the spill.
    if (std::fseek(&spill, static_cast<long>(offset), SEEK_SET) != 0)
        throw EHarbex("The temporary file for compressing \"" + name + "\" cannot be read back.", ErrorKind::InOut);
    std::vector<char> buffer(256u << 10);
    while (size > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size));
        if (std::fread(buffer.data(), 1, want, &spill) != want)
            throw EHarbex("The temporary file for compressing \"" + name + "\" cannot be read back.", ErrorKind::InOut);
        write(buffer.data(), want);
        size -= want;
    }
}

class MemorySink : public PackageSink {
public:
    void Write(const char* data, std::size_t size) override { bytes.append(data, size); }
    void Patch(std::uint64_t offset, const std::string& patch) override {
        // Replaces as many bytes as the patch holds, so the total length and all later offsets
        // stay as they are.
        bytes.replace(static_cast<std::size_t>(offset), patch.size(), patch);
    }
    std::string bytes;
};

}  // namespace

std::size_t PackageImage::TotalSize() const {
    std::size_t total = 0;
    for (const auto& v : volumes) total += v.size();
    return total;
}

// Gives the same layout as an undamaged block in a package: an int32 length and the zlib stream,
// or just a length of 0 for empty bytes.
std::string EncodeBlock(const std::string& bytes, int level) {
    std::string out;
    if (bytes.empty()) {
        PutI32(out, 0);
        return out;
    }
    std::string stream = Compress(bytes, level);
    PutI32(out, static_cast<std::int32_t>(stream.size()));
    return out + stream;
}

PackageImage WritePackage(const PackageSpec& spec) {
    MemorySink sink;
    PackageImage image = WritePackage(spec, sink);
    std::string out = std::move(sink.bytes);
    // Truncation comes before the split, so it counts bytes of the whole package and can remove
    // entire volumes.
    if (spec.damage.truncateAfter && *spec.damage.truncateAfter < out.size()) out.resize(*spec.damage.truncateAfter);
    const std::size_t span = spec.spanSize > 0 ? static_cast<std::size_t>(spec.spanSize) : 0;
    if (span == 0) {
        image.volumes.push_back(std::move(out));
    } else {
        // With a span of 1000, 2500 bytes become volumes of 1000, 1000 and 500. Without a positive
        // span there is one volume.
        for (std::size_t at = 0; at < out.size(); at += span) image.volumes.push_back(out.substr(at, span));
        // A package truncated to nothing still yields one volume, an empty one.
        if (image.volumes.empty()) image.volumes.emplace_back();
    }
    return image;
}

// Fills in the data offset and the stored offsets of the image but leaves its volumes empty, as
// the bytes go to the sink. The checks on the specification and the setup data run before the
// first write, so a failure there leaves the sink untouched.
PackageImage WritePackage(const PackageSpec& spec, PackageSink& sink) {
    if (spec.infoFieldsWritten < 0 || spec.infoFieldsWritten > format::kInfoFieldCountMax)
        throw EHarbex("The information record holds at most 19 fields.");
    if (spec.components.size() > format::kMaxComponents) throw EHarbex("A package holds at most 255 components.");
    if (spec.startupFiles.size() != ExpectedStartupFiles(spec))
        throw EHarbex("The information record names " + std::to_string(ExpectedStartupFiles(spec)) +
                      " start-up files, but " + std::to_string(spec.startupFiles.size()) + " were given.");
    std::size_t fileCount = spec.startupFiles.size() + spec.storedFiles.size();
    // With 65,535 files the highest index is 65,534, which keeps 0xFFFF free to mean no file.
    if (fileCount > 0xFFFF) throw EHarbex("A package holds at most 65,535 files.");

    PackageImage image;
    std::string out = spec.stub;
    if (out.size() < format::kHeaderSize) out.resize(format::kHeaderSize, '\0');
    // Without a given offset the data starts right after the stub, or after the header if the stub
    // is shorter than that.
    image.dataOffset = spec.dataOffset.value_or(static_cast<std::uint32_t>(out.size()));
    if (image.dataOffset < format::kHeaderSize)
        throw EHarbex("The setup data must begin after the header pointer at offset 144.");
    if (out.size() < image.dataOffset) out.resize(image.dataOffset, '\0');
    SetU32(out, format::kDataOffsetPosition, image.dataOffset);
    out.resize(image.dataOffset);  // a data offset inside the stub overwrites its tail

    // From here on s and the direct Put calls append to the same string, so the order of the
    // statements is the layout of the file.
    SectionOut s(spec, out);
    PutI32(out, spec.spanSize);

    s.Begin(Section::TextTable);
    s.Block(JoinLines(spec.texts, spec.textLineBreak));

    s.Begin(Section::InformationRecord);
    std::string info;
    int fields = spec.infoFieldsWritten;
    // The full-length record is chosen only when one of the two extra fields holds text. Any other
    // requested field count is written as asked.
    if (fields == format::kInfoFieldCount &&
        (!spec.info[format::kInstallScope - 1].empty() || !spec.info[format::kProductArch - 1].empty()))
        fields = format::kInfoFieldCountMax;
    for (int i = 0; i < fields; ++i) {
        CheckFieldText(spec.info[i], "An information field");
        info += spec.info[i] + char(format::kFieldEnd);
    }
    // The flags follow the last field without a terminator and tell whether the identity and
    // reserved blocks come next.
    PutByte(info, spec.identityFlags);
    s.Block(info);

    if (spec.identityFlags != 0) {
        s.Begin(Section::IdentityKeyPath);
        s.Block(spec.identityKeyPath);
        s.Begin(Section::ReservedBlocks);
        s.Block(spec.reservedBlocks[0]);
        s.Block(spec.reservedBlocks[1]);
    }
    for (std::uint8_t b : spec.settings) PutByte(out, b);
    if (spec.settings[2] != 0) {
        s.Begin(Section::BackgroundRecord);
        s.Block(spec.backgroundRecord);
    }
    s.Begin(Section::StartupFiles);
    // An empty start-up file still gets a zlib stream.
    for (const FileSpec& f : spec.startupFiles) s.Block(f.content, true);

    s.Begin(Section::Components);
    PutByte(out, static_cast<std::uint8_t>(spec.components.size()));
    for (const ComponentSpec& c : spec.components) s.Block(EncodeComponent(c));

    s.Begin(Section::FileTable);
    std::vector<std::string> names;
    for (const FileSpec& f : spec.storedFiles) {
        // The explicit length 3 makes the zero byte part of the search set. Such a character in a
        // name would split or cut the list, and names would no longer line up with the rows of the
        // columns.
        if (f.name.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            throw EHarbex("The file name \"" + f.name + "\" may not contain a line break or zero byte.");
        names.push_back(f.name);
    }
    s.Block(JoinLines(names, "\r\n"));
    // Remembered for the final patch; out reaches the sink from offset 0, so an index in it is
    // also an offset in the package.
    std::size_t columnsAt = out.size();
    FileColumns columns(spec);
    out += columns.Bytes();

    s.Begin(Section::FolderTrees);
    for (const ComponentSpec& c : spec.components) WriteFolderList(s, out, c.root, 0);

    s.Begin(Section::RegistryData);
    s.Block(spec.registryData);
    s.Begin(Section::FileTypes);
    s.Block(EncodeFileTypes(spec.fileTypes));

    s.Begin(Section::FinishOptions);
    PutByte(out, spec.finish.flags);
    // The file index and the parameter block exist only with this flag.
    if (spec.finish.flags & format::kFinishRunProgram) {
        PutU16(out, spec.finish.runProgramFile);
        s.Block(spec.finish.runProgramParameters);
    }
    s.Begin(Section::UninstallOptions);
    PutU16(out, spec.uninstall.mainProgramFile);
    // An index of 0 means no main program here, and then no parameter block follows.
    if (spec.uninstall.mainProgramFile != 0) s.Block(spec.uninstall.mainProgramParameters);
    PutByte(out, spec.uninstall.uninstallShortcut ? 1 : 0);
    s.Begin(Section::UpdateOptions);
    PutByte(out, spec.update.flags);
    PutU16(out, spec.update.minimumRelease);
    // The number of blocks is fixed: missing refusal lines are written as empty blocks and surplus
    // ones are left out.
    if (spec.update.flags & format::kUpdateOnly)
        for (int i = 0; i < format::kRefusalLineCount; ++i)
            s.Block(i < static_cast<int>(spec.update.refusalLines.size()) ? spec.update.refusalLines[i]
                                                                          : std::string());

    const std::int64_t span = spec.spanSize;
    // The size compared includes the stub, as volumes are counted from the start of the package.
    if (span > 0 && static_cast<std::int64_t>(out.size()) > span)
        throw EHarbex("The setup data (" + std::to_string(out.size()) + " bytes) does not fit in the first volume of " +
                      std::to_string(span) + " bytes; choose a larger volume size.");

    for (const FileSpec& f : spec.storedFiles)
        if (StoredSize(f) > INT32_MAX)
            throw EHarbex("The file \"" + f.name + "\" is larger than a stored file can be (2,147,483,647 bytes).");

    sink.Write(out.data(), out.size());
    std::uint64_t position = out.size();
    // Every appended stored byte passes through here, so position stays equal to the package
    // length. The size is checked before the write, and patches go round this because they add
    // nothing.
    const auto write = [&](const char* data, std::size_t size) {
        CheckPackageSize(position + size);
        sink.Write(data, size);
        position += size;
    };
    StoredProgress progress;
    std::uint64_t inOrder = 0;  // the input bytes of the files written
    progress.total = spec.storedFiles.size();
    for (const FileSpec& f : spec.storedFiles) progress.totalIn += StoredSize(f);
    const auto report = [&] {
        if (spec.onStoredFile) spec.onStoredFile(progress);
    };

    StoredCompression compression(spec.storedFiles, spec.compressionLevel, spec.threads);
    for (std::size_t i = 0; i < spec.storedFiles.size(); ++i) {
        // The length field of stored data never straddles two volumes.
        if (span > 0 && static_cast<std::int64_t>(position % span) + 4 > span) {
            // With a span of 1000 and position 998, two zero bytes move the length to 1000, the
            // next volume's start. At 996 the four bytes just fit and no padding is written.
            const std::string padding(static_cast<std::size_t>(span - position % span), '\0');
            write(padding.data(), padding.size());
        }
        CheckPackageSize(position);
        columns.offsets[spec.startupFiles.size() + i] = static_cast<std::int32_t>(position);
        image.storedOffsets.push_back(static_cast<std::int32_t>(position));
        // Taken after the padding, so the byte counts reported for a file cover its length field
        // and stream but not the filler.
        const std::uint64_t before = position, inBefore = inOrder, outBefore = progress.bytesOut;
        std::uint32_t crc;
        if (compression.Streamed(i)) {
            // Too large to hold: the stream goes straight out, its length after.
            std::string length;
            PutI32(length, 0);
            write(length.data(), length.size());
            crc = compression.Stream(i, write, [&](std::uint64_t consumed) {
                progress.bytesIn = inBefore + consumed;
                progress.bytesOut = outBefore + (position - before);
                report();
            });
            length.clear();
            // The 4 bytes of the length field itself are not part of the stored length.
            PutI32(length, static_cast<std::int32_t>(position - before - 4));
            sink.Patch(before, length);
        } else {
            CompressedFile compressed = compression.Take(i, [&](std::uint64_t compressedIn) {
                // A large file on a worker: the bytes compressed so far, ahead of the writer.
                progress.bytesIn = std::max(progress.bytesIn, std::min(compressedIn, progress.totalIn));
                report();
            });
            if (spec.damage.corruptStoredFile == i) Damage(compressed.stream);
            const std::uint64_t size = compressed.spill ? compressed.spillSize : compressed.stream.size();
            // Checked for the length field and the data together, before either is written; this
            // also guarantees that size fits the int32 below.
            CheckPackageSize(position + 4 + size);
            std::string length;
            PutI32(length, static_cast<std::int32_t>(size));
            write(length.data(), length.size());
            if (compressed.spill)
                CopySpill(*compressed.spill, compressed.spillOffset, size, write, spec.storedFiles[i].name);
            else write(compressed.stream.data(), compressed.stream.size());
            crc = compressed.crc32;
        }
        columns.crcs[spec.startupFiles.size() + i] = crc;
        ++progress.done;
        inOrder += StoredSize(spec.storedFiles[i]);
        // Workers may have reported more input than the files written so far account for; taking
        // the larger value keeps the progress from going backwards.
        progress.bytesIn = std::max(progress.bytesIn, inOrder);
        progress.bytesOut = outBefore + (position - before);
        report();
    }
    // Every row now has its real offset and CRC-32. The new columns have the same size as the
    // zeroed ones, so they cover them exactly.
    sink.Patch(columnsAt, columns.Bytes());
    return image;
}

}  // namespace harbex::package
