// The run's two error messages: the prompt that lets the user go on past an
// error, and the message of an error that ends the run.
#pragma once

#include <string>

#include "engine/InstallationState.h"
#include "engine/RunUi.h"
#include "platform/Platform.h"

namespace harbex::engine {

class ErrorPrompt {
public:
    ErrorPrompt(InstallationState& state, platform::Dialogs& dialogs, RunUi& ui)
        : state_(state), dialogs_(dialogs), ui_(ui) {}

    // Sets ErrorsIgnored, then asks. Yes returns; No throws EAbortInstallation.
    void AskContinueAfterError(const std::string& message);

    // The error box with only OK for an error that ends the run.
    void ShowFatalError(const std::string& message);

    // The texts of both boxes.
    std::string ContinueText(const std::string& message) const;
    std::string FatalText(const std::string& message) const;

private:
    std::string WithTitle(int text) const;

    InstallationState& state_;
    platform::Dialogs& dialogs_;
    RunUi& ui_;
};

}  // namespace harbex::engine
