// Components with their folder trees, registry keys, file types and texts.
#include <fstream>

#include "package/Format.h"
#include "tools/build/DefaultTexts.h"
#include "tools/build/ProjectSections.h"
#include "tools/build/TomlFields.h"
#include "tools/common/Cp1252.h"

namespace harbex::build {
namespace {

namespace fmt = package::format;

// Hands each table of the array to the callback through its own Fields and calls Finish once the
// callback returns, so callbacks read fields and leave Finish to this function. An entry that is
// not a table is reported and skipped, and the rest are still read.
template <class Each>
void ForEachTable(const toml::array& array, const std::string& context, Diagnostics& d, Each each) {
    for (const auto& node : array) {
        if (const toml::table* table = node.as_table()) {
            Fields f(*table, d, context);
            each(f);
            f.Finish();
        } else {
            d.Error(WhereOf(node), context + " holds tables");
        }
    }
}

// An empty text counts as absent. The position of the key travels with the text, so a later
// message about the reference can point into the project file.
std::optional<FileRef> Ref(Fields& f, const std::string& key) {
    auto text = f.Text(key);
    if (!text || text->empty()) return std::nullopt;
    return FileRef{*text, f.At(key)};
}

// Folder shortcuts and urls ask for at most 15 here, while LoadFileTypes allows an icon_index up
// to 255.
std::uint8_t IconIndex(Fields& f) { return static_cast<std::uint8_t>(f.Int("icon_index", 0, 15).value_or(0)); }

// A missing mode and an unknown word both end as 1, the value of "older", but only the unknown
// word is reported. The comparison is exact, so "Always" is refused.
std::uint8_t Mode(Fields& f) {
    auto text = f.Utf8("mode");
    if (!text) return 1;
    if (*text == "always") return 0;
    if (*text == "older") return 1;
    if (*text == "never") return 2;
    if (*text == "never-keep") return 3;
    f.Diag().Error(f.At("mode"), f.Context() + ".mode is \"always\", \"older\", \"never\" or \"never-keep\"");
    return 1;
}

// Fills folder from one table and calls itself through ForEachTable for nested folders, so
// recursion follows the nesting that ParseProject limits before parsing. top picks the naming key:
// a component's own folders use path, folders inside them use name. Errors do not stop the
// reading, so one run can report several.
void LoadFolder(Fields& f, ProjectFolder& folder, bool top, Diagnostics& d) {
    const char* nameKey = top ? "path" : "name";
    folder.where = f.Has(nameKey) ? f.At(nameKey) : f.Self();
    // The missing-key message is tied to Has, so a key that is present but yields no text is not
    // called missing. An empty text is taken as the name without complaint here.
    if (auto name = f.Text(nameKey)) folder.name = *name;
    else if (!f.Has(nameKey)) d.Error(f.Self(), f.Context() + "." + nameKey + " is missing");
    if (top ? f.Has("name") : f.Has("path"))
        d.Error(f.Self(), top ? "a component's folder is named by path" : "a nested folder is named by name");
    if (const toml::array* files = f.Array("files")) {
        for (const auto& node : *files) {
            ProjectFile file;
            // A plain string is the short form: it sets only the source and leaves the other
            // members at the defaults of ProjectFile. The table form below sets mode and both
            // flags itself, even when their keys are absent.
            if (auto text = node.value<std::string>()) {
                file.source = {*text, WhereOf(node)};
            } else if (const toml::table* table = node.as_table()) {
                Fields ff(*table, d, f.Context() + ".files");
                if (auto src = ff.Utf8("source")) file.source = {*src, ff.At("source")};
                else d.Error(ff.Self(), "a file needs a source");
                if (auto name = ff.Text("name")) file.name = *name;
                file.mode = Mode(ff);
                file.permanent = ff.Bool("permanent").value_or(false);
                file.registerFile = ff.Bool("register").value_or(false);
                ff.Finish();
            } else {
                d.Error(WhereOf(node), "a file is a source path or a table");
                continue;
            }
            folder.files.push_back(std::move(file));
        }
    }
    if (const toml::array* shortcuts = f.Array("shortcuts")) {
        ForEachTable(*shortcuts, f.Context() + ".shortcuts", d, [&](Fields& s) {
            ProjectShortcut sc;
            sc.where = s.Self();
            if (auto target = Ref(s, "target")) sc.target = *target;
            else d.Error(s.Self(), "a shortcut needs a target");
            sc.name = s.Text("name").value_or("");
            sc.description = s.Text("description").value_or("");
            sc.arguments = s.Text("arguments").value_or("");
            sc.icon = Ref(s, "icon");
            sc.iconIndex = IconIndex(s);
            folder.shortcuts.push_back(std::move(sc));
        });
    }
    if (const toml::array* urls = f.Array("urls")) {
        ForEachTable(*urls, f.Context() + ".urls", d, [&](Fields& s) {
            ProjectUrl url;
            url.where = s.Self();
            url.url = s.Text("url").value_or("");
            url.name = s.Text("name").value_or("");
            if (url.url.empty() || url.name.empty()) d.Error(s.Self(), "an internet shortcut needs a url and a name");
            url.icon = Ref(s, "icon");
            url.iconIndex = IconIndex(s);
            folder.urls.push_back(std::move(url));
        });
    }
    if (const toml::array* folders = f.Array("folders")) {
        ForEachTable(*folders, f.Context() + ".folders", d, [&](Fields& s) {
            // The child is completed in a local and then moved in, so no reference into
            // folder.folders is held while that vector grows.
            ProjectFolder child;
            LoadFolder(s, child, false, d);
            folder.folders.push_back(std::move(child));
        });
    }
}

std::vector<std::string> SplitKey(const std::string& key) {
    std::vector<std::string> parts;
    std::string part;
    for (char ch : key) {
        if (ch == '\\') {
            parts.push_back(part);
            part.clear();
        } else part += ch;
    }
    parts.push_back(part);
    return parts;
}

std::optional<std::string> HexBytes(const std::string& hex) {
    std::string out, digits;
    for (char ch : hex)
        if (ch != ' ' && ch != ',' && ch != ':') digits += ch;
    if (digits.size() % 2) return std::nullopt;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        int value = 0;
        for (int k = 0; k < 2; ++k) {
            const char c = digits[i + k];
            int nibble = c >= '0' && c <= '9'   ? c - '0'
                         : c >= 'a' && c <= 'f' ? c - 'a' + 10
                         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                : -1;
            if (nibble < 0) return std::nullopt;
            value = value * 16 + nibble;
        }
        out += static_cast<char>(value);
    }
    return out;
}

void LoadValue(Fields& v, RegistryKey& key, Diagnostics& d) {
    RegistryValue value;
    value.where = v.Self();
    value.name = v.Text("name").value_or("");
    if (value.name.empty()) value.name = "(Default)";
    int kinds = 0;
    if (auto text = v.Text("text")) {
        value.kind = RegistryValue::Kind::Text;
        value.text = *text;
        ++kinds;
    }
    if (auto number = v.Int("number", -2147483648LL, 4294967295LL)) {
        value.kind = RegistryValue::Kind::Number;
        value.number = static_cast<std::uint32_t>(*number);
        ++kinds;
    }
    if (auto hex = v.Utf8("binary")) {
        value.kind = RegistryValue::Kind::Binary;
        if (auto bytes = HexBytes(*hex)) value.binary = *bytes;
        else d.Error(v.At("binary"), "registry binary data is written as hexadecimal digit pairs");
        ++kinds;
    }
    if (v.Bool("record_only").value_or(false)) {
        value.kind = RegistryValue::Kind::RecordOnly;
        ++kinds;
    }
    if (kinds != 1)
        d.Error(value.where, "a registry value has exactly one of text, number, binary or record_only = true");
    if (value.name.find('\0') != std::string::npos || value.text.find('\0') != std::string::npos)
        d.Error(value.where, "registry names and texts cannot hold a zero character");
    key.values.push_back(std::move(value));
}

}  // namespace

