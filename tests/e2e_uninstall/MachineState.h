// The state of the whole Wine prefix, read from inside it: every file and
// folder of drive C and every key and value of the machine and user hives,
// as one sorted map from what an entry is to how it stands. Two states taken
// around an installation and its removal compare entry by entry.
//
// What is left out, and why, is listed in README.md beside this file.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace harbex::e2e {

// "file C:\x\y.dll" -> "size 123 time 2025-..."; "folder C:\x" -> "";
// "link C:\users\root\Desktop" -> "" (a link to the Unix home, not followed);
// "key HKLM\Software\X" -> ""; "value HKLM\Software\X\tName" -> "REG_SZ text".
using MachineState = std::map<std::string, std::string>;

MachineState ReadMachineState();

struct StateChange {
    std::string entry;
    std::string before;  // empty with added
    std::string after;   // empty with removed
    bool added = false, removed = false;
};

std::vector<StateChange> Compare(const MachineState& before, const MachineState& after);

// "- entry: how it stood", "+ entry: how it stands", "~ entry: before -> after".
std::string Describe(const std::vector<StateChange>& changes);

}  // namespace harbex::e2e
