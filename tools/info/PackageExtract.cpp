/*
 * Writes the files of chosen components below a target folder. Run inspects the package, Choose
 * settles the component indexes, Folder walks each tree and File writes one entry, all sharing the
 * inspection and the reader it left open. Names from the package become paths only through
 * TopFolderPath and PlainName, which refuse a bad name instead of repairing it. A refused name or
 * a failed file becomes a line in the problems and the walk goes on, while a damaged setup section
 * or an unknown component name ends the run with an exception.
 */
#include "tools/info/PackageExtract.h"

#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "package/FolderContent.h"
#include "package/reader/StoredFileReader.h"
#include "tools/common/Cp1252.h"
#include "tools/common/NativeFileSystem.h"
#include "tools/info/PackageInspection.h"

namespace harbex::info {

namespace fs = std::filesystem;

// The length is counted in code-page bytes, before the conversion to UTF-8. "read me.txt" passes;
// "a\b", "C:" and "nul.txt" do not.
std::optional<fs::path> PlainName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return std::nullopt;
    // The bytes must be unsigned: where char is signed, accented letters would be negative, fall
    // below 32 and be refused.
    for (unsigned char ch : name)
        if (ch < 32 || std::string("\\/:*?\"<>|").find(static_cast<char>(ch)) != std::string::npos) return std::nullopt;
    // Windows drops trailing dots and blanks, which would turn "..." into "..".
    if (name.back() == '.' || name.back() == ' ') return std::nullopt;
    // Device names are no files on Windows, with any extension.
    const std::string stem = AnsiUpperCase(name.substr(0, name.find('.')));
    static const std::set<std::string> devices = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                                  "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                                  "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    if (devices.count(stem)) return std::nullopt;
    // The name is UTF-8 after the conversion, and u8path reads it as such whatever the host's own
    // narrow encoding is.
    return fs::u8path(tools::Cp1252ToUtf8(name));
}

