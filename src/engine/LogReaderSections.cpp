/*
 * Parses an installation log into an InstallationLogModel. The header and body steps share one
 * LogReader and fill the model as they go, so an EHarbex thrown at any depth ends only the current
 * step and leaves the records already stored. StopAt turns that error into a LogStop. Folders and
 * components are preceded by a count, while the later sections run up to an end line.
 */
#include "engine/LogReaderModel.h"

#include "common/DayNumbers.h"
#include "common/Errors.h"
#include "common/Paths.h"
#include "engine/LogHeader.h"

namespace harbex::engine {

namespace {

constexpr const char* kSectionEnd = "%%%";
constexpr const char* kBlockEnd = "%";

LogStop StopAt(LogSection section, LogReader& reader, const EHarbex& error) {
    LogStop stop;
    stop.Section = section;
    stop.Line = reader.LinesRead();
    // Both tests are needed. A bad number on a last line without a line end also leaves the reader
    // at its end, but its error is a Conversion, so it is reported as a bad line.
    stop.EndOfFile = reader.ReachedEnd() && error.Kind() == ErrorKind::InOut;
    stop.Message = error.Message();
    return stop;
}

// Lines up to the section's end line.
void ReadList(LogReader& reader, std::vector<std::string>& lines) {
    // The end line is consumed but not stored. If the log ends before it, ReadLine throws and the
    // lines gathered so far stay in the list.
    for (std::string line = reader.ReadLine(); line != kSectionEnd; line = reader.ReadLine())
        lines.push_back(std::move(line));
}

void ReadFileTypes(LogReader& reader, std::vector<LogFileType>& types) {
    for (std::string line = reader.ReadLine(); line != kSectionEnd; line = reader.ReadLine()) {
        LogFileType type;
        type.Extension = std::move(line);
        type.PreviousDescription = reader.ReadLine();
        type.Description = reader.ReadLine();
        type.PreviousIcon = reader.ReadLine();
        type.Icon = reader.ReadLine();
        // Stored before its actions are read, so that a log cut short among them keeps the type
        // and its whole actions, with Complete still false.
        types.push_back(std::move(type));
        auto& actions = types.back().Actions;
        for (std::string verb = reader.ReadLine(); verb != kBlockEnd; verb = reader.ReadLine()) {
            LogFileTypeAction action;
            action.Verb = std::move(verb);
            action.PreviousCommand = reader.ReadLine();
            action.Command = reader.ReadLine();
            actions.push_back(std::move(action));
        }
        types.back().Complete = true;
    }
}

}  // namespace

std::string LogFolder::Path() const {
    return StripTrailingBackslash(Shared() ? std::string_view(PathLine).substr(1) : std::string_view(PathLine));
}

void ReadLogHeader(LogReader& reader, InstallationLogModel& model) {
    LogHeaderFields& header = model.Header;
    try {
        // Skips the comment lines and empty lines ahead of the format number. Only here are they
        // skipped; further down an empty line is a value.
        std::string line = reader.ReadLine();
        while (line.empty() || line[0] == ';') line = reader.ReadLine();
        header.FormatNumber = ParseDayNumber(line);
        header.FullTitle = reader.ReadLine();
        CalendarDate date;
        date.year = reader.ReadNumber();
        date.month = reader.ReadNumber();
        date.day = reader.ReadNumber();
        const int releaseDate = DayNumberFromDate(date);
        header.PublisherName = reader.ReadLine();
        header.ProductName = reader.ReadLine();
        header.ProductVersion = reader.ReadLine();
        header.ReleaseDate = releaseDate;
        for (int i = 0; i < kLoggedTextCount; ++i) header.Texts.push_back(reader.ReadLine());
        header.MainProgram = reader.ReadLine();
    } catch (const EHarbex& error) {
        model.HeaderStop = StopAt(LogSection::Header, reader, error);
    }
}

void ReadLogBody(LogReader& reader, InstallationLogModel& model) {
    // Moved on before each section's first read, so that a bad component count is reported under
    // Components, not Folders. Reached relies on this and on the order of LogSection.
    LogSection section = LogSection::Folders;
    try {
        // The count is read once, as the loop starts; zero or a negative number gives no folders.
        for (int i = 0, count = reader.ReadNumber(); i < count; ++i) {
            LogFolder folder;
            folder.Key = reader.ReadLine();
            folder.Caption = reader.ReadLine();
            folder.PathLine = reader.ReadLine();
            model.Folders.push_back(std::move(folder));
        }
        section = LogSection::Components;
        for (int i = 0, count = reader.ReadNumber(); i < count; ++i) {
            LogComponent component;
            component.Name = reader.ReadLine();
            component.Flags = reader.ReadLine();
            model.Components.push_back(std::move(component));
        }
        section = LogSection::Files;
        ReadList(reader, model.Files);
        section = LogSection::Registry;
        ReadList(reader, model.RegistryLines);
        section = LogSection::FileTypes;
        ReadFileTypes(reader, model.FileTypes);
        section = LogSection::Registrations;
        ReadList(reader, model.Registrations);
    } catch (const EHarbex& error) {
        model.BodyStop = StopAt(section, reader, error);
    }
}

InstallationLogModel ReadInstallationLog(platform::InputFile& file) {
    InstallationLogModel model;
    // One reader has to serve both steps: its block may already hold the start of the body when
    // the header ends.
    LogReader reader(file);
    ReadLogHeader(reader, model);
    ReadLogBody(reader, model);
    return model;
}

}  // namespace harbex::engine
