// "/noprompt": a session that never waits for a person.
//
// The session is handed a platform whose message boxes are answered at
// once and never shown: a question gets the answer that stops (No to "do
// you want to continue", Cancel to "insert the disk"), a box with only OK
// is taken as read. Every box that was not shown becomes one line of the
// session's report, which goes to the standard error stream as it happens
// and, at the end, into a log file beside the package.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/TextSink.h"
#include "platform/Platform.h"

namespace harbex::session {

// The command-line word, compared ignoring case.
inline constexpr const char* kNoPromptArgument = "/noprompt";

// The report file of a session with /noprompt: the package's path with
// ".noprompt.log" appended.
std::string NoPromptLogPath(const std::string& packagePath);

// One report line for a box that was answered without being shown:
// "<kind>: <text>", the text's line breaks run together into single blanks,
// and " [answered <button>]" when the box asked a question.
std::string NoPromptLine(const platform::MessageBoxSpec& box, platform::MsgAnswer answer);

// The answer given without asking: No, Cancel, or OK for a box with only OK.
platform::MsgAnswer NoPromptAnswer(platform::MsgButtons buttons);

class NoPromptDialogs : public platform::Dialogs {
public:
    explicit NoPromptDialogs(TextSink* errors) : errors_(errors) {}
    platform::MsgAnswer MessageBox(const platform::MessageBoxSpec& box) override;
    // An error that would have gone to the window kit's error box.
    void ReportError(const std::string& caption, const std::string& message);

    const std::vector<std::string>& Lines() const { return lines_; }

private:
    void Add(std::string line);

    TextSink* errors_;
    std::vector<std::string> lines_;
};

// Everything of the wrapped platform, except that its message boxes are
// answered by NoPromptDialogs.
class NoPromptPlatform : public platform::Platform {
public:
    NoPromptPlatform(platform::Platform& inner, TextSink* errors) : inner_(inner), dialogs_(errors) {}

    platform::FileSystem& Files() override { return inner_.Files(); }
    platform::RestartQueue& Restart() override { return inner_.Restart(); }
    platform::Registry& Reg() override { return inner_.Reg(); }
    platform::Shell& ShellApi() override { return inner_.ShellApi(); }
    NoPromptDialogs& Dialog() override { return dialogs_; }
    platform::System& Sys() override { return inner_.Sys(); }
    platform::Drives& Disks() override { return inner_.Disks(); }
    platform::Printers& Printing() override { return inner_.Printing(); }

    // Opens the report file beside the package at the start of the session
    // and keeps it open, so that a second session of the same package,
    // started while this one runs, cannot write over it. False when it
    // cannot be opened; that session then writes no report at all.
    bool OpenLog(const std::string& packagePath);
    // Writes the report and a last line with the exit code into the file
    // opened at the start; false when it was not opened or cannot be written.
    bool WriteLog(int exitCode);

private:
    platform::Platform& inner_;
    NoPromptDialogs dialogs_;
    std::unique_ptr<platform::OutputFile> log_;
};

}  // namespace harbex::session
