#include "tools/build/PackageAssembler.h"

#include <cctype>
#include <cstdio>
#include <map>

#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "package/EntryNames.h"
#include "package/FolderContent.h"
#include "package/MachinePlaces.h"
#include "package/reader/InfoRecord.h"
#include "tools/build/InputFiles.h"
#include "tools/build/Placeholders.h"
#include "tools/build/RecursiveSources.h"
#include "tools/build/RegistryEncoding.h"
#include "tools/common/Cp1252.h"

namespace harbex::build {
namespace {

namespace fs = std::filesystem;
namespace fmt = package::format;

constexpr std::size_t kMaxFileIndexes = 0xFFFF;  // 0xFFFF itself means "no file"
constexpr std::size_t kMaxShortString = 255;
constexpr std::size_t kMaxFileName = 255;
// The largest text the setup's rich-text view is given. The view of the
// 32-bit engine needs about a hundred times a rich text's size (an RTF of
// 10.9 MB took it to 1.2 GB): 1 MB stays near 100 MB, and is some hundreds
// of pages, more than any licence or readme needs.
constexpr std::uintmax_t kMaxViewedText = 1024 * 1024;

// Per folder of the project, the file indexes each of its file lines gave.
struct PendingFolder {
    // Runs parallel to ProjectFolder::files: entry i holds the indexes of file line i, several for
    // a wildcard and none when the line failed.
    std::vector<std::vector<std::uint16_t>> fileIndexes;
    std::vector<PendingFolder> children;
};

class Assembler {
public:
    Assembler(const Project& project, Diagnostics& d, const ReadProgress& progress, bool filesLost)
        : p_(project), d_(d), progress_(progress), placeholders_(project), filesLost_(filesLost) {}

    Assembly Run(const fs::path& uninstaller);

private:
    std::optional<std::uint16_t> AddFile(const fs::path& source, const std::string& name, const Where& where,
                                         bool startup);
    std::string StartupFile(const std::optional<SourcePath>& source);
    std::string ListStartupFile(const SourcePath& source);
    void CheckViewedText(const std::optional<SourcePath>& source, const std::string& key, bool readme);
    std::string CanonicalText(const fs::path& source);
    fs::path lastParent_;
    std::string lastParentResolved_;
    void CollectFolder(const ProjectFolder& folder, const std::string& path, bool top, PendingFolder& pending);
    package::FolderSpec EncodeFolder(const ProjectFolder& folder, const PendingFolder& pending);
    std::uint16_t Resolve(const FileRef& ref);
    std::uint16_t ResolveOptional(const std::optional<FileRef>& ref) {
        return ref ? Resolve(*ref) : package::kNoFileIndex;
    }
    void CheckShort(const std::string& text, const Where& where, const std::string& what) {
        if (text.size() > kMaxShortString) d_.Error(where, what + " is longer than 255 characters");
    }
    void Components(Assembly& out);
    void FileTypes(Assembly& out);
    void Options(Assembly& out);
    void Information(Assembly& out);
    void CheckUserScope();

    const Project& p_;
    Diagnostics& d_;
    const ReadProgress& progress_;
    PlaceholderSet placeholders_;

