// Runs a program with its arguments and waits for it: no shell comes
// between, so nothing in an argument is interpreted.
#pragma once

#include <string>
#include <vector>

namespace harbex::tools {

// The program's exit status, or -1 when it could not be started (error
// then says why). The first word is the program, looked up on the PATH.
int RunCommand(const std::vector<std::string>& words, std::string& error);

// A command line split into words at blanks; double quotes group a word
// ("C:\My Tools\sign.exe"). False for a quote left open.
bool SplitCommandLine(const std::string& text, std::vector<std::string>& words);

}  // namespace harbex::tools