// Splits the name at its closing percent sign and passes each part through PlainName. In
// "%COMMON%\A\B\" the sign is at 7, the rest shrinks to "A\B" and the result is COMMON/A/B.
std::optional<fs::path> TopFolderPath(const std::string& storedName) {
    // The shortest name possible is one character between two percent signs.
    if (storedName.size() < 3 || storedName[0] != '%') return std::nullopt;
    const auto close = storedName.find('%', 1);
    if (close == std::string::npos || close == 1) return std::nullopt;
    std::optional<fs::path> path = PlainName(storedName.substr(1, close - 1));
    if (!path) return std::nullopt;
    std::string rest = storedName.substr(close + 1);
    if (rest.empty()) return path;
    // Text that follows the closing sign directly, as in "%APP%Bin", is refused.
    if (rest[0] != '\\') return std::nullopt;
    rest.erase(0, 1);
    // One trailing backslash ends the path; any other empty part is refused.
    if (!rest.empty() && rest.back() == '\\') rest.pop_back();
    // "%APP%\" means the same folder as "%APP%".
    if (rest.empty()) return path;
    std::size_t start = 0;
    for (;;) {
        const auto end = rest.find('\\', start);
        // A doubled backslash yields an empty part here, and PlainName refuses that as it does
        // "..", so the path can only go deeper.
        auto name = PlainName(rest.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (!name) return std::nullopt;
        *path /= *name;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return path;
}

namespace {

// Good for one run: Run fills in_, gathers into result_ and finally moves that out.
class Extractor {
public:
    Extractor(const fs::path& package, const fs::path& dir)
        : packagePath_(tools::ToPackagePath(package)), reader_(files_, packagePath_, nullptr), dir_(dir) {}

    ExtractResult Run(const std::vector<std::string>& names);

private:
    // Needs in_ to be filled. The set gives the indexes in ascending order, each once.
    std::set<std::size_t> Choose(const std::vector<std::string>& names) const;
    // at is the folder on the host; shown is the stored path in readable form, used only in
    // messages.
    void Folder(const package::TComponentFolder& folder, const fs::path& at, const std::string& shown);
    void File(std::uint16_t index, const fs::path& folder, const std::string& shown);

    // files_ and packagePath_ must stay declared before reader_: members are built in declaration
    // order, and the reader's constructor takes both.
    tools::NativeFileSystem files_;
    std::string packagePath_;
    package::PackageReader reader_;
    fs::path dir_;
    Inspection in_;
    ExtractResult result_;
    // Stored data shared by several entries is read once: the first copy
    // written (nullopt when it could not be) stands for the others.
    std::map<std::int32_t, std::optional<fs::path>> firstCopy_;
};

// Takes the named components, or the default ones, and then adds dependencies until none is new.
// If 0 needs 2 and 2 needs 1, choosing 0 gives 0, 1 and 2.
std::set<std::size_t> Extractor::Choose(const std::vector<std::string>& names) const {
    std::set<std::size_t> chosen;
    for (const auto& name : names) {
        // Names are compared as the engine compares them: in the package's
        // code page, ignoring case.
        const std::string wanted = tools::Utf8ToCp1252(name).value_or(name);
        // The search does not stop at the first match, so components that share a name are all
        // chosen.
        bool found = false;
        for (std::size_t i = 0; i < in_.components.size(); ++i)
            if (AnsiSameText(in_.components[i].Name, wanted)) chosen.insert(i), found = true;
        // Run calls Choose before it writes anything, so a misspelt name leaves the target
        // untouched.
        if (!found) throw EHarbex("the package has no component named \"" + name + "\"");
    }
    if (names.empty())
        for (std::size_t i = 0; i < in_.components.size(); ++i)
            if (in_.components[i].Selected) chosen.insert(i);
    // What the chosen components depend on comes with them.
    std::vector<std::size_t> work(chosen.begin(), chosen.end());
    // Only a component that was not yet in the set is queued, which ends the loop even when
    // components depend on each other in a circle. Dependencies past the list are passed over.
    while (!work.empty()) {
        const std::size_t c = work.back();
        work.pop_back();
        for (auto d : in_.components[c].Dependencies)
            if (d < in_.components.size() && chosen.insert(d).second) work.push_back(d);
    }
    return chosen;
}

void Extractor::File(std::uint16_t index, const fs::path& folder, const std::string& shown) {
    if (!in_.files.Valid(index)) {
        result_.problems.push_back(shown + ": names file " + std::to_string(index) + ", which the file table lacks");
        return;
    }
    const std::string& name = in_.files.Names[index];
    auto plain = PlainName(name);
    if (!plain) {
        result_.problems.push_back("refused the file name \"" + tools::Cp1252ToUtf8(name) + "\" in " + shown);
        return;
    }
    const fs::path target = folder / *plain;
    std::error_code ec;
    // The error is not looked at here: if the folder could not be made, opening the file below
    // fails and is reported.
    fs::create_directories(folder, ec);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) {
        result_.problems.push_back(target.u8string() + ": cannot be written");
        return;
    }
    const std::int32_t offset = in_.files.StoredOffset[index];
    if (offset >= 0) {
        // Of two entries at offset 70000 the first is decompressed and the second copied from it.
        // The copy needs a usable first file whose size is the one this entry claims.
        if (auto first = firstCopy_.find(offset); first != firstCopy_.end()) {
            out.close();
            if (!first->second || fs::file_size(*first->second, ec) != in_.files.Size[index] ||
                !fs::copy_file(*first->second, target, fs::copy_options::overwrite_existing, ec)) {
                result_.problems.push_back(target.u8string() +
                                           ": the stored data it shares with another file cannot be used");
                fs::remove(target, ec);
                return;
            }
            // Entries that share data can still carry different dates, so each copy gets its own.
            tools::SetHostFileDos(target, in_.files.DosDateTime[index]);
            ++result_.written;
            return;
        }
    }
    // A part of a file is no copy of it: nothing of it stays behind.
    auto fail = [&](const std::string& why) {
        result_.problems.push_back(target.u8string() + ": " + why);
        // Closed before removal, since Windows does not normally delete a file that is still open.
        out.close();
        fs::remove(target, ec);
        // Remembers the failure, so later entries at this offset are reported without reading the
        // data again.
        if (offset >= 0) firstCopy_.emplace(offset, std::nullopt);
    };
    try {
        if (offset < 0) {
            for (const auto& startup : in_.startupFiles)
                if (startup.index == index)
                    out.write(startup.content.data(), static_cast<std::streamsize>(startup.content.size()));
        } else {
            const package::StoredResult stored = package::ReadStoredFile(
                reader_, offset,
                [&](const char* data, std::size_t size) {
                    out.write(data, static_cast<std::streamsize>(size));
                    // Throwing from the callback stops the decompression at the first failed
                    // write; the separate type keeps a full disk apart from damaged data.
                    if (!out) throw std::ios_base::failure("write");
                },
                in_.files.Size[index]);
            // A mismatch is reported, but the file stays and counts as written; only read and
            // write failures remove it.
            if (stored.size != in_.files.Size[index] || stored.crc32 != in_.files.Crc32[index])
                result_.problems.push_back(target.u8string() + ": differs from the file table's size or CRC-32");
        }
    } catch (const EHarbex& error) {
        fail("the stored data cannot be read (" + error.Message() + ")");
        return;
    } catch (const std::ios_base::failure&) {
        fail("cannot be written (the disk may be full)");
        return;
    }
    // Buffered bytes may reach the disk only on closing, so the stream is tested once more
    // afterwards.
    out.close();
    if (!out) {
        fail("cannot be written (the disk may be full)");
        return;
    }
    if (offset >= 0) firstCopy_.emplace(offset, target);
    // Set after closing, because a later write would change the file's time again.
    tools::SetHostFileDos(target, in_.files.DosDateTime[index]);
    ++result_.written;
}

// Only file entries are written; shortcuts of either kind are left out.
void Extractor::Folder(const package::TComponentFolder& folder, const fs::path& at, const std::string& shown) {
    for (const auto& entry : package::DecodeFolderContent(folder.Content).entries)
        if (auto* file = std::get_if<package::ContentFile>(&entry)) File(file->fileIndex, at, shown);
    for (const auto& [text, child] : folder.Subfolders) {
        if (child->StoredName.empty()) {  // the folder itself, as the engine reads it
            Folder(*child, at, shown);
            continue;
        }
        const std::string childShown = shown + "\\" + tools::Cp1252ToUtf8(child->StoredName);
        // A refused folder name leaves out the whole subtree below it, while its siblings are
        // still extracted.
        auto name = PlainName(child->StoredName);
        if (!name) {
            result_.problems.push_back("refused the folder name \"" + childShown + "\"");
            continue;
        }
        Folder(*child, at / *name, childShown);
    }
}

ExtractResult Extractor::Run(const std::vector<std::string>& names) {
    in_ = InspectPackage(reader_);
    for (std::size_t c : Choose(names)) {
        const auto& root = in_.components[c].RootFolder;
        if (!root) continue;
        // Files directly in the root have no folder name to be placed under. Each one adds a line
        // to the problems.
        for (const auto& entry : package::DecodeFolderContent(root->Content).entries)
            if (std::holds_alternative<package::ContentFile>(entry))
                result_.problems.push_back("component \"" + tools::Cp1252ToUtf8(in_.components[c].Name) +
                                           "\" places files outside any folder; they are left out");
        for (const auto& [text, folder] : root->Subfolders) {
            const std::string shown = tools::Cp1252ToUtf8(folder->StoredName);
            auto relative = TopFolderPath(folder->StoredName);
            if (!relative) {
                result_.problems.push_back("refused the folder \"" + shown + "\": it could lead outside the target");
                continue;
            }
            Folder(*folder, dir_ / *relative, shown);
        }
    }
    // A member is not moved by a plain return, so the move is spelled out to spare copying the
    // list.
    return std::move(result_);
}

}  // namespace

ExtractResult ExtractPackage(const fs::path& package, const fs::path& dir, const std::vector<std::string>& components) {
    return Extractor(package, dir).Run(components);
}

}  // namespace harbex::info