    std::vector<package::FileSpec> startup_, stored_;
    std::map<std::string, std::uint16_t> bySource_;  // canonical source + name -> index
    // The file a reference names, and whether other files answer to it too.
    // A package may hold 65,534 files: per file only the keys.
    struct Named {
        std::uint16_t index;
        bool several;
    };
    static void AddName(std::map<std::string, Named>& table, std::string key, std::uint16_t index) {
        auto [it, added] = table.try_emplace(std::move(key), Named{index, false});
        if (!added && it->second.index != index) it->second.several = true;
    }
    std::map<std::string, Named> byName_;  // upper-case file name
    struct Place {
        std::uint16_t index;
        Where where;
    };
    // The installed path as first spelled, separators run together, found
    // ignoring case: the key is the spelling, one text per file.
    std::map<std::string, Place, AnsiLessText> places_;
    static std::string InstalledPath(const std::string& folder, const std::string& name);
    static std::string Collapsed(const std::string& spelled);
    void CheckOnePlace(const std::string& path, std::uint16_t index, const Where& where);
    std::vector<std::vector<PendingFolder>> pending_;  // per component, per top-level folder
    std::string startupNames_[5];
    std::uint64_t bytesIn_ = 0;
    std::size_t filesRead_ = 0;
    bool tooMany_ = false;
    bool filesLost_ = false;     // a source or folder of the project failed
    std::size_t unchecked_ = 0;  // references that found no file since
};

std::optional<std::uint16_t> Assembler::AddFile(const fs::path& source, const std::string& name, const Where& where,
                                                bool startup) {
    const std::string key = CanonicalText(source) + '\n' + AnsiUpperCase(name);
    // Every start-up file has its own block, even when two name the same file.
    if (auto it = bySource_.find(key); it != bySource_.end() && !startup) return it->second;
    if (startup_.size() + stored_.size() + 1 >= kMaxFileIndexes) {
        if (!tooMany_) d_.Error(where, "a package holds at most 65,535 files, the uninstaller included");
        tooMany_ = true;
        return std::nullopt;
    }
    std::string error;
    auto file = startup ? ReadInputFile(source, error) : ListInputFile(source, error);
    if (!file) {
        d_.Error(where, error);
        return std::nullopt;
    }
    file->name = name;
    bytesIn_ += package::StoredSize(*file);
    if (progress_) progress_(++filesRead_, bytesIn_);
    // Start-up files are all added before the first stored file.
    auto& list = startup ? startup_ : stored_;
    list.push_back(std::move(*file));
    const auto index = static_cast<std::uint16_t>(startup_.size() + stored_.size() - 1);
    bySource_.emplace(key, index);
    return index;
}

// Files of one folder come one after another: its resolved path is kept,
// and only a link among them is resolved on its own.
std::string Assembler::CanonicalText(const fs::path& source) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(source, ec)) && !ec && source.has_filename()) {
        const fs::path parent = source.parent_path();
        if (parent != lastParent_) {
            fs::path resolved = fs::weakly_canonical(parent, ec);
            if (ec) return source.u8string();
            lastParent_ = parent;
            lastParentResolved_ = resolved.u8string();
        }
        return (fs::u8path(lastParentResolved_) / source.filename()).u8string();
    }
    const fs::path canonical = fs::weakly_canonical(source, ec);
    return (ec ? source : canonical).u8string();
}

// The setup shows a licence, and a readme of .rtf or .txt, in its rich-text
// view, whose memory in the 32-bit engine grows to many times the file's
// size; a text past the limit would make the setup crawl or fail on the
// user's computer.
void Assembler::CheckViewedText(const std::optional<SourcePath>& source, const std::string& key, bool readme) {
    if (!source) return;
    const fs::path path = p_.baseDir / fs::u8path(source->text);
    std::string extension = path.extension().u8string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (readme && extension != ".rtf" && extension != ".txt") return;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size <= kMaxViewedText) return;  // a missing file is reported where it is read
    char megabytes[32];
    std::snprintf(megabytes, sizeof megabytes, "%.1f MB", static_cast<double>(size) / (1024.0 * 1024.0));
    d_.Error(source->where, key + ": " + source->text + " is " + megabytes +
                                "; the setup's text view shows at most 1 MB (1,048,576 bytes) " +
                                (readme ? "(shorten it, or give a readme of another kind, which its own program opens)"
                                        : "(shorten it, or link to the full text from a shorter one)"));
}

std::string Assembler::StartupFile(const std::optional<SourcePath>& source) {
    if (!source) return {};
    const std::size_t mistakes = d_.Lines().size();
    const std::string name = ListStartupFile(*source);
    filesLost_ = filesLost_ || d_.Lines().size() > mistakes;
    return name;
}

