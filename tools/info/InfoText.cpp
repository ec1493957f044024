/*
 * Prints an inspection as text for a terminal: product and settings first, then texts, components,
 * files, registry, file types and the closing options. PrintSummary makes one pass over the
 * Inspection, while Content and Folder descend the component trees for it and small helpers turn
 * packed dates, versions and file indexes into words. Nothing is read from the package here and
 * the inspection stays unchanged. An index that points nowhere is printed as such, so a damaged
 * package can still be listed.
 */
#include "tools/info/InfoText.h"

#include <cstdio>
#include <ostream>

#include "package/FolderContent.h"
#include "package/Format.h"
#include "tools/common/Cp1252.h"
#include "tools/common/DosTime.h"
#include "tools/info/RegistryListing.h"
#include "tools/info/SetupEngine.h"
#include "tools/info/TerminalText.h"

namespace harbex::info {
namespace {

namespace fmt = package::format;
using tools::Cp1252ToUtf8;

// Unpacks, from the top bit down, 7 bits of years since 1980, 4 of month, 5 of day, 5 of hour, 6
// of minute and 5 of half seconds. 0x5A8C6000 gives 2025-04-12 12:00:00. The parts are not
// checked, so 0 prints as 1980-00-00 00:00:00.
std::string DosText(std::uint32_t dos) {
    char text[32];
    // The masks limit the year to 2107 and the other parts to two digits, so the 19 characters and
    // the final zero fit the buffer.
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", 1980 + ((dos >> 25) & 0x7F), (dos >> 21) & 0x0F,
                  (dos >> 16) & 0x1F, (dos >> 11) & 0x1F, (dos >> 5) & 0x3F, (dos & 0x1F) * 2);
    return text;
}

std::string VersionText(std::uint32_t ms, std::uint32_t ls) {
    if (ls == package::kNoVersion) return "-";
    return std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFF) + "." + std::to_string(ls >> 16) + "." +
           std::to_string(ls & 0xFFFF);
}

// Valid is asked before Names is indexed, so an index past the table prints as "#7 (missing)".
std::string FileName(const Inspection& in, std::uint16_t index) {
    if (index == package::kNoFileIndex) return "(none)";
    return "#" + std::to_string(index) + (in.files.Valid(index) ? " " + Shown(in.files.Names[index]) : " (missing)");
}

// Prints files, shortcuts and internet shortcuts in stored order; an entry of another kind gets no
// line.
void Content(const Inspection& in, const std::string& content, const std::string& indent, std::ostream& out) {
    static const char* const modes[] = {"always", "older", "never", "never-keep"};
    for (const auto& entry : package::DecodeFolderContent(content).entries) {
        if (auto* f = std::get_if<package::ContentFile>(&entry)) {
            // The mask keeps the mode inside the four words, whatever higher bits are set: 5
            // prints as "older".
            out << indent << "file " << FileName(in, f->fileIndex) << " (" << modes[f->mode & 3]
                << (f->permanent ? ", permanent" : "") << (f->registerFile ? ", register" : "") << ")\n";
        } else if (auto* s = std::get_if<package::ContentShortcut>(&entry)) {
            out << indent << "shortcut \"" << Shown(s->name) << "\" to " << FileName(in, s->targetIndex);
            if (!s->arguments.empty()) out << " " << Shown(s->arguments);
            out << "\n";
        } else if (auto* u = std::get_if<package::ContentInternetShortcut>(&entry)) {
            out << indent << "internet shortcut \"" << Shown(u->name) << "\" to " << Shown(u->url) << "\n";
        }
    }
}

// Content is indented by four and subfolders by two, so files stand deeper than the folders beside
// them: from indent 4, files start at 8, a child folder at 6 and its files at 10.
void Folder(const Inspection& in, const package::TComponentFolder& folder, const std::string& indent,
            std::ostream& out) {
    out << indent << Shown(folder.StoredName) << "\\\n";
    Content(in, folder.Content, indent + "    ", out);
    for (const auto& [text, child] : folder.Subfolders) Folder(in, *child, indent + "  ", out);
}

}  // namespace

