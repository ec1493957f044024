/*
 * Answers message boxes without showing them and keeps a report of them. MessageBox picks the
 * answer from the buttons and turns the box into one line, which Add sends to the error stream and
 * stores. OpenLog has to succeed before WriteLog can put the stored lines into the file, and
 * WriteLog does so only once.
 */
#include "session/NoPrompt.h"

#include <exception>

namespace harbex::session {
namespace {

const char* KindOf(platform::MsgIcon icon) {
    switch (icon) {
        case platform::MsgIcon::Error: return "error";
        case platform::MsgIcon::Warning: return "warning";
        case platform::MsgIcon::Information: return "information";
        case platform::MsgIcon::Question: return "question";
        case platform::MsgIcon::None: break;
    }
    return "message";
}

const char* ButtonName(platform::MsgAnswer answer) {
    switch (answer) {
        case platform::MsgAnswer::Ok: return "OK";
        case platform::MsgAnswer::Cancel: return "Cancel";
        case platform::MsgAnswer::Yes: return "Yes";
        case platform::MsgAnswer::No: return "No";
        case platform::MsgAnswer::Retry: return "Retry";
    }
    return "?";
}

// A message's lines joined by single blanks: one report line per message.
std::string OneLine(const std::string& text) {
    std::string line;
    // A break is only remembered here and becomes a blank when more text follows, so "Disk
    // full.\r\n\r\nRetry?" gives "Disk full. Retry?", and breaks at either end add nothing.
    bool pendingBreak = false;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            pendingBreak = true;
            continue;
        }
        if (pendingBreak && !line.empty() && line.back() != ' ') line += ' ';
        pendingBreak = false;
        line += c;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

}  // namespace

std::string NoPromptLogPath(const std::string& packagePath) { return packagePath + ".noprompt.log"; }

platform::MsgAnswer NoPromptAnswer(platform::MsgButtons buttons) {
    switch (buttons) {
        case platform::MsgButtons::Ok: return platform::MsgAnswer::Ok;
        case platform::MsgButtons::YesNo: return platform::MsgAnswer::No;
        case platform::MsgButtons::OkCancel:
        case platform::MsgButtons::YesNoCancel:
        case platform::MsgButtons::RetryCancel: break;
    }
    // The three kinds of box that have a Cancel button end up here.
    return platform::MsgAnswer::Cancel;
}

std::string NoPromptLine(const platform::MessageBoxSpec& box, platform::MsgAnswer answer) {
    std::string line = std::string(KindOf(box.icon)) + ": " + OneLine(box.text);
    if (box.buttons != platform::MsgButtons::Ok) line += std::string(" [answered ") + ButtonName(answer) + "]";
    return line;
}

platform::MsgAnswer NoPromptDialogs::MessageBox(const platform::MessageBoxSpec& box) {
    const platform::MsgAnswer answer = NoPromptAnswer(box.buttons);
    Add(NoPromptLine(box, answer));
    return answer;
}

void NoPromptDialogs::ReportError(const std::string& caption, const std::string& message) {
    platform::MessageBoxSpec box;
    box.caption = caption;
    box.text = message;
    box.icon = platform::MsgIcon::Error;
    // Goes the way of any other box, so the error is reported in the same form; the answer is of
    // no use here.
    MessageBox(box);
}

void NoPromptDialogs::Add(std::string line) {
    // The stream may be null; the line is then only stored. Writing comes before the move below,
    // which gives the text away.
    if (errors_) errors_->Write(line + "\n");
    lines_.push_back(std::move(line));
}

bool NoPromptPlatform::OpenLog(const std::string& packagePath) {
    try {
        log_ = inner_.Files().CreateFile(NoPromptLogPath(packagePath));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool NoPromptPlatform::WriteLog(int exitCode) {
    if (!log_) return false;
    std::string text;
    for (const auto& line : dialogs_.Lines()) text += line + "\r\n";
    // Added last, so a report without any boxes still holds this line.
    text += "exit code " + std::to_string(exitCode) + "\r\n";
    try {
        log_->Write(text.data(), text.size());
        log_->Close();
        log_.reset();
        return true;
    } catch (const std::exception&) {
        // The file is let go after a failure too, so a second call returns false instead of
        // writing again.
        log_.reset();
        return false;
    }
}

}  // namespace harbex::session