std::string Assembler::ListStartupFile(const SourcePath& source) {
    const fs::path path = p_.baseDir / fs::u8path(source.text);
    auto name = PackageText(path.filename().u8string(), source.where, d_, "a start-up file's name");
    if (!name) return {};
    if (name->find('\f') != std::string::npos || package::NameProblem(*name, package::NameRules::Builder)) {
        d_.Error(source.where, "a start-up file needs a plain file name");
        return {};
    }
    AddFile(path, *name, source.where, true);
    return *name;
}

void Assembler::CollectFolder(const ProjectFolder& folder, const std::string& path, bool top, PendingFolder& pending) {
    const std::size_t mistakes = d_.Lines().size();
    if (top) {
        if (auto why = placeholders_.Check(folder.name); !why.empty()) d_.Error(folder.where, why);
        if (auto why = package::FolderPathProblem(folder.name))
            d_.Error(folder.where, "the folder path \"" + folder.name + "\" " + *why);
        if (folder.name.find("\\\\") != std::string::npos)
            d_.Warning(folder.where,
                       "the folder path \"" + folder.name + "\" repeats a backslash; it is installed as one");
    } else if (auto why = package::NameProblem(folder.name, package::NameRules::Builder)) {
        d_.Error(folder.where,
                 "\"" + folder.name + "\" is no folder name: it " + *why +
                     (folder.name.find('\\') != std::string::npos ? " (nest folders instead of writing a path)" : ""));
    }
    if (folder.name.size() > fmt::kMaxFolderName) d_.Error(folder.where, "a folder name is longer than 253 characters");

    // Per file of this folder, the line that first listed it.
    std::map<std::uint16_t, std::uint32_t> listed;
    for (const ProjectFile& file : folder.files) {
        std::string error;
        auto sources = file.literal ? std::vector<fs::path>{p_.baseDir / fs::u8path(file.source.text)}
                                    : ExpandSource(p_.baseDir, file.source.text, error);
        if (!error.empty()) d_.Error(file.source.where, error);
        if (!file.name.empty() && sources.size() > 1)
            d_.Error(file.source.where, "a file with its own name needs a source that names one file");
        std::vector<std::uint16_t> indexes;
        for (const fs::path& source : sources) {
            std::string name = file.name;
            if (name.empty()) {
                auto cp = PackageText(source.filename().u8string(), file.source.where, d_, "the file name");
                if (!cp) continue;
                name = *cp;
            }
            if (auto why = package::NameProblem(name, package::NameRules::Builder)) {
                d_.Error(file.source.where, "\"" + name + "\" is no file name a package can install: it " + *why);
                continue;
            }
            auto index = AddFile(source, name, file.source.where, false);
            if (!index) continue;
            if (auto [it, added] = listed.try_emplace(*index, file.source.where.line); !added) {
                d_.Error(file.source.where, "\"" + InstalledPath(path, name) +
                                                "\" is listed in this folder already (line " +
                                                std::to_string(it->second) + "); a file is installed once per folder");
                continue;
            }
            indexes.push_back(*index);
            CheckOnePlace(InstalledPath(path, name), *index, file.source.where);
            AddName(byName_, AnsiUpperCase(name), *index);
        }
        pending.fileIndexes.push_back(std::move(indexes));
    }
    filesLost_ = filesLost_ || d_.Lines().size() > mistakes;
    for (const ProjectFolder& child : folder.folders) {
        pending.children.emplace_back();
        CollectFolder(child, path + "\\" + child.name, false, pending.children.back());
    }
}

// The place a file lands, as the engine compares places: separators run
// together, case ignored.
std::string Assembler::InstalledPath(const std::string& folder, const std::string& name) {
    return Collapsed(folder + "\\" + name);
}

