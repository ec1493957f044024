// The setup engine's entry: the checks of the command line, then the
// session.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ExitCodes.h"
#include "common/TextSink.h"
#include "platform/Platform.h"
#include "ui/Backend.h"

namespace harbex::session {

// The caption of the engine's own messages, shown before any package text
// is known.
inline constexpr const char* kEngineCaption = "Ulverin Harbex";

// Runs the program for its arguments (without the program's own name):
// the package path and, optionally, "/silent" as the second and
// "/noprompt" as the second or third. The windows are made with backend.
// With "/noprompt" every message box is answered unseen and reported to
// errors, one line each (session/NoPrompt.h). "/log=FILE", anywhere after
// the package and in any case, writes the operation log (taken out of the
// arguments first), and so do "/dir=FOLDER" and "/components=NAME,NAME"
// (session/CommandLineChoices.h); a folder that cannot be used is refused
// with 1603 before anything is read. "/nocheck", anywhere after the
// package, passes over the inflating of the stored files before the run
// (never the check of the volumes' lengths). Returns the exit code.
int ProgramEntry(platform::Platform& platform, ui::Backend& backend, const std::vector<std::string>& args,
                 TextSink& errors = StandardErrorSink());

// Whether the second or third argument is "/noprompt".
bool NoPromptRequested(const std::vector<std::string>& args);

inline constexpr std::string_view kNoCheckArgument = "/nocheck";
// Whether "/nocheck" was given; it leaves args.
bool NoCheckRequested(std::vector<std::string>& args);

inline constexpr std::string_view kLogArgument = "/log=";
// The FILE of "/log=FILE", which leaves args; the last one counts.
std::optional<std::string> OperationLogRequested(std::vector<std::string>& args);

}  // namespace harbex::session
