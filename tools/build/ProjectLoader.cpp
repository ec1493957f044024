/*
 * Turns the TOML text of a project into a Project, one section after another. LoadProject reads
 * the file and hands its text to ParseProject, which checks the nesting depth, parses, passes
 * tables to their loaders through Section and passes arrays to the readers of ProjectSections.h.
 * An unreadable file, too deep nesting or a syntax error ends the work early; other mistakes go to
 * the Diagnostics and loading continues, so one run can report several. Keys that are absent leave
 * the defaults of the Project in place. The order matters near the end, where a default folder is
 * derived from the scope and product name already loaded.
 */
#include "tools/build/ProjectLoader.h"

#include <fstream>
#include <sstream>

#include "common/AnsiCase.h"
#include "package/Format.h"
#include "tools/build/AccessKeys.h"
#include "tools/build/DefaultTexts.h"
#include "tools/build/ProjectSections.h"
#include "tools/build/TomlDepth.h"
#include "tools/build/TomlFields.h"

namespace harbex::build {
namespace {

namespace fmt = package::format;

// No value means the key gave nothing to use, and the target then keeps the default it was
// constructed with.
void Set(std::string& target, std::optional<std::string> value) {
    if (value) target = std::move(*value);
}

void Set(bool& target, std::optional<bool> value) {
    if (value) target = *value;
}

// Three outcomes: true sets the bit, false clears it, and an absent key leaves it as it was. Other
// bits survive either way: flags 0x81 with bit 0x01 and false become 0x80.
void SetBit(std::uint8_t& flags, std::uint8_t bit, std::optional<bool> value) {
    if (!value) return;
    flags = *value ? (flags | bit) : (flags & ~bit);
}

// An empty string counts as an absent key, so icon = "" means no icon. The text stays UTF-8
// because it names a file on the building machine, whereas RefField takes package text because it
// names an installed file.
std::optional<SourcePath> PathField(Fields& f, const std::string& key) {
    auto text = f.Utf8(key);
    if (!text || text->empty()) return std::nullopt;
    return SourcePath{*text, f.At(key)};
}

std::optional<FileRef> RefField(Fields& f, const std::string& key) {
    auto text = f.Text(key);
    if (!text || text->empty()) return std::nullopt;
    return FileRef{*text, f.At(key)};
}

// "machine" and "x86" pass without an assignment, since they leave the target as it was
// constructed. Any other unknown word is reported and also changes nothing.
void LoadPackage(Fields& f, Project& p, Diagnostics& d) {
    if (auto scope = f.Text("scope")) {
        p.scopeWhere = f.At("scope");
        if (*scope == "user") p.target.scope = package::InstallScope::User;
        else if (*scope == "choice") p.target.scope = package::InstallScope::Choice;
        else if (*scope != "machine") d.Error(f.At("scope"), "package.scope is \"machine\", \"user\" or \"choice\"");
    }
    if (auto arch = f.Text("arch")) {
        if (*arch == "x64") p.target.x64 = true;
        else if (*arch != "x86") d.Error(f.At("arch"), "package.arch is \"x86\" or \"x64\"");
    }
    // The upper bound is the largest 32-bit signed number, so a value within the range survives
    // the cast.
    if (auto span = f.Int("span_size", 0, 0x7FFFFFFF)) p.spanSize = static_cast<std::int32_t>(*span);
    if (auto level = f.Int("level", 0, 9)) p.level = static_cast<int>(*level);
    // LoadUpdate puts its own bits into the same updateFlags. Both go through SetBit, so neither
    // section wipes what the other has set.
    SetBit(p.updateFlags, fmt::kUpdateRollback, f.Bool("rollback"));
    p.uninstaller = PathField(f, "uninstaller");
    f.Finish();
}

void LoadProduct(Fields& f, Project& p, Diagnostics& d) {
    p.productWhere = f.Self();
    Set(p.publisherName, f.Text("publisher"));
    Set(p.publisherUrl, f.Text("publisher_url"));
    Set(p.productName, f.Text("name"));
    Set(p.productUrl, f.Text("url"));
    Set(p.productVersion, f.Text("version"));
    Set(p.infoLine, f.Text("info_line"));
    // A missing key has no place of its own in the text, so these two errors point at the table
    // instead.
    if (!f.Has("name")) d.Error(f.Self(), "product.name is missing");
    if (!f.Has("release_date")) d.Error(f.Self(), "product.release_date is missing");
    if (auto date = f.Date("release_date")) {
        // Dates count days from 30 December 1899, which makes 1 January 1900 day 2 and earlier
        // dates negative. A negative date is still stored, but the error already makes the project
        // unusable.
        if (*date < 0) d.Error(f.At("release_date"), "product.release_date must be after 30 December 1899");
        p.releaseDate = *date;
    }
    f.Finish();
}

void LoadStartup(Fields& f, Project& p) {
    p.icon = PathField(f, "icon");
    p.readme = PathField(f, "readme");
    p.licence = PathField(f, "licence");
    p.supportLibrary = PathField(f, "support_library");
    f.Finish();
}

void LoadFolders(Fields& f, Project& p, Diagnostics& d) {
    p.foldersWhere = f.Self();
    Set(p.appFolder, f.Text("app"));
    Set(p.appCommonFolder, f.Text("app_common"));
    Set(p.appMenu, f.Text("app_menu"));
    if (const toml::array* extra = f.Array("placeholders")) {
        for (const auto& node : *extra) {
            auto text = node.value<std::string>();
            // The length test comes before front() and back(), which must not be called on an
            // empty string. The search from position 1 must meet the closing percent sign first:
            // "%DATA%" finds it at 5, the last position, while "%A%B%" finds one at 2 instead of 4
            // and is refused. "%%" fails on length.
            if (!text || text->size() < 3 || text->front() != '%' || text->back() != '%' ||
                text->find('%', 1) != text->size() - 1) {
                d.Error(WhereOf(node), "folders.placeholders holds names such as \"%DATA%\"");
                continue;
            }
            // Paths are matched against it in the package's code page.
            if (auto cp = PackageText(*text, WhereOf(node), d, "folders.placeholders"))
                p.extraPlaceholders.push_back(*cp);
        }
    }
    f.Finish();
}

void LoadIdentity(Fields& f, Project& p, Diagnostics& d) {
    SetBit(p.identityFlags, fmt::kIdentityAskName, f.Bool("ask_name"));
    SetBit(p.identityFlags, fmt::kIdentityAskCompany, f.Bool("ask_company"));
    SetBit(p.identityFlags, fmt::kIdentityViaLibrary, f.Bool("via_library"));
    SetBit(p.identityFlags, fmt::kIdentityViaRegistry, f.Bool("via_registry"));
    Set(p.identityKeyPath, f.Text("key"));
    // This runs after the flags and the key are both read, because each check needs the two
    // together: the flag demands a key below a known root, and a key without the flag is an error.
    if (p.identityFlags & fmt::kIdentityViaRegistry) {
        // The engine names the root in any case, as Windows does.
        const std::string key = AnsiUpperCase(p.identityKeyPath);
        // rfind with position 0 tests only the start of the string. The backslash belongs to the
        // prefix, so a bare root name is refused, and so is an empty key.
        if (key.rfind("HKEY_CURRENT_USER\\", 0) != 0 && key.rfind("HKEY_LOCAL_MACHINE\\", 0) != 0)
            d.Error(f.At("key"), "identity.key must start with HKEY_CURRENT_USER\\ or HKEY_LOCAL_MACHINE\\");
    }
    if (!p.identityKeyPath.empty() && !(p.identityFlags & fmt::kIdentityViaRegistry))
        d.Error(f.At("key"), "identity.key is used only with identity.via_registry = true");
    f.Finish();
}

// Starts from a copy of the defaults, so a table may name just the fields it changes. A font comes
// back even after an error, which is why the callers dereference the result without a test.
std::optional<FontRecord> LoadFont(Fields& f, const FontRecord& defaults, Diagnostics& d) {
    FontRecord font = defaults;
    Set(font.name, f.Text("name"));
    if (font.name.size() > fmt::kFontNameMax) d.Error(f.At("name"), f.Context() + ".name is longer than 31 characters");
    if (auto colour = f.Colour("colour")) font.colour = *colour;
    if (auto size = f.Int("size", 1, 255)) font.size = static_cast<std::uint8_t>(*size);
    if (const toml::array* style = f.Array("style")) {
        // A style array replaces the default style instead of adding to it. With a default of 3,
        // an empty array gives 0, and "bold" with "underline" gives 1 | 4 = 5.
        font.style = 0;
        for (const auto& node : *style) {
            // An entry that is no string becomes an empty word and so ends in the error branch
            // below.
            const std::string word = node.value_or(std::string());
            if (word == "bold") font.style |= 1;
            else if (word == "italic") font.style |= 2;
            else if (word == "underline") font.style |= 4;
            else if (word == "strikeout") font.style |= 8;
            else
                d.Error(WhereOf(node), f.Context() + ".style takes \"bold\", \"italic\", \"underline\", \"strikeout\"");
        }
    }
    f.Finish();
    return font;
}

void LoadBackground(Fields& f, Project& p, Diagnostics& d) {
    // Writing the table is enough to turn the background on, as a missing "enabled" counts as
    // true. With false, p.background stays empty, which is how the model says that the window is
    // off.
    if (f.Bool("enabled").value_or(true) == false) {
        f.Finish();
        return;
    }
    ProjectBackground b;
    if (auto c = f.Colour("top_colour")) b.topColour = *c;
    if (auto c = f.Colour("bottom_colour")) b.bottomColour = *c;
    if (auto c = f.Colour("top_shadow_colour")) b.topShadowColour = *c;
    if (auto c = f.Colour("bottom_shadow_colour")) b.bottomShadowColour = *c;
    Set(b.imageTransparent, f.Bool("image_transparent"));
    Set(b.topShadowVisible, f.Bool("top_shadow"));
    Set(b.bottomShadowVisible, f.Bool("bottom_shadow"));
    Set(b.topText, f.Text("top_text"));
    Set(b.bottomText, f.Text("bottom_text"));
    b.image = PathField(f, "image");
    if (const toml::table* font = f.Table("top_font")) {
        Fields ff(*font, d, "background.top_font");
        // The font is both the source of the defaults and the target. This works because LoadFont
        // copies its defaults before it reads any key.
        b.topFont = *LoadFont(ff, b.topFont, d);
    }
    if (const toml::table* font = f.Table("bottom_font")) {
        Fields ff(*font, d, "background.bottom_font");
        b.bottomFont = *LoadFont(ff, b.bottomFont, d);
    }
    p.background = std::move(b);
    f.Finish();
}

void LoadFinish(Fields& f, Project& p) {
    SetBit(p.finishFlags, fmt::kFinishRestart, f.Bool("restart"));
    SetBit(p.finishFlags, fmt::kFinishOpenMenu, f.Bool("open_menu_folder"));
    SetBit(p.finishFlags, fmt::kFinishWait, f.Bool("wait"));
    p.runProgram = RefField(f, "run_program");
    Set(p.runParameters, f.Text("run_parameters"));
    // No key sets this bit directly: it follows from a program being named. An empty run_program
    // leaves it as it was.
    if (p.runProgram) p.finishFlags |= fmt::kFinishRunProgram;
    f.Finish();
}

void LoadUninstall(Fields& f, Project& p) {
    p.mainProgram = RefField(f, "main_program");
    Set(p.mainParameters, f.Text("main_parameters"));
    Set(p.uninstallShortcut, f.Bool("shortcut"));
    f.Finish();
}

void LoadUpdate(Fields& f, Project& p, Diagnostics& d) {
    SetBit(p.updateFlags, fmt::kUpdateRemoveObsolete, f.Bool("remove_obsolete"));
    SetBit(p.updateFlags, fmt::kUpdateOnly, f.Bool("update_only"));
    if (auto date = f.Date("minimum_release")) {
        // The date is stored in 16 bits, and the check keeps the cast from wrapping: day 65536
        // would otherwise turn into 0, the model's default.
        if (*date < 0 || *date > 0xFFFF)
            d.Error(f.At("minimum_release"), "update.minimum_release must lie between 1899-12-30 and 2079-06-06");
        else p.minimumRelease = static_cast<std::uint16_t>(*date);
    }
    if (const toml::array* lines = f.Array("refusal_lines")) {
        for (const auto& node : *lines) {
            auto text = node.value<std::string>();
            if (!text) {
                d.Error(WhereOf(node), "update.refusal_lines holds texts");
                continue;
            }
            if (auto cp = PackageText(*text, WhereOf(node), d, "update.refusal_lines")) p.refusalLines.push_back(*cp);
        }
        if (p.refusalLines.size() > 3) d.Error(f.At("refusal_lines"), "update.refusal_lines holds at most 3 lines");
    }
    if (!p.refusalLines.empty() && !(p.updateFlags & fmt::kUpdateOnly))
        d.Error(f.At("refusal_lines"), "update.refusal_lines is shown only with update.update_only = true");
    // Pads the list with empty lines to three entries, or cuts it after the error above. It has to
    // follow both checks, since padding would make an empty list look filled and cutting would
    // hide a fourth line. Without an [update] table this is not reached and the list stays empty.
    p.refusalLines.resize(3);
    f.Finish();
}

// A missing table skips its loader altogether, so a section that must exist has to be asked for
// separately, as ParseProject does for "product".
template <class Loader>
void Section(Fields& root, const std::string& key, Diagnostics& d, Loader load) {
    if (const toml::table* table = root.Table(key)) {
        Fields f(*table, d, key);
        load(f);
    }
}

}  // namespace

Project ParseProject(const std::string& text, const std::filesystem::path& file, Diagnostics& d) {
    Project p;
    p.file = file;
    p.baseDir = file.parent_path();
    p.texts = DefaultTexts();
    p.textWhere.assign(p.texts.size(), Where{});

    // The raw text is measured first, so nesting beyond the limit never reaches the parser. The
    // early return leaves parsed false, as a syntax error does.
    if (auto deep = FirstTooDeep(text)) {
        d.Error(*deep, "the project nests tables, arrays or dotted keys deeper than " + std::to_string(kMaxTomlDepth) +
                           " levels");
        return p;
    }
    // Declared outside the try block because the Fields below and the pointers they return refer
    // into this table until the function ends.
    toml::table root;
    try {
        root = toml::parse(text, file.string());
    } catch (const toml::parse_error& error) {
        std::string message(error.description());
        // Mostly a Windows path in a double-quoted string.
        if (message.find("escape sequence") != std::string::npos)
            message +=
                " (a backslash in a double-quoted string starts an escape: write it twice, \"C:\\\\Tools\", or "
                "use a single-quoted string, 'C:\\Tools', which takes backslashes as they are)";
        d.Error(Where{error.source().begin.line, error.source().begin.column}, message);
        return p;
    }

    // From here on the text is known to be TOML, and mistakes no longer stop the loading.
    p.parsed = true;
    Fields f(root, d, "project");
    Section(f, "package", d, [&](Fields& s) { LoadPackage(s, p, d); });
    if (!f.Has("product")) d.Error(Where{1, 1}, "the [product] table is missing");
    Section(f, "product", d, [&](Fields& s) { LoadProduct(s, p, d); });
    Section(f, "startup", d, [&](Fields& s) { LoadStartup(s, p); });
    Section(f, "folders", d, [&](Fields& s) { LoadFolders(s, p, d); });
    Section(f, "identity", d, [&](Fields& s) { LoadIdentity(s, p, d); });
    Section(f, "wizard", d, [&](Fields& s) {
        Set(p.advancedEnabled, s.Bool("advanced"));
        Set(p.gradientBackground, s.Bool("gradient"));
        s.Finish();
    });
    Section(f, "background", d, [&](Fields& s) { LoadBackground(s, p, d); });
    if (const toml::array* a = f.Array("components")) LoadComponents(*a, p, d);
    if (const toml::array* a = f.Array("registry")) LoadRegistry(*a, p, d);
    if (const toml::array* a = f.Array("file_types")) LoadFileTypes(*a, p, d);
    Section(f, "finish", d, [&](Fields& s) { LoadFinish(s, p); });
    Section(f, "uninstall", d, [&](Fields& s) { LoadUninstall(s, p); });
    Section(f, "update", d, [&](Fields& s) { LoadUpdate(s, p, d); });
    // Works on the defaults put in place at the start, so it has to come after DefaultTexts and
    // before the access keys are checked.
    if (const toml::table* texts = f.Table("texts")) LoadTexts(*texts, p, d);
    // A program of one user's own lives in that user's profile unless the
    // project says otherwise.
    if (p.target.PerUser() && p.appFolder.empty() && !p.productName.empty())
        p.appFolder = "%LOCALAPPDATA%\\Programs\\" + p.productName;
    WarnOfAccessKeyClashes(p, d);
    f.Finish();
    return p;
}

Project LoadProject(const std::filesystem::path& file, Diagnostics& d) {
    // Binary mode passes the bytes on as they are, without the line end translation of Windows
    // text mode.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        d.Error(Where{}, "cannot read the project file");
        Project p;
        p.file = file;
        return p;
    }
    std::ostringstream text;
    // An empty file gives an empty string, which parses as an empty table and is then reported for
    // its missing [product].
    text << in.rdbuf();
    return ParseProject(text.str(), file, d);
}

}  // namespace harbex::build