std::string Assembler::Collapsed(const std::string& spelled) {
    std::string path;
    for (char c : spelled)
        if (c != '\\' || path.empty() || path.back() != '\\') path += c;
    return path;
}

void Assembler::CheckOnePlace(const std::string& path, std::uint16_t index, const Where& where) {
    auto [it, added] = places_.try_emplace(path, Place{index, where});
    if (added) return;
    // The same file listed twice (by two components, say) is one file.
    if (it->first == path && it->second.index == index) return;
    d_.Error(where, "\"" + path + "\" is the place of another file already (line " +
                        std::to_string(it->second.where.line) + ": \"" + it->first +
                        "\"): Windows does not tell names apart by case, and one would replace the other");
}

std::uint16_t Assembler::Resolve(const FileRef& ref) {
    const auto missing = [&] {
        // A file that could not be listed is missed by every reference to
        // it: its own mistake says enough.
        if (filesLost_) ++unchecked_;
        else d_.Error(ref.where, "no file of the package is installed as \"" + ref.text + "\"");
        return package::kNoFileIndex;
    };
    // A path is looked up among the places files land, where two files
    // never meet (CheckOnePlace).
    if (ref.text.find('\\') != std::string::npos) {
        auto it = places_.find(Collapsed(ref.text));
        return it == places_.end() ? missing() : it->second.index;
    }
    auto it = byName_.find(AnsiUpperCase(ref.text));
    if (it == byName_.end()) return missing();
    if (it->second.several)
        d_.Error(ref.where, "several files are named \"" + ref.text +
                                "\"; name the file by its folder, such as %APPFOLDER%\\" + ref.text);
    return it->second.index;
}

package::FolderSpec Assembler::EncodeFolder(const ProjectFolder& folder, const PendingFolder& pending) {
    package::FolderSpec spec;
    spec.storedName = folder.name;
    std::vector<package::ContentEntry> entries;
    for (std::size_t i = 0; i < folder.files.size() && i < pending.fileIndexes.size(); ++i) {
        const ProjectFile& file = folder.files[i];
        for (std::uint16_t index : pending.fileIndexes[i])
            entries.emplace_back(std::in_place_type<package::ContentFile>,
                                 package::ContentFile{index, file.mode, file.permanent, file.registerFile});
    }
    for (const ProjectShortcut& sc : folder.shortcuts) {
        CheckShort(sc.name, sc.where, "a shortcut's name");
        CheckShort(sc.description, sc.where, "a shortcut's description");
        CheckShort(sc.arguments, sc.where, "a shortcut's arguments");
        if (!sc.name.empty())
            if (auto why = package::NameProblem(sc.name, package::NameRules::Builder))
                d_.Error(sc.where, "a shortcut's name is a file name without folder; \"" + sc.name + "\" " + *why);
        entries.emplace_back(std::in_place_type<package::ContentShortcut>,
                             package::ContentShortcut{Resolve(sc.target), sc.name, sc.description, sc.arguments,
                                                      sc.iconIndex, ResolveOptional(sc.icon)});
    }
    for (const ProjectUrl& url : folder.urls) {
        CheckShort(url.url, url.where, "an internet shortcut's url");
        CheckShort(url.name, url.where, "an internet shortcut's name");
        if (auto why = package::NameProblem(url.name, package::NameRules::Builder))
            d_.Error(url.where,
                     "an internet shortcut's name is a file name without folder; \"" + url.name + "\" " + *why);
        entries.emplace_back(
            std::in_place_type<package::ContentInternetShortcut>,
            package::ContentInternetShortcut{url.url, url.name, url.iconIndex, ResolveOptional(url.icon)});
    }
    if (!entries.empty() && d_.Empty()) spec.SetContent(package::EncodeFolderContent(entries));
    for (std::size_t i = 0; i < folder.folders.size() && i < pending.children.size(); ++i)
        spec.Add(EncodeFolder(folder.folders[i], pending.children[i]));
    return spec;
}

