#include "engine/PreviousInstallation.h"

#include "common/Errors.h"
#include "common/FormatText.h"
#include "engine/InstallPlaces.h"
#include "engine/LogDigest.h"
#include "engine/UninstallRegistration.h"

namespace harbex::engine {

namespace {

using Button = PreviousInstallationOutcome::Button;

// The index value holds a path; anything longer than a path buffer or of
// another type is not one.
constexpr std::size_t kIndexValueMaxBytes = 256;

std::optional<std::string> ReadIndexValue(platform::Registry& registry, platform::RegRoot root,
                                          const std::string& productName) {
    // The key must be writable too: a user who could not update the index
    // could not complete an update either, so that counts as no installation.
    if (!registry.KeyWritable(root, kInstallationIndexKey)) return std::nullopt;
    auto value = registry.ReadValue(root, kInstallationIndexKey, productName);
    if (!value || value->data.size() > kIndexValueMaxBytes) return std::nullopt;
    if (value->type != platform::RegType::String && value->type != platform::RegType::ExpandString) return std::nullopt;
    std::string path = value->data;
    if (auto zero = path.find('\0'); zero != std::string::npos) path.resize(zero);
    return path;
}

// A log that cannot be opened is treated like one that is empty; so is one
// that is not what was last written there: nothing of it is taken over,
// and no file it names is removed as obsolete.
InstallationLogModel UnreadableLog() {
    InstallationLogModel empty;
    empty.HeaderStop = LogStop{};
    empty.BodyStop = LogStop{};
    empty.BodyStop->Section = LogSection::Folders;
    return empty;
}

std::optional<InstallationLogModel> ReadLogFile(platform::Platform& platform, const std::string& path,
                                                platform::RegRoot root) {
    try {
        // Checked against the record of this scope's installation only.
        DigestedLogInput file(platform, path, platform.Files().OpenRead(path), root);
        InstallationLogModel model = ReadInstallationLog(file);
        if (file.Check() == LogDigestCheck::Changed) return UnreadableLog();
        return model;
    } catch (const EHarbex&) {
        return UnreadableLog();
    }
}

void AddRefusal(const InstallationState& state, PreviousInstallationOutcome& outcome) {
    const auto& lines = state.Update.refusalLines;
    for (std::size_t i = 0; i < lines.size() && i < 3; ++i)
        if (i == 0 || !lines[i].empty()) outcome.WelcomeLines.push_back(lines[i]);
    outcome.DisableInstallButtons = true;
    outcome.FocusButton = Button::Exit;
}

}  // namespace

void ApplyPreviousRelease(InstallationState& state, const LogHeaderFields& header, bool componentsAvailable,
                          PreviousInstallationOutcome& outcome) {
    if (!header.ReleaseDate) return;
    const int previous = *header.ReleaseDate;
    if (state.Update.UpdateOnly() && state.Update.minimumRelease > previous) {
        state.InstallBlocked = true;
        return;
    }
    const auto& texts = state.Texts;
    // Everything is built before anything changes, so a package text that
    // cannot be used leaves the welcome screen as it was.
    PreviousInstallationOutcome result = outcome;
    result.WelcomeLines.push_back(FormatText(texts.GetText(51), {header.FullTitle}, UnusedArgs::Ignore));
    const int release = state.Product.ReleaseDate;
    if (release > previous) {
        result.WelcomeLines.push_back(texts.GetText(52));
        result.WelcomeLines.push_back(texts.GetText(53));
        result.InstallHintSuffix += " " + texts.GetText(53);
        result.ComponentsHintSuffix += " " + texts.GetText(56);
    } else if (release == previous) {
        result.WelcomeLines.push_back(texts.GetText(54));
        if (componentsAvailable) {
            result.WelcomeLines.push_back(texts.GetText(55));
            result.WelcomeLines.push_back(texts.GetText(56));
        }
        result.ComponentsHintSuffix += " " + texts.GetText(56);
        // Without components to choose the Components button is not shown:
        // Install keeps the default and the focus.
        result.DefaultButton = componentsAvailable ? Button::Components : Button::Install;
        result.FocusButton = result.DefaultButton;
    } else {
        result.WelcomeLines.push_back(texts.GetText(57));
        result.WelcomeLines.push_back(texts.GetText(58));
        result.DefaultButton = Button::Exit;
        result.FocusButton = Button::Exit;
    }
    outcome = std::move(result);
    state.InstallBlocked = false;
}

PreviousInstallationOutcome PreviousInstallation(InstallationState& state, platform::Platform& platform,
                                                 bool componentsAvailable) {
    PreviousInstallationOutcome outcome;
    state.InstallBlocked = state.Update.UpdateOnly();
    state.LogFileName.clear();

    const platform::RegRoot root = RegistrationRoot(state.Target);
    if (auto path = ReadIndexValue(platform.Reg(), root, state.Product.ProductName); path && !path->empty()) {
        if (platform.Files().FileExists(*path)) {
            state.LogFileName = *path;
            outcome.PreviousLog = ReadLogFile(platform, *path, root);
            try {
                ApplyPreviousRelease(state, outcome.PreviousLog->Header, componentsAvailable, outcome);
            } catch (const EHarbex&) {
                // A package without usable welcome texts: no decision, as
                // for a log whose header could not be read.
            }
            ApplyPreviousLog(state, *outcome.PreviousLog, platform.Files());
        }
    }

    if (state.InstallBlocked) AddRefusal(state, outcome);
    return outcome;
}

}  // namespace harbex::engine
