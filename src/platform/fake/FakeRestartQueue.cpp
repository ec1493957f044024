#include "platform/fake/FakeRestartQueue.h"

#include <algorithm>

#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "common/ZeroSeparated.h"
#include "platform/fake/IniText.h"

namespace harbex::platform::fake {

bool FakeRestartQueue::MoveAtRestart(const std::string& from, const std::string& to) {
    // The family is tested at each call, so Win9x refuses even when no failure is scripted.
    if (family_ == OsFamily::Win9x || moveFails_) return false;
    moves_.push_back({from, to});
    return true;
}

std::vector<std::string> FakeRestartQueue::PendingDeletions() {
    std::vector<std::string> paths;
    for (const auto& move : moves_)
        if (move.to.empty()) paths.push_back(move.from);
    return paths;
}

// Drops only deletions whose path matches exactly, including case; moves with a target stay. Paths
// that are not queued are ignored and the result is still true.
bool FakeRestartQueue::CancelDeletions(const std::vector<std::string>& paths) {
    if (moveFails_) return false;
    moves_.erase(std::remove_if(moves_.begin(), moves_.end(),
                                [&](const DelayedMove& move) {
                                    return move.to.empty() &&
                                           std::find(paths.begin(), paths.end(), move.from) != paths.end();
                                }),
                 moves_.end());
    return true;
}

bool FakeRestartQueue::CancelMoves(const std::vector<std::pair<std::string, std::string>>& moves) {
    if (!WithdrawRenameLines(moves) || moveFails_) return false;
    moves_.erase(std::remove_if(moves_.begin(), moves_.end(),
                                [&](const DelayedMove& move) {
                                    return !move.to.empty() &&
                                           std::find(moves.begin(), moves.end(), std::make_pair(move.from, move.to)) !=
                                               moves.end();
                                }),
                 moves_.end());
    return true;
}

bool FakeRestartQueue::WithdrawRenameLines(const std::vector<std::pair<std::string, std::string>>& moves) {
    if (windowsDirectory_.empty()) return false;
    const std::string ini = windowsDirectory_ + "\\WININIT.INI";
    const auto text = files_.Content(ini);
    if (!text) return true;
    std::vector<std::string> lines = IniSectionLines(*text, "Rename");
    const auto trimmed = [](const std::string& part) {
        const std::size_t first = part.find_first_not_of(" \t");
        return first == std::string::npos ? std::string()
                                          : part.substr(first, part.find_last_not_of(" \t") - first + 1);
    };
    bool changed = false;
    for (const auto& [from, to] : moves) {
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& entry) {
            const std::size_t equals = entry.find('=');
            return equals != std::string::npos && AnsiSameText(trimmed(entry.substr(0, equals)), to) &&
                   AnsiSameText(trimmed(entry.substr(equals + 1)), from);
        });
        if (line == lines.end()) continue;
        lines.erase(line);
        changed = true;
    }
    return !changed || WriteIni(ini, IniReplaceSection(*text, "Rename", lines));
}

std::string FakeRestartQueue::ReadSection(const std::string& iniPath, const std::string& section,
                                          std::size_t bufferSize) {
    // The profile API ends each line in a zero and cuts a section that does
    // not fit to bufferSize - 2 characters; what the caller gets is the
    // lines joined by zeros, without the zeros at the end.
    std::string result;
    // Also keeps bufferSize - 2 below from wrapping round to a huge unsigned number.
    if (bufferSize < 2) return result;
    auto text = files_.Content(iniPath);
    if (!text) return result;
    for (const auto& line : IniSectionLines(*text, section)) {
        result += line;
        result += '\0';
    }
    // The lines "a=1" and "b=2" take 8 characters with their zeros. A buffer of 10 holds them all,
    // while one of 8 leaves "a=1", a zero and "b=". The zeros are stripped after the cut because
    // the cut may itself end on one.
    if (result.size() > bufferSize - 2) result.resize(bufferSize - 2);
    while (!result.empty() && result.back() == '\0') result.pop_back();
    return result;
}

bool FakeRestartQueue::WriteIni(const std::string& iniPath, const std::string& text) {
    // An EHarbex from any step turns into false, as callers expect a result and not an exception;
    // other exceptions pass through.
    try {
        auto file = files_.CreateFile(iniPath);
        file->Write(text.data(), text.size());
        file->Close();
        return true;
    } catch (const EHarbex&) {
        return false;
    }
}

bool FakeRestartQueue::WriteSection(const std::string& iniPath, const std::string& section, const std::string& lines) {
    // A file that does not exist counts as empty text, so the first write creates it.
    const std::string text = files_.Content(iniPath).value_or("");
    return WriteIni(iniPath, IniReplaceSection(text, section, SplitAtZeros(lines)));
}

bool FakeRestartQueue::WriteString(const std::string& iniPath, const std::string& section, const std::string& key,
                                   const std::string& value) {
    const std::string text = files_.Content(iniPath).value_or("");
    return WriteIni(iniPath, IniSetString(text, section, key, value));
}

}  // namespace harbex::platform::fake
