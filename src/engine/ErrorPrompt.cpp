/*
 * Wraps the caller's message in the run's own texts and shows it in a box owned by the run's
 * window, either as a question or as a plain notice.
 */
#include "engine/ErrorPrompt.h"

#include "common/Errors.h"
#include "engine/RunTexts.h"

namespace harbex::engine {

namespace {
constexpr const char* kParagraph = "\r\n\r\n";
}

std::string ErrorPrompt::WithTitle(int text) const { return RunText(state_, text, state_.Product.FullTitle); }

std::string ErrorPrompt::ContinueText(const std::string& message) const {
    return WithTitle(66) + kParagraph + message + kParagraph + WithTitle(67);
}

std::string ErrorPrompt::FatalText(const std::string& message) const { return WithTitle(66) + kParagraph + message; }

void ErrorPrompt::AskContinueAfterError(const std::string& message) {
    // Set before the box opens, so the flag stays true even when the answer ends in the exception.
    state_.ErrorsIgnored = true;
    platform::MessageBoxSpec box;
    box.owner = ui_.Owner();
    box.caption = ui_.Caption();
    box.text = ContinueText(message);
    box.buttons = platform::MsgButtons::YesNo;
    box.icon = platform::MsgIcon::Error;
    // Every answer other than Yes throws, not just No.
    if (dialogs_.MessageBox(box) != platform::MsgAnswer::Yes) throw EAbortInstallation();
}

void ErrorPrompt::ShowFatalError(const std::string& message) {
    platform::MessageBoxSpec box;
    box.owner = ui_.Owner();
    box.caption = ui_.Caption();
    box.text = FatalText(message);
    box.buttons = platform::MsgButtons::Ok;
    box.icon = platform::MsgIcon::Error;
    // The answer is dropped and the call returns normally; ending the run is left to the caller.
    dialogs_.MessageBox(box);
}

}  // namespace harbex::engine
