// Carries out the steps of a script against the program it starts.
#pragma once

#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "driver/Script.h"
#include "driver/win32/ChildProcess.h"
#include "driver/win32/WindowProbe.h"

namespace harbex::driver {

// A step that cannot be carried out as written (unknown command, missing
// argument): a fault of the script, not of the program under test.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Runner {
public:
    explicit Runner(std::ostream& out);

    // False when an expectation failed; the failure is already printed.
    bool Run(const Step& step);
    // Ends a program the script left running; false when there was one.
    bool Finish();

private:
    using Handler = bool (Runner::*)(const Step&);

    bool Start(const Step&);
    bool WaitWindow(const Step&);
    bool List(const Step&);
    bool ExpectText(const Step&);
    bool ReadMsgbox(const Step&);
    bool ExpectMsgbox(const Step&);
    bool AnswerMsgbox(const Step&);
    bool Click(const Step&);
    bool Hover(const Step&);
    bool Type(const Step&);
    bool Key(const Step&);
    bool WaitExit(const Step&);
    bool ExpectExit(const Step&);
    bool SleepStep(const Step&);
    bool Windows(const Step&);
    bool ExpectForeground(const Step&);
    bool ExpectFormat(const Step&);
    bool Screenshot(const Step&);
    bool Tree(const Step&);
    bool ClickNode(const Step&);
    bool ExpectFits(const Step&);
    bool ExpectUsable(const Step&);
    bool Accessible(const Step&);

    bool Fail(const Step& step, const std::string& what);
    unsigned Timeout(const Step& step, unsigned fallback) const;
    void RequireProgram(const Step& step) const;
    Hwnd CurrentWindow(const Step& step);
    // Waits for a message box of the program; 0 after a timeout.
    Hwnd WaitForMessageBox(unsigned timeoutMs);
    // Waits for a control of the current window; nullopt after a timeout.
    std::optional<ControlInfo> WaitForControl(const Step& step, const std::string& selector, unsigned timeoutMs);
    bool PollUntil(unsigned timeoutMs, const std::function<bool()>& done);
    // The process that owns a window, opened for reading its memory: the
    // program, or a process it started (a launcher's engine).
    void* ProcessOf(Hwnd window);

    std::ostream& out_;
    ChildProcess program_;
    Hwnd current_ = 0;
    std::map<std::string, Handler> handlers_;
    std::map<std::uint32_t, std::shared_ptr<void>> started_;  // processes of ProcessOf
};

}  // namespace harbex::driver