void Assembler::Components(Assembly& out) {
    if (p_.components.size() > fmt::kMaxComponents)
        d_.Error(p_.components[fmt::kMaxComponents].where, "a package holds at most 255 components");
    std::map<std::string, std::size_t> indexByName;
    for (std::size_t i = 0; i < p_.components.size(); ++i) {
        const auto& c = p_.components[i];
        if (!indexByName.emplace(AnsiUpperCase(c.name), i).second)
            d_.Error(c.where, "there are two components named \"" + c.name + "\"");
        CheckShort(c.name, c.where, "a component's name");
    }
    for (std::size_t i = 0; i < p_.components.size(); ++i) {
        const auto& c = p_.components[i];
        package::ComponentSpec spec;
        spec.name = c.name;
        spec.description = c.description;
        spec.flags = (c.selected ? fmt::kComponentSelected : 0) | (c.selectable ? fmt::kComponentSelectable : 0);
        if (!c.selectable && !c.selected)
            d_.Error(c.where, "a component that the user cannot select must be selected, or it is never installed");
        if (c.depends.size() > 255) d_.Error(c.where, "a component depends on at most 255 others");
        for (const auto& [name, where] : c.depends) {
            auto it = indexByName.find(AnsiUpperCase(name));
            if (it == indexByName.end()) d_.Error(where, "no component is named \"" + name + "\"");
            else if (it->second == i) d_.Error(where, "a component cannot depend on itself");
            else if (it->second < 255) spec.dependencies.push_back(static_cast<std::uint8_t>(it->second));
        }
        for (std::size_t k = 0; k < c.folders.size(); ++k) spec.root.Add(EncodeFolder(c.folders[k], pending_[i][k]));
        out.spec.components.push_back(std::move(spec));
    }
}

void Assembler::FileTypes(Assembly& out) {
    for (const ProjectFileType& t : p_.fileTypes) {
        package::FileTypeSpec spec;
        spec.registerType = t.registerType;
        spec.description = t.description;
        spec.extension = t.extension;
        spec.iconFileIndex = ResolveOptional(t.icon);
        spec.iconIndex = t.iconIndex;
        bool runs = false;
        for (const ProjectAction& a : t.actions) {
            if (a.verb.find('\f') != std::string::npos || a.arguments.find('\f') != std::string::npos)
                d_.Error(a.where, "an action's texts cannot hold a form feed");
            spec.actions.push_back({a.verb, ResolveOptional(a.program), a.arguments});
            runs = runs || a.program;
        }
        if (!runs)
            d_.Error(t.where,
                     "file type " + t.extension + " has no action that runs a program, so it is never registered");
        out.spec.fileTypes.push_back(std::move(spec));
    }
}

void Assembler::Options(Assembly& out) {
    auto& finish = out.spec.finish;
    finish.flags = p_.finishFlags;
    if (p_.runProgram) {
        finish.hasRunProgram = true;
        finish.runProgramFile = Resolve(*p_.runProgram);
        finish.runProgramParameters = p_.runParameters;
    }
    auto& uninstall = out.spec.uninstall;
    uninstall.uninstallShortcut = p_.uninstallShortcut;
    if (p_.mainProgram) {
        uninstall.mainProgramFile = Resolve(*p_.mainProgram);
        uninstall.mainProgramParameters = p_.mainParameters;
        // The option section reads index 0 as "no main program".
        if (uninstall.mainProgramFile == 0)
            d_.Error(p_.mainProgram->where,
                     "the main program cannot be the package's first file; "
                     "give the package a start-up file (such as a readme) or list another file first");
    }
    auto& update = out.spec.update;
    update.flags = p_.updateFlags;
    update.minimumRelease = p_.minimumRelease;
    update.refusalLines = p_.refusalLines;
}

