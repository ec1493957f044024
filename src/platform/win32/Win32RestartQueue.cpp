// Work left for the next restart: the system's delayed move on the NT
// family, profile sections (WININIT.INI) on the 9x family.
#include "platform/win32/Win32Api.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/AnsiCase.h"
#include "platform/win32/Win32Parts.h"

namespace harbex::platform::win32 {

namespace {

// The system's delayed-move list: pairs of zero-terminated paths (source,
// then target; an empty target deletes the source), in the native form
// "\??\C:\...", a target that may replace prefixed with "!".
constexpr const char* kSessionManagerKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr const char* kPendingValue = "PendingFileRenameOperations";
constexpr const char* kNativePrefix = "\\??\\";

std::string WithoutNativePrefix(const std::string& path) {
    const std::size_t prefix = std::char_traits<char>::length(kNativePrefix);
    return path.compare(0, prefix, kNativePrefix) == 0 ? path.substr(prefix) : path;
}

std::vector<std::string> ReadPendingList(HKEY key) {
    DWORD type = 0, size = 0;
    std::vector<std::string> strings;
    if (RegQueryValueExA(key, kPendingValue, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_MULTI_SZ ||
        size == 0)
        return strings;
    std::vector<char> data(size + 2, '\0');
    if (RegQueryValueExA(key, kPendingValue, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
        ERROR_SUCCESS)
        return strings;
    // Every string keeps its place, the empty ones too: they are the targets
    // of deletions. The list ends where the data does.
    std::size_t start = 0;
    const std::size_t end = std::min<std::size_t>(size, data.size());
    while (start < end) {
        const char* text = data.data() + start;
        const std::size_t length = strnlen(text, end - start);
        strings.emplace_back(text, length);
        start += length + 1;
    }
    // A list ends in an empty string of its own; a pair needs both halves.
    if (strings.size() % 2 != 0) strings.pop_back();
    return strings;
}

class Win32RestartQueue final : public RestartQueue {
public:
    std::vector<std::string> PendingDeletions() override {
        std::vector<std::string> paths;
        HKEY key;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManagerKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
            return paths;
        const auto list = ReadPendingList(key);
        RegCloseKey(key);
        for (std::size_t i = 0; i + 1 < list.size(); i += 2)
            if (list[i + 1].empty() && !list[i].empty()) paths.push_back(WithoutNativePrefix(list[i]));
        return paths;
    }

    bool CancelDeletions(const std::vector<std::string>& paths) override {
        return Cancel([&](const std::string& from, const std::string& to) {
            return to.empty() && std::find(paths.begin(), paths.end(), from) != paths.end();
        });
    }

    bool CancelMoves(const std::vector<std::pair<std::string, std::string>>& moves) override {
        const bool listed = Cancel([&](const std::string& from, const std::string& to) {
            return !to.empty() && std::find(moves.begin(), moves.end(), std::make_pair(from, to)) != moves.end();
        });
        return WithdrawRenameLines(moves) && listed;
    }

    bool MoveAtRestart(const std::string& from, const std::string& to) override {
        return MoveFileExA(from.c_str(), to.empty() ? nullptr : to.c_str(),
                           MOVEFILE_DELAY_UNTIL_REBOOT | (to.empty() ? 0 : MOVEFILE_REPLACE_EXISTING)) != FALSE;
    }

private:
    // Rewrites the list without the pairs that match (paths without their
    // native prefix, a target's "!" taken off); the others keep their place.
    template <typename Matches>
    bool Cancel(Matches matches) {
        HKEY key;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManagerKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) !=
            ERROR_SUCCESS)
            return false;
        const auto list = ReadPendingList(key);
        std::string kept;
        bool changed = false;
        for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
            const std::string& target = list[i + 1];
            const bool cancelled =
                matches(WithoutNativePrefix(list[i]),
                        WithoutNativePrefix(target.compare(0, 1, "!") == 0 ? target.substr(1) : target));
            if (cancelled) {
                changed = true;
                continue;
            }
            kept += list[i];
            kept += '\0';
            kept += list[i + 1];
            kept += '\0';
        }
        LONG result = ERROR_SUCCESS;
        if (changed && kept.empty()) {
            result = RegDeleteValueA(key, kPendingValue);
        } else if (changed) {
            kept += '\0';
            result = RegSetValueExA(key, kPendingValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(kept.data()),
                                    static_cast<DWORD>(kept.size()));
        }
        RegCloseKey(key);
        return result == ERROR_SUCCESS;
    }

