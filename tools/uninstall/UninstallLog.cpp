#include "tools/uninstall/UninstallLog.h"

#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "common/SortedTextList.h"
#include "engine/LogDigest.h"
#include "engine/LogHeader.h"
#include "engine/LogReader.h"

namespace harbex::uninstall {

namespace {

using engine::LogSection;

[[noreturn]] void Damaged(const std::string& path, int line, const std::string& why) {
    std::string message = "The installation log \"" + path + "\" is damaged";
    if (line > 0) message += " (line " + std::to_string(line) + ")";
    message += ": " + why + ". Nothing was removed.";
    throw EHarbex(message, ErrorKind::Format);
}

// The system's message without the path, which the message around it names:
// "Cannot open file "PATH": REASON" gives REASON.
std::string ReasonOf(const std::string& message) {
    const std::string opening = "Cannot open file \"";
    if (message.compare(0, opening.size(), opening) != 0) return message;
    const auto close = message.find('"', opening.size());
    if (close == std::string::npos || close + 3 > message.size()) return message;
    return message.substr(close + 3);
}

// Lines the sections before section take in a log read whole up to there.
int LinesBefore(const engine::InstallationLogModel& m, LogSection section, int headerLines) {
    int lines = headerLines;
    if (section > LogSection::Folders) lines += 1 + 3 * static_cast<int>(m.Folders.size());
    if (section > LogSection::Components) lines += 1 + 2 * static_cast<int>(m.Components.size());
    if (section > LogSection::Files) lines += 1 + static_cast<int>(m.Files.size());
    if (section > LogSection::Registry) lines += 1 + static_cast<int>(m.RegistryLines.size());
    if (section > LogSection::FileTypes) {
        lines += 1;
        // Six is the five lines of the type itself and its closing "%".
        for (const auto& type : m.FileTypes) lines += 6 + 3 * static_cast<int>(type.Actions.size());
    }
    return lines;
}

// The first line number of an entry, for messages; counted like LinesBefore.
int LineOf(int sectionStart, std::size_t index) { return sectionStart + static_cast<int>(index) + 1; }

void CheckStop(const UninstallLog& log, int headerLines) {
    const auto& m = log.Model;
    if (m.HeaderStop) {
        const auto& stop = *m.HeaderStop;
        Damaged(log.Path, stop.Line, stop.EndOfFile ? "it ends before its header is complete" : stop.Message);
    }
    if (!m.BodyStop) return;
    const auto& stop = *m.BodyStop;
    // The run writes the header, folders and components at once and closes
    // every later section with "%%%", so the only clean early end is right
    // after a closed section from the files section on.
    const bool cleanEnd =
        stop.EndOfFile && stop.Section >= LogSection::Files && stop.Line == LinesBefore(m, stop.Section, headerLines);
    if (!cleanEnd) Damaged(log.Path, stop.Line, stop.EndOfFile ? "it ends in the middle of a section" : stop.Message);
}

}  // namespace

UninstallLog LoadUninstallLog(platform::Platform& platform, const std::string& path) {
    UninstallLog log;
    // One spelling for everything the log is compared with (the index, the
    // uninstall entry, its own folders), however it was given.
    log.Path = platform.Files().FullLongPath(path);
    std::unique_ptr<platform::InputFile> file;
    try {
        file = platform.Files().OpenRead(log.Path);
    } catch (const EHarbex& error) {
        throw EHarbex("The installation log \"" + path + "\" cannot be opened: " + ReasonOf(error.Message()),
                      ErrorKind::InOut);
    }
    engine::DigestedLogInput input(platform, log.Path, std::move(file));
    engine::LogReader reader(input);
    engine::ReadLogHeader(reader, log.Model);
    const int headerLines = reader.LinesRead();
    engine::ReadLogBody(reader, log.Model);
    // Before anything the log says is looked at: a changed log is refused
    // as such, whatever else is wrong with it.
    if (input.Check() == engine::LogDigestCheck::Changed)
        throw ELogChanged("The installation log \"" + path +
                          "\" was changed after it was written. Nothing was removed: a changed log could name "
                          "files and registry entries that are not the product's. Install the product again to "
                          "write a new log, then remove it.");
    CheckStop(log, headerLines);

    const auto& m = log.Model;
    if (m.Header.FormatNumber != engine::kLogFormatNumber)
        throw EHarbex("The installation log \"" + path + "\" has the format " + std::to_string(m.Header.FormatNumber) +
                          ", which this uninstaller does not know. Nothing was removed.",
                      ErrorKind::Format);
    if (m.Header.ProductName.empty() || !IsSingleKeyName(m.Header.ProductName))
        Damaged(path, headerLines - 8, "the product name is missing or not a valid name");

    for (const auto& folder : m.Folders)
        if (folder.Shared() && folder.Path().size() > 0) log.SharedFolders.push_back(folder.Path());

    const int filesStart = LinesBefore(m, LogSection::Files, headerLines);
    SortedTextList seen;
    for (std::size_t i = 0; i < m.Files.size(); ++i) {
        const std::string& file = m.Files[i];
        if (!IsAbsoluteFilePath(file)) Damaged(path, LineOf(filesStart, i), "\"" + file + "\" is not a full file path");
        if (seen.Add(file)) log.Files.push_back(file);
    }
    const int registryStart = LinesBefore(m, LogSection::Registry, headerLines);
    for (std::size_t i = 0; i < m.RegistryLines.size(); ++i) {
        auto line = ParseRegistryLine(m.RegistryLines[i]);
        if (!line)
            Damaged(path, LineOf(registryStart, i),
                    "\"" + m.RegistryLines[i] + "\" is not a registry entry that an installation can own");
        log.Registry.push_back(std::move(*line));
    }
    for (const auto& type : m.FileTypes) {
        bool valid =
            type.Complete && type.Extension.size() > 1 && type.Extension[0] == '.' && IsSingleKeyName(type.Extension);
        for (const auto& action : type.Actions) valid = valid && IsSingleKeyName(action.Verb);
        if (!valid) Damaged(path, 0, "the file type \"" + type.Extension + "\" is not a valid entry");
    }
    log.FileTypes = m.FileTypes;
    const int registrationsStart = LinesBefore(m, LogSection::Registrations, headerLines);
    for (std::size_t i = 0; i < m.Registrations.size(); ++i) {
        if (!IsAbsoluteFilePath(m.Registrations[i]))
            Damaged(path, LineOf(registrationsStart, i), "\"" + m.Registrations[i] + "\" is not a full file path");
    }
    log.Registrations = m.Registrations;
    return log;
}

}  // namespace harbex::uninstall