void Assembler::Information(Assembly& out) {
    auto& info = out.spec.info;
    info[fmt::kPublisherName - 1] = p_.publisherName;
    info[fmt::kPublisherUrl - 1] = p_.publisherUrl;
    info[fmt::kProductName - 1] = p_.productName;
    info[fmt::kProductUrl - 1] = p_.productUrl;
    info[fmt::kProductVersion - 1] = p_.productVersion;
    info[fmt::kReleaseDate - 1] = std::to_string(p_.releaseDate);
    info[fmt::kInfoLine - 1] = p_.infoLine;
    info[fmt::kIconFile - 1] = startupNames_[0];
    info[fmt::kReadmeFile - 1] = startupNames_[1];
    info[fmt::kLicenceFile - 1] = startupNames_[2];
    info[fmt::kSupportLibraryFile - 1] = startupNames_[3];
    info[fmt::kAppFolderPath - 1] = p_.appFolder;
    info[fmt::kAppCommonFolderPath - 1] = p_.appCommonFolder;
    info[fmt::kAppMenuPath - 1] = p_.appMenu;
    info[fmt::kInstallScope - 1] = package::InstallScopeText(p_.target.scope);
    info[fmt::kProductArch - 1] = p_.target.x64 ? fmt::kArchX64 : "";
    if (p_.background) {
        info[fmt::kBackgroundImageFile - 1] = startupNames_[4];
        info[fmt::kBackgroundTopText - 1] = p_.background->topText;
        info[fmt::kBackgroundBottomText - 1] = p_.background->bottomText;
    }
    for (std::size_t i = 0; i < info.size(); ++i)
        if (info[i].find('\f') != std::string::npos)
            d_.Error(p_.productWhere, "product and folder texts cannot hold a form feed");
    for (const auto* folder : {&p_.appFolder, &p_.appCommonFolder, &p_.appMenu})
        if (!folder->empty())
            if (auto why = placeholders_.Check(*folder); !why.empty()) d_.Error(p_.foldersWhere, why);

    out.spec.identityFlags = p_.identityFlags;
    out.spec.identityKeyPath = p_.identityKeyPath;
    out.spec.settings = {static_cast<std::uint8_t>(p_.advancedEnabled),
                         static_cast<std::uint8_t>(p_.gradientBackground),
                         static_cast<std::uint8_t>(p_.background.has_value())};
    if (p_.background && d_.Empty()) {
        package::BackgroundRecord record;
        const auto& b = *p_.background;
        record.topColour = b.topColour;
        record.bottomColour = b.bottomColour;
        record.topShadowColour = b.topShadowColour;
        record.bottomShadowColour = b.bottomShadowColour;
        record.imageTransparent = b.imageTransparent;
        record.topShadowVisible = b.topShadowVisible;
        record.bottomShadowVisible = b.bottomShadowVisible;
        record.topFont = b.topFont;
        record.bottomFont = b.bottomFont;
        out.spec.backgroundRecord = package::EncodeBackgroundRecord(record);
    }
    out.spec.texts = p_.texts;
}

// A package for one user writes nowhere that other users share; the engine
// refuses such a package too, but only once it is run.
void Assembler::CheckUserScope() {
    if (!p_.target.PerUser()) return;
    auto checkPath = [&](const std::string& path, const Where& where) {
        if (path.empty()) return;
        if (const auto machine = package::MachineFolderPlaceholder(path); !machine.empty())
            d_.Error(where,
                     "the folder \"" + path + "\" lies in " + machine +
                         ", which every user shares; a package with package.scope = \"user\" may not write there");
        else if (path[0] != '%')
            d_.Error(where, "the folder \"" + path +
                                "\" is named by its drive; a package with package.scope = \"user\" "
                                "names its folders through the user's own placeholders, such as %LOCALAPPDATA%");
    };
    for (const auto* folder : {&p_.appFolder, &p_.appCommonFolder, &p_.appMenu}) checkPath(*folder, p_.foldersWhere);
    for (const auto& component : p_.components)
        for (const auto& folder : component.folders) checkPath(folder.name, folder.where);
    for (const auto& key : p_.registry)
        if (package::IsMachineRegistryRoot(key.root))
            d_.Error(key.where, "a package with package.scope = \"user\" writes nothing under HKEY_LOCAL_MACHINE");
    if ((p_.identityFlags & fmt::kIdentityViaRegistry) &&
        package::IsMachineRegistryRoot(p_.identityKeyPath.substr(0, p_.identityKeyPath.find('\\'))))
        d_.Error(p_.scopeWhere,
                 "identity.key lies under HKEY_LOCAL_MACHINE, which a package with package.scope = "
                 "\"user\" may not write");
}

