// What the installation run needs from the window that shows it.
//
// The setup window implements this for the interactive session; in a silent
// session the same window, hidden, serves. Tests use a recording stand-in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace harbex::engine {

// One progress row: a label above a gauge.
class ProgressRow {
public:
    virtual ~ProgressRow() = default;
    virtual void SetCaption(const std::string& text) = 0;
    virtual void SetMax(std::uint64_t max) = 0;
    virtual void SetPosition(std::uint64_t position) = 0;
};

class RunUi {
public:
    virtual ~RunUi() = default;
    // Adds a row below the previous one; the row lives until FreeProgressRows.
    virtual ProgressRow& AddProgressRow(const std::string& text) = 0;
    virtual void FreeProgressRows() = 0;
    // Repaints the setup window and, when shown, the background window;
    // then lets the windows answer, as AnswerMessages.
    virtual void Repaint() = 0;
    // Called between the pieces of the run's work, which keeps the message
    // loop waiting: the windows answer what is sent to them and paint,
    // while clicks and keys do nothing and the window does not close.
    virtual void AnswerMessages() = 0;
    // Owner and caption of the run's message boxes.
    virtual platform::WindowHandle Owner() = 0;
    virtual std::string Caption() = 0;
};

// The controls of the end page, shown after the run. The window wires its
// buttons: the Done button to BtnDoneClick, the exit button (the aborted
// page's) to the window's exit, restart now to BtnRebootNowClick (then the
// message loop ends), restart later to the window's exit.
class EndPage {
public:
    virtual ~EndPage() = default;
    // LabelDone with text, shown.
    virtual void ShowDoneText(const std::string& text) = 0;
    // BtnDone with caption, shown; its click is BtnDoneClick.
    virtual void ShowDoneButton(const std::string& caption) = 0;
    // BtnDone with caption, shown; its click leaves the program (the
    // aborted page's button).
    virtual void ShowExitButton(const std::string& caption) = 0;
    // LabelReboot, BtnRebootNow (the default button) and BtnRebootLater
    // (the cancel button), shown.
    virtual void ShowRestartOffer(const std::string& label, const std::string& restartNow,
                                  const std::string& restartLater) = 0;
    // Below the aborted page's text, after a transactional run was undone:
    // heading above a list of what could not be given back, one line each.
    virtual void ShowNotUndone(const std::string& heading, const std::vector<std::string>& items) = 0;
    // Posts the close request to the setup window and closes the background
    // window, as the exit button does.
    virtual void Leave() = 0;
};

}  // namespace harbex::engine