// Single optional lines vanish when their field is empty, but a section without entries still
// prints its heading with a count of 0.
void PrintSummary(const Inspection& in, std::ostream& out) {
    auto field = [&](int n) { return Shown(in.info.Field(n)); };
    out << "Product:   " << field(fmt::kProductName) << " " << field(fmt::kProductVersion) << "\n"
        << "Publisher: " << field(fmt::kPublisherName);
    // The address shares the publisher's line, which is why the line break comes with the release
    // below.
    if (!field(fmt::kPublisherUrl).empty()) out << " (" << field(fmt::kPublisherUrl) << ")";
    out << "\nRelease:   " << DayText(in.info.Field(fmt::kReleaseDate)) << "\n";
    if (!field(fmt::kInfoLine).empty()) out << "Info:      " << field(fmt::kInfoLine) << "\n";
    out << "Folders:   app " << field(fmt::kAppFolderPath) << ", common " << field(fmt::kAppCommonFolderPath)
        << ", menu " << field(fmt::kAppMenuPath) << "\n";
    // Both values are kept as stored because they are compared with the format's constants; Shown
    // is applied only when an unknown one is printed.
    const std::string scope = in.info.Field(fmt::kInstallScope), arch = in.info.Field(fmt::kProductArch);
    out << "Installs:  "
        << (scope.empty()                ? "for the machine"
            : scope == fmt::kScopeUser   ? "for the current user"
            : scope == fmt::kScopeChoice ? "for the user's choice (installs for the machine for now)"
                                         : "for \"" + Shown(scope) + "\" (unknown)")
        << ", "
        << (arch.empty()            ? "32-bit product"
            : arch == fmt::kArchX64 ? "64-bit product"
                                    : "processor \"" + Shown(arch) + "\" (unknown)")
        << "\n";
    out << "Package:   setup data at " << in.dataOffset << ", "
        << (in.spanSize > 0 ? "volumes of " + std::to_string(in.spanSize) + " bytes" : std::string("one file")) << "\n";
    if (in.launcher) out << "Launcher:  " << DescribeRecord(*in.launcher) << "\n";
    // The casts print flags as numbers even if their type is a character-sized integer, which a
    // stream would write as a character.
    out << "Settings:  advanced " << (in.settings.advancedEnabled ? "on" : "off") << ", gradient "
        << (in.settings.gradientBackground ? "on" : "off") << ", background window "
        << (in.settings.backgroundWindowEnabled ? "on" : "off") << ", identity flags " << int(in.info.IdentityFlags())
        << "\n";

    out << "\nTexts (" << in.texts.Count() << "):\n";
    for (int n = 0; n < in.texts.Count(); ++n) out << "  " << n << ": " << Shown(in.texts.Lines()[n]) << "\n";

    out << "\nComponents (" << in.components.size() << "):\n";
    for (const auto& c : in.components) {
        // Only the exceptions are marked on the second point: a component the user can switch gets
        // no tag.
        out << "  " << Shown(c.Name) << (c.Selected ? " [selected]" : "") << (c.Selectable ? "" : " [fixed]");
        if (!c.Dependencies.empty()) {
            out << " needs";
            for (auto d : c.Dependencies)
                out << " " << (d < in.components.size() ? Shown(in.components[d].Name) : "#" + std::to_string(d));
        }
        out << "\n";
        if (!c.Description.empty()) out << "    " << Shown(c.Description) << "\n";
        // A component without a folder tree is finished here, before RootFolder is dereferenced.
        if (!c.RootFolder) continue;
        Content(in, c.RootFolder->Content, "    ", out);
        for (const auto& [text, folder] : c.RootFolder->Subfolders) Folder(in, *folder, "    ", out);
    }

    out << "\nFiles (" << in.files.Count() << "):\n";
    for (std::size_t i = 0; i < in.files.Count(); ++i) {
        char line[64];
        // Even a 20-digit index leaves this part at 45 characters, within the buffer. The name has
        // no such limit and goes straight to the stream.
        std::snprintf(line, sizeof line, "  %5zu %10u  %08x  ", i, in.files.Size[i], in.files.Crc32[i]);
        // A negative stored offset marks a start-up file, whose bytes come with the setup data
        // instead of the stored file data.
        out << line << DosText(in.files.DosDateTime[i]) << "  "
            << VersionText(in.files.VersionMs[i], in.files.VersionLs[i]) << "  " << Shown(in.files.Names[i])
            << (in.files.StoredOffset[i] < 0 ? " (start-up)" : "") << "\n";
    }

    const auto registry = ListRegistry(in.registryData);
    out << "\nRegistry (" << registry.entries.size() << "):\n";
    for (const auto& e : registry.entries) {
        out << "  " << Shown(e.key);
        // Every case but WholeKey dereferences e.name, so entries of those types must carry one.
        // Binary values show their length only.
        switch (e.type) {
            case RegistryEntry::Type::Text: out << "  " << Shown(*e.name) << " = \"" << Shown(e.text) << "\""; break;
            case RegistryEntry::Type::Number: out << "  " << Shown(*e.name) << " = " << e.number; break;
            case RegistryEntry::Type::Binary:
                out << "  " << Shown(*e.name) << " = " << e.text.size() << " bytes";
                break;
            case RegistryEntry::Type::Record: out << "  " << Shown(*e.name) << " (removed by the uninstaller)"; break;
            case RegistryEntry::Type::WholeKey: out << "  (the whole key is removed by the uninstaller)"; break;
        }
        out << "\n";
    }

    out << "\nFile types (" << in.fileTypes.size() << "):\n";
    for (const auto& t : in.fileTypes) {
        out << "  " << Shown(t.DisplayText()) << (t.Register ? "" : " [not registered by default]") << "\n";
        for (const auto& [verb, a] : t.Actions)
            out << "    " << Shown(a->Verb) << ": " << FileName(in, a->ProgramFileIndex) << " " << Shown(a->Arguments)
                << "\n";
    }

    out << "\nFinish:    flags " << int(in.finish.flags);
    // The program and its parameters count only while this flag is set, so they are not printed
    // without it.
    if (in.finish.flags & fmt::kFinishRunProgram)
        out << ", runs " << FileName(in, in.finish.runProgramFile) << " " << Shown(in.finish.runProgramParameters);
    // Zero stands for no main program here, besides the kNoFileIndex that FileName knows.
    out << "\nUninstall: main program "
        << (in.uninstall.mainProgramFile ? FileName(in, in.uninstall.mainProgramFile) : std::string("(none)"))
        << ", shortcut " << (in.uninstall.uninstallShortcut ? "yes" : "no") << "\n";
    out << "Update:    flags " << int(in.update.flags) << ", minimum release "
        << (in.update.minimumRelease ? DayText(in.update.minimumRelease) : std::string("(none)")) << ", rollback "
        << (in.update.Rollback() ? "on" : "off") << "\n";
    // The blanks line the refusal texts up under the values of the update line.
    for (const auto& line : in.update.refusalLines) out << "           " << Shown(line) << "\n";
}

}  // namespace harbex::info