Assembly Assembler::Run(const fs::path& uninstaller) {
    Assembly out;
    CheckUserScope();
    // Only a support library fills them in: without one every installation
    // would fail at the first folder below them.
    if (!p_.extraPlaceholders.empty() && !p_.supportLibrary)
        d_.Error(p_.foldersWhere,
                 "the folders name placeholders that a support library fills in, but the project "
                 "has no support library (startup.support_library)");
    CheckViewedText(p_.readme, "startup.readme", true);
    CheckViewedText(p_.licence, "startup.licence", false);
    startupNames_[0] = StartupFile(p_.icon);
    startupNames_[1] = StartupFile(p_.readme);
    startupNames_[2] = StartupFile(p_.licence);
    startupNames_[3] = StartupFile(p_.supportLibrary);
    if (p_.background) startupNames_[4] = StartupFile(p_.background->image);

    for (const auto& component : p_.components) {
        pending_.emplace_back();
        for (const auto& folder : component.folders) {
            pending_.back().emplace_back();
            CollectFolder(folder, folder.name, true, pending_.back().back());
        }
    }
    std::error_code ec;
    if (!fs::is_regular_file(uninstaller, ec)) {
        d_.Error(Where{}, "the uninstaller program \"" + uninstaller.u8string() +
                              "\" is missing; name it with [package] uninstaller or --uninstaller");
    } else {
        std::string error;
        if (auto file = ListInputFile(uninstaller, error)) {
            file->name = "UnHarbex.exe";
            bytesIn_ += package::StoredSize(*file);
            stored_.push_back(std::move(*file));
        } else {
            d_.Error(Where{}, error);
        }
    }
    // The encoders refuse what the checks above should already have caught;
    // whatever slips through is still the project's mistake.
    try {
        Components(out);
        FileTypes(out);
        Options(out);
        Information(out);
        out.spec.registryData = EncodeRegistry(p_.registry);
    } catch (const EHarbex& error) {
        d_.Error(Where{}, error.Message());
    }
    if (unchecked_ > 0)
        d_.Warning(
            Where{},
            std::to_string(unchecked_) + (unchecked_ == 1 ? " reference" : " references") +
                " to files of the package left unchecked until every file and folder of the project can be listed");
    out.spec.spanSize = p_.spanSize;
    out.spec.compressionLevel = p_.level;
    out.fileCount = startup_.size() + stored_.size();
    out.bytesIn = bytesIn_;
    out.spec.startupFiles = std::move(startup_);
    out.spec.storedFiles = std::move(stored_);
    return out;
}

}  // namespace

Assembly AssemblePackage(const Project& project, const fs::path& uninstaller, Diagnostics& diagnostics,
                         const ReadProgress& progress) {
    // The trees' files become plain sources of the folders that mirror them.
    Project expanded = project;
    const std::size_t mistakes = diagnostics.Lines().size();
    ExpandRecursiveSources(expanded, diagnostics);
    Assembler assembler(expanded, diagnostics, progress, diagnostics.Lines().size() > mistakes);
    return assembler.Run(uninstaller);
}

}  // namespace harbex::build
