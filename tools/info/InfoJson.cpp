/*
 * Builds one JSON document from an Inspection, keeping the keys in the order in which they are
 * assigned. PackageJson fills the top level section by section and leaves the nested parts to
 * helpers: Folder calls itself for subfolders and Entries for their content, and Registry lists
 * the registry data. Package text passes through Cp1252ToUtf8 on its way in, because the JSON
 * library refuses to dump strings that are not valid UTF-8. The helpers keep no state, so a
 * section can be changed without regard to the others.
 */
#include "tools/info/InfoJson.h"

#include "package/FolderContent.h"
#include "package/Format.h"
#include "tools/common/Cp1252.h"
#include "tools/info/RegistryListing.h"

namespace harbex::info {
namespace {

using json = nlohmann::ordered_json;
namespace fmt = package::format;
using tools::Cp1252ToUtf8;

// The marker for "no file" becomes null, so that a consumer need not know its number or take it
// for a real index.
json IndexOrNull(std::uint16_t index) { return index == package::kNoFileIndex ? json(nullptr) : json(index); }

// A braced list of pairs that each start with a string becomes a JSON object, not an array; the
// builders below rely on this as well.
json Font(const FontRecord& font) {
    return {{"name", Cp1252ToUtf8(font.name)}, {"colour", font.colour}, {"size", font.size}, {"style", font.style}};
}

// Keeps the order of the decoded entries. The "kind" value tells a consumer which other keys to
// expect. An entry that matches no branch is left out silently, so a new alternative needs a
// branch here.
json Entries(const std::string& content) {
    json list = json::array();
    for (const auto& entry : package::DecodeFolderContent(content).entries) {
        if (auto* f = std::get_if<package::ContentFile>(&entry)) {
            list.push_back({{"kind", "file"},
                            {"file_index", f->fileIndex},
                            {"mode", f->mode},
                            {"permanent", f->permanent},
                            {"register", f->registerFile}});
        } else if (auto* s = std::get_if<package::ContentShortcut>(&entry)) {
            // The icon index is cut down to the bits under kIconIndexMask; other bits set in the
            // stored number do not show in the output.
            list.push_back({{"kind", "shortcut"},
                            {"target_index", s->targetIndex},
                            {"name", Cp1252ToUtf8(s->name)},
                            {"description", Cp1252ToUtf8(s->description)},
                            {"arguments", Cp1252ToUtf8(s->arguments)},
                            {"icon_index", s->iconIndex & fmt::kIconIndexMask},
                            {"icon_file_index", IndexOrNull(s->iconFileIndex)}});
        } else if (auto* u = std::get_if<package::ContentInternetShortcut>(&entry)) {
            list.push_back({{"kind", "url"},
                            {"url", Cp1252ToUtf8(u->url)},
                            {"name", Cp1252ToUtf8(u->name)},
                            {"icon_index", u->iconIndex & fmt::kIconIndexMask},
                            {"icon_file_index", IndexOrNull(u->iconFileIndex)}});
        }
    }
    return list;
}

// Recurses once for each level of nesting. The name printed is the child's own StoredName; the key
// it is filed under in Subfolders is not shown.
json Folder(const package::TComponentFolder& folder) {
    json subfolders = json::array();
    for (const auto& [text, child] : folder.Subfolders) subfolders.push_back(Folder(*child));
    return {{"stored_name", Cp1252ToUtf8(folder.StoredName)},
            {"content", Entries(folder.Content)},
            {"subfolders", subfolders}};
}

// A date goes out as a number, or as null when it is empty, too long or holds anything but digits.
// Nine digits at most keep stoi in range: 999999999 fits a 32-bit int, while ten digits might not
// and would throw. "20240131" gives 20240131, and leading zeros are lost.
json ReleaseDate(const std::string& text) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return nullptr;
    return std::stoi(text);
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The bytes must be unsigned here: a negative char would shift to a negative index into
    // digits. The byte 0xA5 gives "a5".
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// One item per listed entry, in order. Record and WholeKey have no value to show and carry null,
// so that the "data" key is there for all five types. The switch has no default: a type added
// later would give an item without "type" and "data" until it gets a case.
json Registry(const std::string& data) {
    json list = json::array();
    for (const RegistryEntry& e : ListRegistry(data).entries) {
        // A missing name becomes null, which keeps it apart from a name that is present but empty.
        json item = {{"key", Cp1252ToUtf8(e.key)}, {"name", e.name ? json(Cp1252ToUtf8(*e.name)) : json(nullptr)}};
        switch (e.type) {
            case RegistryEntry::Type::Text:
                item["type"] = "sz";
                item["data"] = Cp1252ToUtf8(e.text);
                break;
            case RegistryEntry::Type::Number:
                item["type"] = "dword";
                item["data"] = e.number;
                break;
            case RegistryEntry::Type::Binary:
                item["type"] = "binary";
                // For this type the text field holds raw bytes, so they are written as hex digits
                // and not converted as characters.
                item["data"] = Hex(e.text);
                break;
            case RegistryEntry::Type::Record:
                item["type"] = "record";
                item["data"] = nullptr;
                break;
            case RegistryEntry::Type::WholeKey:
                item["type"] = "key";
                item["data"] = nullptr;
                break;
        }
        list.push_back(std::move(item));
    }
    return list;
}

}  // namespace

json PackageJson(const Inspection& in) {
    // Starts as null and turns into an object at the first assignment by key.
    json doc;
    doc["data_offset"] = in.dataOffset;
    doc["span_size"] = in.spanSize;
    // Without a launcher record the key is left out altogether, unlike "background" below, which
    // is then null.
    if (in.launcher) {
        const bool deflated = in.launcher->layout == package::launcher::kLayoutDeflated;
        json launcher{{"engine_offset", in.launcher->engineOffset},
                      {"engine_stored_size", in.launcher->engineSize},
                      {"engine_storage", deflated ? "deflated" : "as built"},
                      {"engine_size", in.launcher->inflatedSize}};
        // The checksum is given only for a deflated engine; a consumer must expect the key to be
        // missing otherwise.
        if (deflated) launcher["engine_crc32"] = in.launcher->engineCrc;
        doc["launcher"] = launcher;
    }
    json texts = json::array();
    for (const auto& text : in.texts.Lines()) texts.push_back(Cp1252ToUtf8(text));
    doc["texts"] = texts;

    // The position is the field number less one: field 1 is "publisher_name", field 6
    // "release_date". The order must follow the format's numbering, and there are 17 names, so a
    // larger kInfoFieldCount would make the loop below read past the end.
    static const char* const kInfoNames[] = {"publisher_name",
                                             "publisher_url",
                                             "product_name",
                                             "product_url",
                                             "product_version",
                                             "release_date",
                                             "info_line",
                                             "icon_file",
                                             "readme_file",
                                             "licence_file",
                                             "support_library_file",
                                             "app_folder_path",
                                             "app_common_folder_path",
                                             "app_menu_path",
                                             "background_image_file",
                                             "background_top_text",
                                             "background_bottom_text"};
    json info;
    for (int n = 1; n <= fmt::kInfoFieldCount; ++n) {
        const std::string field = in.info.Field(n);
        // The json(...) around the text gives both branches the same type, since ReleaseDate may
        // return a number or null.
        info[kInfoNames[n - 1]] = n == fmt::kReleaseDate ? ReleaseDate(field) : json(Cp1252ToUtf8(field));
    }
    // An empty field stands for the default, which is spelled out here, so a consumer sees
    // "machine" or "x86" and not an empty string.
    const std::string scope = in.info.Field(fmt::kInstallScope), arch = in.info.Field(fmt::kProductArch);
    info["install_scope"] = scope.empty() ? "machine" : Cp1252ToUtf8(scope);
    info["product_arch"] = arch.empty() ? "x86" : Cp1252ToUtf8(arch);
    info["identity_flags"] = in.info.IdentityFlags();
    doc["info"] = info;
    doc["identity_key_path"] = Cp1252ToUtf8(in.identityKeyPath);
    doc["settings"] = {{"advanced_enabled", in.settings.advancedEnabled},
                       {"gradient_background", in.settings.gradientBackground},
                       {"background_window_enabled", in.settings.backgroundWindowEnabled}};
    if (in.background) {
        const auto& b = *in.background;
        doc["background"] = {{"top_colour", b.topColour},
                             {"bottom_colour", b.bottomColour},
                             {"top_shadow_colour", b.topShadowColour},
                             {"bottom_shadow_colour", b.bottomShadowColour},
                             {"image_transparent", b.imageTransparent},
                             {"top_shadow_visible", b.topShadowVisible},
                             {"bottom_shadow_visible", b.bottomShadowVisible},
                             {"top_font", Font(b.topFont)},
                             {"bottom_font", Font(b.bottomFont)}};
    } else {
        doc["background"] = nullptr;
    }
    json startup = json::array();
    // Reports the length of the content, not the content itself.
    for (const auto& f : in.startupFiles)
        startup.push_back({{"index", f.index}, {"name", Cp1252ToUtf8(f.name)}, {"size", f.content.size()}});
    doc["startup_files"] = startup;

    json components = json::array();
    for (const auto& c : in.components) {
        json deps = json::array();
        for (auto d : c.Dependencies) deps.push_back(d);
        json folders = json::array();
        // The root folder does not appear as a folder of its own: its content becomes
        // "root_content" and its children become "folders". A component without one keeps this
        // string empty and gets an empty folder list.
        std::string rootContent;
        if (c.RootFolder) {
            rootContent = c.RootFolder->Content;
            for (const auto& [text, child] : c.RootFolder->Subfolders) folders.push_back(Folder(*child));
        }
        components.push_back({{"name", Cp1252ToUtf8(c.Name)},
                              {"description", Cp1252ToUtf8(c.Description)},
                              {"selected", c.Selected},
                              {"selectable", c.Selectable},
                              {"dependencies", deps},
                              {"root_content", Entries(rootContent)},
                              {"folders", folders}});
    }
    doc["components"] = components;

    json files = json::array();
    const auto& t = in.files;
    // The table is a set of parallel arrays: the same i must be used in all of them, and each
    // needs at least Count() elements. Dates, versions and checksums go out as the stored numbers,
    // undecoded.
    for (std::size_t i = 0; i < t.Count(); ++i)
        files.push_back({{"index", i},
                         {"name", Cp1252ToUtf8(t.Names[i])},
                         {"stored_offset", t.StoredOffset[i]},
                         {"dos_datetime", t.DosDateTime[i]},
                         {"version_ls", t.VersionLs[i]},
                         {"version_ms", t.VersionMs[i]},
                         {"size", t.Size[i]},
                         {"crc32", t.Crc32[i]}});
    doc["files"] = files;
    doc["registry"] = Registry(in.registryData);

    json types = json::array();
    for (const auto& ft : in.fileTypes) {
        json actions = json::array();
        // The verb printed is the action's own; the key it is filed under is not used.
        for (const auto& [verb, a] : ft.Actions)
            actions.push_back({{"verb", Cp1252ToUtf8(a->Verb)},
                               {"program_file_index", IndexOrNull(a->ProgramFileIndex)},
                               {"arguments", Cp1252ToUtf8(a->Arguments)}});
        // The icon index is written whole here, without the mask that Entries applies to
        // shortcuts.
        types.push_back({{"register", ft.Register},
                         {"description", Cp1252ToUtf8(ft.Description)},
                         {"extension", Cp1252ToUtf8(ft.Extension)},
                         {"icon_file_index", IndexOrNull(ft.IconFileIndex)},
                         {"icon_index", ft.IconIndex},
                         {"actions", actions}});
    }
    doc["file_types"] = types;

    // The flag decides whether the program fields mean anything. Without it the file is null and
    // the parameters are an empty string, whatever the record holds in them.
    const bool runs = in.finish.flags & fmt::kFinishRunProgram;
    doc["finish"] = {{"flags", in.finish.flags},
                     {"run_program_file", runs ? json(in.finish.runProgramFile) : json(nullptr)},
                     {"run_program_parameters", runs ? Cp1252ToUtf8(in.finish.runProgramParameters) : ""}};
    doc["uninstall"] = {{"main_program_file", in.uninstall.mainProgramFile},
                        {"main_program_parameters", Cp1252ToUtf8(in.uninstall.mainProgramParameters)},
                        {"uninstall_shortcut", in.uninstall.uninstallShortcut}};
    json refusal = json::array();
    for (const auto& line : in.update.refusalLines) refusal.push_back(Cp1252ToUtf8(line));
    // "rollback" comes from a method of the update record and is given beside the raw flags, so
    // that a consumer need not work it out.
    doc["update"] = {{"flags", in.update.flags},
                     {"minimum_release", in.update.minimumRelease},
                     {"rollback", in.update.Rollback()},
                     {"refusal_lines", refusal}};
    return doc;
}

}  // namespace harbex::info
