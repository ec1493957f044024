#include "platform/fake/FakeRestartQueue.h"

#include "common/Errors.h"
#include "platform/fake/IniText.h"

namespace harbex::platform::fake {
namespace {

std::vector<std::string> SplitAtZeros(const std::string& lines) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < lines.size()) {
        std::size_t end = lines.find('\0', start);
        if (end == std::string::npos) end = lines.size();
        if (end > start) result.push_back(lines.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

}  // namespace

bool FakeRestartQueue::MoveAtRestart(const std::string& from, const std::string& to) {
    if (family_ == OsFamily::Win9x || moveFails_) return false;
    moves_.push_back({from, to});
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