    // The "to=from" lines of WININIT.INI's "Rename" section, one per pair;
    // everything else in the section keeps its place. A section too long
    // to read whole is left alone rather than written back cut short.
    bool WithdrawRenameLines(const std::vector<std::pair<std::string, std::string>>& moves) {
        char folder[MAX_PATH];
        const UINT length = GetWindowsDirectoryA(folder, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return false;
        std::string ini(folder, length);
        if (ini.back() != '\\') ini += '\\';
        ini += "WININIT.INI";
        if (GetFileAttributesA(ini.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
        const std::string section = ReadSection(ini, kRenameSection, kRenameBuffer);
        if (section.size() >= kRenameBuffer - 2) return false;
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < section.size();) {
            const std::size_t end = std::min(section.find('\0', at), section.size());
            lines.push_back(section.substr(at, end - at));
            at = end + 1;
        }
        bool changed = false;
        for (const auto& [from, to] : moves) {
            const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& text) {
                const std::size_t equals = text.find('=');
                return equals != std::string::npos && AnsiSameText(Trimmed(text.substr(0, equals)), to) &&
                       AnsiSameText(Trimmed(text.substr(equals + 1)), from);
            });
            if (line == lines.end()) continue;
            lines.erase(line);
            changed = true;
        }
        if (!changed) return true;
        std::string kept;
        for (const std::string& line : lines) {
            kept += line;
            kept += '\0';
        }
        return WriteSection(ini, kRenameSection, kept);
    }

    static std::string Trimmed(const std::string& text) {
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos) return std::string();
        return text.substr(first, text.find_last_not_of(" \t") - first + 1);
    }

    static constexpr const char* kRenameSection = "Rename";
    // The most a profile section can hold on the 9x family.
    static constexpr std::size_t kRenameBuffer = 65536;

public:
    std::string ReadSection(const std::string& iniPath, const std::string& section, std::size_t bufferSize) override {
        if (bufferSize < 2) return std::string();
        std::vector<char> buffer(bufferSize, '\0');
        DWORD length =
            GetPrivateProfileSectionA(section.c_str(), buffer.data(), static_cast<DWORD>(bufferSize), iniPath.c_str());
        if (length > bufferSize - 2) length = static_cast<DWORD>(bufferSize - 2);
        // The lines each end in a zero; the last one's zero is not part of
        // the text the rules work with.
        std::string lines(buffer.data(), length);
        while (!lines.empty() && lines.back() == '\0') lines.pop_back();
        return lines;
    }

    bool WriteSection(const std::string& iniPath, const std::string& section, const std::string& lines) override {
        // The profile API wants each line zero-terminated and a second zero
        // at the end.
        std::string block = lines;
        if (!block.empty() && block.back() != '\0') block.push_back('\0');
        block.push_back('\0');
        return WritePrivateProfileSectionA(section.c_str(), block.c_str(), iniPath.c_str()) != FALSE;
    }

    bool WriteString(const std::string& iniPath, const std::string& section, const std::string& key,
                     const std::string& value) override {
        return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), iniPath.c_str()) != FALSE;
    }
};

}  // namespace

std::unique_ptr<RestartQueue> CreateRestartQueue() { return std::make_unique<Win32RestartQueue>(); }

}  // namespace harbex::platform::win32
