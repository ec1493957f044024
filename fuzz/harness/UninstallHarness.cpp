// The uninstaller's own reading of the installation log: the engine's log
// reader, then the checks of every entry before anything is removed.
#include <stdexcept>
#include <string>

#include "Harnesses.h"
#include "common/Errors.h"
#include "engine/LogDigest.h"
#include "platform/fake/FakePlatform.h"
#include "tools/uninstall/RemainingLog.h"
#include "tools/uninstall/UninstallLog.h"

namespace harbex::fuzz {

void ReadUninstallLog(std::string_view input) {
    constexpr const char* kLogPath = "C:\\Program Files\\Demo\\install.log";
    platform::fake::FakePlatform fake;
    fake.Files().PutFile(kLogPath, std::string(input));
    RecordDigestFor(fake, kLogPath, input);
    uninstall::UninstallLog log;
    try {
        log = uninstall::LoadUninstallLog(fake, kLogPath);
    } catch (const uninstall::ELogChanged&) {
        return;  // the refusal of a changed log: what the digest is for
    }
    uninstall::RemainingEntries left;
    left.Files = log.Files;
    for (const auto& line : log.Registry) left.RegistryLines.push_back(line.Text);
    left.FileTypes = log.FileTypes;
    left.Registrations = log.Registrations;
    // What the uninstaller leaves for a later removal must be a log that
    // removal can read.
    const std::string remaining = uninstall::FormatRemainingLog(log.Model, left);
    fake.Files().PutFile(kLogPath, remaining);
    engine::RecordLogDigest(fake, platform::RegRoot::LocalMachine, engine::CanonicalLogPath(fake.Files(), kLogPath),
                            engine::DigestOf(fake.Sys(), remaining));
    try {
        uninstall::LoadUninstallLog(fake, kLogPath);
    } catch (const EHarbex& error) {
        throw std::logic_error("the log of what is left cannot be read back: " + error.Message());
    }
}

}  // namespace harbex::fuzz
