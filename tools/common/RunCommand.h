// Runs a program with its arguments and waits for it: no shell comes
// between, so nothing in an argument is interpreted.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace harbex::tools {

// The program's exit status, or -1 when it could not be started, did not
// end within limit or was stopped because this process was asked to end
// (error then says why). The first word is the program, looked up on the
// PATH. A limit of zero waits as long as the program runs. On POSIX the
// program is killed on the limit or when this process gets SIGINT, SIGTERM
// or SIGHUP; the Windows build waits without a limit.
int RunCommand(const std::vector<std::string>& words, std::string& error,
               std::chrono::milliseconds limit = std::chrono::milliseconds(0));

// A command line split into words at blanks; double quotes group a word
// ("C:\My Tools\sign.exe"). False for a quote left open.
bool SplitCommandLine(const std::string& text, std::vector<std::string>& words);

}  // namespace harbex::tools
