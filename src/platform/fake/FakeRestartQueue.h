// Restart-time work for tests: the delayed moves asked for, in order, and
// profile files kept as ordinary files of the fake file system.
#pragma once

#include "platform/Platform.h"
#include "platform/fake/FakeFileSystem.h"

#include <string>
#include <vector>

namespace harbex::platform::fake {

struct DelayedMove {
    std::string from;
    std::string to;  // empty = delete
    bool operator==(const DelayedMove& o) const { return from == o.from && to == o.to; }
};

class FakeRestartQueue : public RestartQueue {
public:
    // family and windowsDirectory: the system's, read at each call, so a
    // test may change them any time.
    FakeRestartQueue(FakeFileSystem& files, const OsFamily& family, const std::string& windowsDirectory)
        : files_(files), family_(family), windowsDirectory_(windowsDirectory) {}

    bool MoveAtRestart(const std::string& from, const std::string& to) override;
    std::vector<std::string> PendingDeletions() override;
    bool CancelDeletions(const std::vector<std::string>& paths) override;
    bool CancelMoves(const std::vector<std::pair<std::string, std::string>>& moves) override;
    std::string ReadSection(const std::string& iniPath, const std::string& section, std::size_t bufferSize) override;
    bool WriteSection(const std::string& iniPath, const std::string& section, const std::string& lines) override;
    bool WriteString(const std::string& iniPath, const std::string& section, const std::string& key,
                     const std::string& value) override;

    const std::vector<DelayedMove>& Moves() const { return moves_; }
    void SetMoveAtRestartFails(bool fails) { moveFails_ = fails; }  // on the NT family too

private:
    bool WriteIni(const std::string& iniPath, const std::string& text);
    bool WithdrawRenameLines(const std::vector<std::pair<std::string, std::string>>& moves);

    FakeFileSystem& files_;
    const OsFamily& family_;
    const std::string& windowsDirectory_;
    std::vector<DelayedMove> moves_;
    bool moveFails_ = false;
};

}  // namespace harbex::platform::fake