void LoadComponents(const toml::array& components, Project& project, Diagnostics& d) {
    ForEachTable(components, "components", d, [&](Fields& f) {
        ProjectComponent c;
        c.where = f.Self();
        c.name = f.Text("name").value_or("");
        if (!f.Has("name")) d.Error(c.where, "a component needs a name");
        c.description = f.Text("description").value_or("");
        c.selected = f.Bool("selected").value_or(true);
        c.selectable = f.Bool("selectable").value_or(true);
        if (const toml::array* depends = f.Array("depends")) {
            for (const auto& node : *depends) {
                auto name = node.value<std::string>();
                if (!name) {
                    d.Error(WhereOf(node), "components.depends holds component names");
                    continue;
                }
                if (auto cp = PackageText(*name, WhereOf(node), d, "components.depends"))
                    c.depends.emplace_back(*cp, WhereOf(node));
            }
        }
        if (const toml::array* folders = f.Array("folders")) {
            ForEachTable(*folders, "components.folders", d, [&](Fields& s) {
                ProjectFolder folder;
                LoadFolder(s, folder, true, d);
                c.folders.push_back(std::move(folder));
            });
        }
        project.components.push_back(std::move(c));
    });
}

void LoadRegistry(const toml::array& keys, Project& project, Diagnostics& d) {
    ForEachTable(keys, "registry", d, [&](Fields& f) {
        RegistryKey key;
        key.where = f.Self();
        auto parts = SplitKey(f.Text("key").value_or(""));
        // root refers to the first element of parts, so the long name replaces the short one in
        // place. "HKLM\Software\Demo" ends as root "HKEY_LOCAL_MACHINE" and path "Software",
        // "Demo". The comparison is case-sensitive, and a missing key arrives as an empty root
        // that the test below reports.
        std::string& root = parts.front();
        if (root == "HKCU") root = "HKEY_CURRENT_USER";
        if (root == "HKLM") root = "HKEY_LOCAL_MACHINE";
        if (root != "HKEY_CURRENT_USER" && root != "HKEY_LOCAL_MACHINE") {
            d.Error(f.At("key"), "a registry key starts with HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE");
        }
        key.root = root;
        key.path.assign(parts.begin() + 1, parts.end());
        for (const auto& part : key.path)
            if (part.empty()) d.Error(f.At("key"), "a registry key path has an empty part");
        key.wholeKey = f.Bool("remove_whole_key").value_or(false);
        // "HKLM" alone has an empty path, which is accepted for holding values but not together
        // with remove_whole_key.
        if (key.wholeKey && key.path.empty())
            d.Error(f.At("remove_whole_key"), "a whole root cannot be left for the uninstaller to remove");
        if (const toml::array* values = f.Array("values"))
            ForEachTable(*values, "registry.values", d, [&](Fields& v) { LoadValue(v, key, d); });
        project.registry.push_back(std::move(key));
    });
}

