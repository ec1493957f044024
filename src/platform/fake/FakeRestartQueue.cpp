#include "platform/fake/FakeRestartQueue.h"

#include <algorithm>

#include "common/Errors.h"
#include "common/ZeroSeparated.h"
#include "platform/fake/IniText.h"

namespace harbex::platform::fake {

bool FakeRestartQueue::MoveAtRestart(const std::string& from, const std::string& to) {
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
    if (moveFails_) return false;
    moves_.erase(std::remove_if(moves_.begin(), moves_.end(),
                                [&](const DelayedMove& move) {
                                    return !move.to.empty() &&
                                           std::find(moves.begin(), moves.end(), std::make_pair(move.from, move.to)) !=
                                               moves.end();
                                }),
                 moves_.end());
    return true;
}

std::string FakeRestartQueue::ReadSection(const std::string& iniPath, const std::string& section,
                                          std::size_t bufferSize) {
    // The profile API ends each line in a zero and cuts a section that does
    // not fit to bufferSize - 2 characters; what the caller gets is the
    // lines joined by zeros, without the zeros at the end.
    std::string result;
    if (bufferSize < 2) return result;
    auto text = files_.Content(iniPath);
    if (!text) return result;
    for (const auto& line : IniSectionLines(*text, section)) {
        result += line;
        result += '\0';
    }
    if (result.size() > bufferSize - 2) result.resize(bufferSize - 2);
    while (!result.empty() && result.back() == '\0') result.pop_back();
    return result;
}

bool FakeRestartQueue::WriteIni(const std::string& iniPath, const std::string& text) {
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
    const std::string text = files_.Content(iniPath).value_or("");
    return WriteIni(iniPath, IniReplaceSection(text, section, SplitAtZeros(lines)));
}

bool FakeRestartQueue::WriteString(const std::string& iniPath, const std::string& section, const std::string& key,
                                   const std::string& value) {
    const std::string text = files_.Content(iniPath).value_or("");
    return WriteIni(iniPath, IniSetString(text, section, key, value));
}

}  // namespace harbex::platform::fake
