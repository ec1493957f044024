// An installation log as read back: what the next setup of the product and
// the uninstaller work from.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/LogReader.h"
#include "platform/Platform.h"

namespace harbex::engine {

// The log's parts in file order.
enum class LogSection { Header, Folders, Components, Files, Registry, FileTypes, Registrations };

// Where and why reading a log stopped early.
struct LogStop {
    LogSection Section = LogSection::Header;
    int Line = 0;            // the line read last (the offending one for a bad number)
    bool EndOfFile = false;  // the log ended there, rather than holding a bad line
    std::string Message;
};

struct LogHeaderFields {
    int FormatNumber = 0;
    std::string FullTitle;
    // The release's day number; set only once the lines up to the version
    // were read, which is what the next setup needs to compare releases.
    std::optional<int> ReleaseDate;
    std::string PublisherName;
    std::string ProductName;
    std::string ProductVersion;
    std::vector<std::string> Texts;  // the logged texts, as many as were read
    std::string MainProgram;
};

struct LogFolder {
    std::string Key;
    std::string Caption;
    std::string PathLine;  // as logged: "*" first when shared

    bool HasPath() const { return !PathLine.empty(); }
    bool Shared() const { return !PathLine.empty() && PathLine[0] == '*'; }
    // Without the "*" and without one trailing backslash.
    std::string Path() const;
};

struct LogComponent {
    std::string Name;
    std::string Flags;  // as logged: "S", "R", "SR" or empty
};

struct LogFileTypeAction {
    std::string Verb;
    std::string PreviousCommand;  // before the product first registered it
    std::string Command;          // as the installation wrote it
};

struct LogFileType {
    std::string Extension;
    std::string PreviousDescription;
    std::string Description;
    std::string PreviousIcon;
    std::string Icon;
    std::vector<LogFileTypeAction> Actions;  // complete actions only
    bool Complete = false;                   // the block's end line was read
};

// Only records read whole are kept: a folder, component, file type or
// action cut short by the end of the log or a bad line is left out.
struct InstallationLogModel {
    LogHeaderFields Header;
    std::vector<LogFolder> Folders;
    std::vector<LogComponent> Components;
    std::vector<std::string> Files;
    std::vector<std::string> RegistryLines;
    std::vector<LogFileType> FileTypes;
    std::vector<std::string> Registrations;

    std::optional<LogStop> HeaderStop;  // empty when the header was read whole
    std::optional<LogStop> BodyStop;    // empty when every section was read to its end

    // Whether reading the body got as far as the start of section.
    bool Reached(LogSection section) const { return !BodyStop || BodyStop->Section >= section; }
    bool Complete() const { return !HeaderStop && !BodyStop; }
};

// Each step stops at its first error (a read error, a line that is not the
// number expected, a date that does not exist, the end of the log) and
// records where in HeaderStop or BodyStop; what it read before stays.
void ReadLogHeader(LogReader& reader, InstallationLogModel& model);
// Reads on from wherever the reader stands, also after a header that ended early.
void ReadLogBody(LogReader& reader, InstallationLogModel& model);

// Both steps, the body after the header however the header ended.
InstallationLogModel ReadInstallationLog(platform::InputFile& file);

}  // namespace harbex::engine
