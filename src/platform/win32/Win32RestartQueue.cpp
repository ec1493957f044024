// Work left for the next restart: the system's delayed move on the NT
// family, profile sections (WININIT.INI) on the 9x family.
#include "platform/win32/Win32Api.h"

#include <vector>

#include "platform/win32/Win32Parts.h"

namespace harbex::platform::win32 {

namespace {

class Win32RestartQueue final : public RestartQueue {
public:
    bool MoveAtRestart(const std::string& from, const std::string& to) override {
        return MoveFileExA(from.c_str(), to.empty() ? nullptr : to.c_str(),
                           MOVEFILE_DELAY_UNTIL_REBOOT | (to.empty() ? 0 : MOVEFILE_REPLACE_EXISTING)) != FALSE;
    }

    std::string ReadSection(const std::string& iniPath, const std::string& section, std::size_t bufferSize) override {
        if (bufferSize < 2) return std::string();
        std::vector<char> buffer(bufferSize, '\0');
        DWORD length = GetPrivateProfileSectionA(section.c_str(), buffer.data(), static_cast<DWORD>(bufferSize),
                                                 iniPath.c_str());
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