void LoadFileTypes(const toml::array& types, Project& project, Diagnostics& d) {
    ForEachTable(types, "file_types", d, [&](Fields& f) {
        ProjectFileType t;
        t.where = f.Self();
        t.registerType = f.Bool("register").value_or(true);
        t.description = f.Text("description").value_or("");
        t.extension = f.Text("extension").value_or("");
        // The size test comes first, so extension[0] is read only when there is one. ".abc"
        // passes; ".", "abc" and ".a b" are refused.
        if (t.extension.size() < 2 || t.extension[0] != '.' || t.extension.find_first_of("\\/ ") != std::string::npos)
            d.Error(f.At("extension"), "a file type's extension is a dot and a name, such as \".abc\"");
        t.icon = Ref(f, "icon");
        t.iconIndex = static_cast<std::uint8_t>(f.Int("icon_index", 0, 255).value_or(0));
        if (const toml::array* actions = f.Array("actions")) {
            ForEachTable(*actions, "file_types.actions", d, [&](Fields& a) {
                ProjectAction action;
                action.where = a.Self();
                action.verb = a.Text("verb").value_or("");
                if (action.verb.empty() || action.verb.find_first_of("\\") != std::string::npos)
                    d.Error(action.where, "an action needs a verb such as \"open\" (no backslash)");
                action.program = Ref(a, "program");
                action.arguments = a.Text("arguments").value_or("");
                t.actions.push_back(std::move(action));
            });
        }
        if (t.actions.size() > 255) d.Error(t.where, "a file type has at most 255 actions");
        for (const std::string* text : {&t.description, &t.extension})
            if (text->find('\f') != std::string::npos) d.Error(t.where, "file type texts cannot hold a form feed");
        project.fileTypes.push_back(std::move(t));
    });
}

void LoadTexts(const toml::table& texts, Project& project, Diagnostics& d) {
    Fields f(texts, d, "texts");
    if (auto file = f.Utf8("file")) {
        const auto path = project.baseDir / std::filesystem::u8path(*file);
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            d.Error(f.At("file"), "cannot read the text table \"" + *file + "\"");
        } else {
            std::vector<std::string> lines;
            std::string line;
            while (std::getline(in, line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                lines.push_back(line);
            }
            // Texts added after the first kTextCountShort keep their defaults
            // where an older table file ends.
            if (lines.size() < static_cast<std::size_t>(kTextCountShort) ||
                lines.size() > static_cast<std::size_t>(kTextCount)) {
                d.Error(f.At("file"), "the text table \"" + *file + "\" must hold " + std::to_string(kTextCountShort) +
                                          " to " + std::to_string(kTextCount) + " lines, not " +
                                          std::to_string(lines.size()));
            }
            for (std::size_t n = 0; n < lines.size() && n < project.texts.size(); ++n) {
                const Where where{static_cast<std::uint32_t>(n + 1), 1};
                auto cp = tools::Utf8ToCp1252(lines[n]);
                if (!cp) {
                    d.ErrorIn(path.string(), where, "the text holds a character that Windows-1252 cannot spell");
                    continue;
                }
                project.texts[n] = *cp;
                if (auto why = CheckText(static_cast<int>(n), *cp); !why.empty()) d.ErrorIn(path.string(), where, why);
            }
        }
    }
    for (const auto& [key, node] : texts) {
        const std::string name(key.str());
        if (name == "file") continue;
        int n = -1;
        if (!name.empty() && name.size() <= 2 && name.find_first_not_of("0123456789") == std::string::npos)
            n = std::stoi(name);
        if (n < 0 || n >= kTextCount) {
            d.Error(WhereOf(node),
                    "texts are numbered 0 to " + std::to_string(kTextCount - 1) + ", not \"" + name + "\"");
            f.Utf8(name);
            continue;
        }
        auto text = f.Text(name);
        if (!text) continue;
        project.texts[n] = *text;
        project.textWhere[n] = f.At(name);
        if (auto why = CheckText(n, *text); !why.empty()) d.Error(f.At(name), why);
    }
    if (auto why = CheckErrorPromptPair(project.texts[66], project.texts[67]); !why.empty())
        d.Error(project.textWhere[67].line ? project.textWhere[67] : project.textWhere[66], why);
    f.Finish();
}

}  // namespace harbex::build
