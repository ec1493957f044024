/*
 * Carries out script steps against a running program and reports each outcome on the output
 * stream. Run looks the command up in a table and calls its handler, which checks its words with
 * Positional or Exactly, usually waits through PollUntil, and then acts or compares. A handler
 * returns false when the program did not do what was expected and throws ScriptError when the step
 * itself is wrong. The steps share the started program and current_, the window they work on:
 * wait-window and the message box steps set it, and CurrentWindow replaces it when it has gone.
 * Finish comes last and ends a program that is still running.
 */
#include "driver/win32/Runner.h"

#include <windows.h>
#include <oleacc.h>

#include <map>

#include <initializer_list>

#include "driver/Controls.h"
#include "driver/win32/Input.h"
#include "driver/win32/LayoutProbe.h"
#include "driver/win32/TreeProbe.h"

namespace harbex::driver {
namespace {

// Under Wine a cold start of a program takes about a second, more on a
// loaded machine running tests in parallel; the waits are generous and end
// as soon as their condition holds.
constexpr unsigned kWindowTimeoutMs = 30000;
constexpr unsigned kTextTimeoutMs = 5000;
// The pause between two checks in PollUntil, so a wait of 5000 ms makes about 250 checks at most.
constexpr unsigned kPollMs = 20;

bool IsOption(const std::string& word, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (OptionValue(word, n)) return true;
    return false;
}

// The arguments that are not one of the listed options, in their order. An option the command does
// not list stays among the words, so in Exactly it spoils the count and ends in the usage message
// instead of being ignored.
std::vector<std::string> Positional(const Step& step, std::initializer_list<const char*> options) {
    std::vector<std::string> words;
    for (const auto& a : step.args)
        if (!IsOption(a, options)) words.push_back(a);
    return words;
}

// The first occurrence wins when an option is given twice.
std::optional<std::string> Option(const Step& step, const char* name) {
    for (const auto& a : step.args)
        if (auto v = OptionValue(a, name)) return v;
    return std::nullopt;
}

std::vector<std::string> Exactly(const Step& step, std::size_t count, std::initializer_list<const char*> options,
                                 const char* usage) {
    auto words = Positional(step, options);
    if (words.size() != count) throw ScriptError("usage: " + step.command + " " + usage);
    return words;
}

// Gives "Yes,No" for two buttons and "(none)" for an empty list. expect-msgbox compares its
// buttons= value with this exact form, so the order of the buttons and the missing space after the
// comma matter to scripts.
std::string JoinButtons(const std::vector<std::string>& buttons) {
    std::string out;
    for (const auto& b : buttons) out += (out.empty() ? "" : ",") + b;
    return out.empty() ? "(none)" : out;
}

}  // namespace

// Maps each command word to the method that carries it out. A new command needs its entry here, or
// Run rejects it as unknown.
Runner::Runner(std::ostream& out) : out_(out) {
    handlers_ = {
        {"start", &Runner::Start},
        {"wait-window", &Runner::WaitWindow},
        {"list", &Runner::List},
        {"expect-text", &Runner::ExpectText},
        {"read-msgbox", &Runner::ReadMsgbox},
        {"expect-msgbox", &Runner::ExpectMsgbox},
        {"answer-msgbox", &Runner::AnswerMsgbox},
        {"click", &Runner::Click},
        {"hover", &Runner::Hover},
        {"type", &Runner::Type},
        {"key", &Runner::Key},
        {"wait-exit", &Runner::WaitExit},
        {"expect-exit", &Runner::ExpectExit},
        {"sleep", &Runner::SleepStep},
        {"windows", &Runner::Windows},
        {"expect-foreground", &Runner::ExpectForeground},
        {"expect-format", &Runner::ExpectFormat},
        {"screenshot", &Runner::Screenshot},
        {"tree", &Runner::Tree},
        {"click-node", &Runner::ClickNode},
        {"expect-fits", &Runner::ExpectFits},
        {"expect-usable", &Runner::ExpectUsable},
        {"accessible", &Runner::Accessible},
    };
}

// Passes on the handler's result: true when the step held, false when it failed and the failure
// has been reported.
bool Runner::Run(const Step& step) {
    auto handler = handlers_.find(step.command);
    if (handler == handlers_.end()) throw ScriptError("unknown command " + Quote(step.command));
    return (this->*handler->second)(step);
}

// A program left running counts as a failure, even if each step passed. The processes it started
// are ended first and the program itself after them, so that nothing stays on the desktop for the
// next script.
bool Runner::Finish() {
    if (!program_.Running()) return true;
    out_ << "FAIL: the program is still running at the end of the script; the driver ended it\n";
    TerminateStartedProcesses(program_.Id());
    program_.Terminate();
    return false;
}

// Always returns false, so a handler can report and leave in one statement. It does not stop
// anything itself, and ExpectMsgbox calls it several times for one step.
bool Runner::Fail(const Step& step, const std::string& what) {
    out_ << "FAIL line " << step.line << ": " << step.command << ": " << what << "\n";
    return false;
}

unsigned Runner::Timeout(const Step& step, unsigned fallback) const {
    auto v = Option(step, "timeout");
    if (!v) return fallback;
    auto ms = ParseNumber(*v);
    // Zero is allowed and means a single check without waiting; the upper limit is one hour.
    if (!ms || *ms < 0 || *ms > 3600000) throw ScriptError("timeout= takes milliseconds, not " + Quote(*v));
    return static_cast<unsigned>(*ms);
}

void Runner::RequireProgram(const Step& step) const {
    // Asks whether a program was started, not whether it still runs, because wait-exit and
    // expect-exit must also work after it has ended.
    if (!program_.Started()) throw ScriptError(step.command + " before start");
}

// Repeats the check until it returns true or the time is up. The check comes before the clock, so
// a timeout of 0 still looks once, and there is a last look after the final sleep. True only means
// that the check asked to stop: some callers also stop when the program has ended, and must look
// at what the check stored.
bool Runner::PollUntil(unsigned timeoutMs, const std::function<bool()>& done) {
    DWORD start = GetTickCount();
    for (;;) {
        if (done()) return true;
        // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to
        // 0x10 it gives 32 ms.
        if (GetTickCount() - start >= timeoutMs) return false;
        Sleep(kPollMs);
    }
}

// Keeps the window chosen earlier as long as it exists, and otherwise takes the first top-level
// window of the program. It stores its choice in current_, which the click and hover steps rely
// on, and returns 0 when there is no window.
Hwnd Runner::CurrentWindow(const Step& step) {
    RequireProgram(step);
    if (current_ && IsWindowAlive(current_)) return current_;
    auto windows = TopWindowsOf(program_.Id());
    current_ = windows.empty() ? 0 : windows.front().handle;
    return current_;
}

bool Runner::Start(const Step& step) {
    // No options are listed here, so words such as timeout=5 go to the program as its own
    // arguments.
    auto words = Positional(step, {});
    if (words.empty()) throw ScriptError("usage: start PROGRAM [ARGS...]");
    if (program_.Running()) throw ScriptError("a program is already running");
    std::vector<std::string> args(words.begin() + 1, words.end());
    std::string error = program_.Start(words.front(), args);
    if (!error.empty()) return Fail(step, "cannot start " + error);
    // A window kept from an earlier program must not be used for this one.
    current_ = 0;
    out_ << "started process " << program_.Id() << "\n";
    return true;
}

bool Runner::WaitWindow(const Step& step) {
    RequireProgram(step);
    auto caption = Option(step, "caption");
    auto cls = Option(step, "class");
    if (!caption && !cls) throw ScriptError("usage: wait-window caption=TEXT|class=CLASS [timeout=MS]");
    TopWindow found;
    bool ok = PollUntil(Timeout(step, kWindowTimeoutMs), [&] {
        for (const auto& w : TopWindowsOf(program_.Id()))
            if ((!caption || w.caption == *caption) && (!cls || SameText(w.className, *cls))) {
                found = w;
                return true;
            }
        // Once the program has ended no window can come, so the wait stops early instead of using
        // up its timeout.
        return !program_.Running();
    });
    // The poll also succeeds when the program ended, so the handle decides whether a window was
    // really found.
    if (!ok || !found.handle) {
        std::string seen;
        for (const auto& w : TopWindowsOf(program_.Id()))
            seen += " [class=" + w.className + " caption=" + Quote(w.caption) + "]";
        if (!program_.Running()) return Fail(step, "the program ended before the window appeared");
        return Fail(step, "no such window; visible windows:" + (seen.empty() ? std::string(" none") : seen));
    }
    current_ = found.handle;
    out_ << "window class=" << found.className << " caption=" << Quote(found.caption) << "\n";
    return true;
}

// Shows the current window as it is at this moment, without waiting for one. The client rectangle
// starts at 0,0, so its right and bottom are the width and height.
bool Runner::List(const Step& step) {
    Exactly(step, 0, {}, "");
    Hwnd window = CurrentWindow(step);
    if (!window) return Fail(step, "the program shows no window");
    RECT client{};
    GetClientRect(reinterpret_cast<HWND>(window), &client);
    out_ << "window caption=" << Quote(WindowText(window)) << " client=" << client.right << "x" << client.bottom
         << "\n";
    for (const auto& c : ControlsOf(window)) out_ << "  " << FormatControl(c) << "\n";
    return true;
}

std::optional<ControlInfo> Runner::WaitForControl(const Step& step, const std::string& selector, unsigned timeoutMs) {
    Selector sel;
    try {
        // Parsed once before the wait, so a malformed selector is a script error at once and not a
        // control that never turns up.
        sel = ParseSelector(selector);
    } catch (const std::invalid_argument& e) {
        throw ScriptError(e.what());
    }
    std::optional<ControlInfo> found;
    PollUntil(timeoutMs, [&] {
        // Asked anew in each round, so a window that opens or is replaced during the wait is
        // searched too.
        Hwnd window = CurrentWindow(step);
        if (!window) return false;
        auto controls = ControlsOf(window);
        // Copied, because the list of controls lives only for this round.
        if (const ControlInfo* c = FindControl(controls, sel)) found = *c;
        return found.has_value();
    });
    // The failure is reported here, so callers just return false when they get nothing.
    if (!found) Fail(step, "no control " + Describe(sel) + " in the current window");
    return found;
}

bool Runner::ExpectText(const Step& step) {
    auto words = Exactly(step, 2, {"timeout"}, "SELECTOR TEXT [timeout=MS]");
    Selector sel = ParseSelector(words[0]);
    std::string actual;
    bool found = false;
    bool ok = PollUntil(Timeout(step, kTextTimeoutMs), [&] {
        Hwnd window = CurrentWindow(step);
        if (!window) return false;
        auto controls = ControlsOf(window);
        const ControlInfo* c = FindControl(controls, sel);
        found = c != nullptr;
        actual = c ? c->text : std::string();
        // The separate flag tells a missing control from one whose text is empty; without it, an
        // expected empty text would match a control that is not there.
        return found && actual == words[1];
    });
    if (ok) return true;
    if (!found) return Fail(step, "no control " + Describe(sel) + " in the current window");
    return Fail(step, Describe(sel) + ": expected " + Quote(words[1]) + ", actual " + Quote(actual));
}

Hwnd Runner::WaitForMessageBox(unsigned timeoutMs) {
    Hwnd box = 0;
    PollUntil(timeoutMs, [&] {
        for (const auto& w : TopWindowsOf(program_.Id()))
            if (w.className == "#32770" && ReadMessageBox(w.handle)) {
                box = w.handle;
                return true;
            }
        return !program_.Running();
    });
    return box;
}

bool Runner::ReadMsgbox(const Step& step) {
    RequireProgram(step);
    Exactly(step, 0, {"timeout"}, "[timeout=MS]");
    Hwnd box = WaitForMessageBox(Timeout(step, kWindowTimeoutMs));
    // Read again after the wait, since the box may have closed in the meantime; that counts as no
    // box.
    auto info = box ? ReadMessageBox(box) : std::nullopt;
    if (!info) return Fail(step, program_.Running() ? "no message box appeared" : "the program ended without one");
    // The box becomes the current window, so a following answer-msgbox goes to this one.
    current_ = box;
    out_ << "msgbox caption=" << Quote(info->caption) << "\n"
         << "msgbox text=" << Quote(info->text) << "\n"
         << "msgbox icon=" << info->icon << " buttons=" << JoinButtons(info->buttons) << "\n";
    return true;
}

bool Runner::ExpectMsgbox(const Step& step) {
    RequireProgram(step);
    auto words = Exactly(step, 1, {"timeout", "caption", "icon", "buttons"},
                         "TEXT [caption=TEXT] [icon=NAME] [buttons=A,B] [timeout=MS]");
    // Polled until everything matches: a box can be found before it has
    // painted its icon, or before the program has set its final text.
    std::vector<std::string> mismatches;
    std::optional<MessageBoxInfo> info;
    Hwnd box = 0;
    PollUntil(Timeout(step, kWindowTimeoutMs), [&] {
        // A timeout of 0 looks just once, because the surrounding poll does the waiting.
        box = WaitForMessageBox(0);
        info = box ? ReadMessageBox(box) : std::nullopt;
        if (!info) return !program_.Running();
        // Only the differences of the latest round are reported, not those seen while the box was
        // still being filled.
        mismatches.clear();
        auto check = [&](const char* what, const std::string& expected, const std::string& actual) {
            if (expected != actual)
                mismatches.push_back(std::string(what) + ": expected " + Quote(expected) + ", actual " + Quote(actual));
        };
        check("text", words[0], info->text);
        if (auto v = Option(step, "caption")) check("caption", *v, info->caption);
        if (auto v = Option(step, "icon")) check("icon", *v, info->icon);
        if (auto v = Option(step, "buttons")) check("buttons", *v, JoinButtons(info->buttons));
        return mismatches.empty();
    });
    if (!info) return Fail(step, "expected a message box " + Quote(words[0]) + ", none appeared");
    // Set even when something differs, since the box is on the screen either way.
    current_ = box;
    // Each difference gets its own FAIL line, so one run shows them together.
    for (const auto& m : mismatches) Fail(step, m);
    if (!mismatches.empty()) return false;
    out_ << "msgbox " << Quote(info->text) << " as expected\n";
    return true;
}

bool Runner::AnswerMsgbox(const Step& step) {
    RequireProgram(step);
    auto words = Exactly(step, 1, {"timeout"}, "BUTTON [timeout=MS]");
    unsigned timeout = Timeout(step, kWindowTimeoutMs);
    // A box that an earlier step made current is preferred, which matters when several are open.
    // The check that it still is a message box keeps an ordinary current window from being
    // answered.
    Hwnd box =
        (current_ && IsWindowAlive(current_) && ReadMessageBox(current_)) ? current_ : WaitForMessageBox(timeout);
    if (!box) return Fail(step, "no message box to answer");
    // Read before the answer, so that the buttons can still be named if the wanted one is missing.
    auto info = ReadMessageBox(box);
    if (!AnswerMessageBox(box, words[0]))
        return Fail(step, "the message box has no button " + Quote(words[0]) + "; it has " +
                              JoinButtons(info ? info->buttons : std::vector<std::string>{}));
    // Hidden counts as closed too, because a dialog may disappear from the screen before its
    // window is destroyed.
    if (!PollUntil(timeout, [&] { return !IsWindowAlive(box) || !IsWindowVisible(reinterpret_cast<HWND>(box)); }))
        return Fail(step, "the message box stayed open after " + words[0]);
    // The next step then picks a window afresh instead of keeping the answered box.
    current_ = 0;
    out_ << "answered " << words[0] << "\n";
    return true;
}

bool Runner::Click(const Step& step) {
    auto words = Exactly(step, 1, {"timeout", "activate"}, "SELECTOR [activate=no] [timeout=MS]");
    auto activate = Option(step, "activate");
    if (activate && *activate != "no" && *activate != "yes") throw ScriptError("activate= takes yes or no");
    auto control = WaitForControl(step, words[0], Timeout(step, kTextTimeoutMs));
    if (!control) return false;
    // current_ is the window WaitForControl just searched, so the control belongs to it. With
    // activate=no the click alone has to bring the window forward.
    ClickAt(current_, *control, !activate || *activate == "yes");
    return true;
}

bool Runner::Windows(const Step& step) {
    RequireProgram(step);
    Exactly(step, 0, {}, "");
    for (const auto& w : TopWindowsOf(program_.Id()))
        out_ << "top-window class=" << w.className << " caption=" << Quote(w.caption)
             << (w.handle == Hwnd(GetForegroundWindow()) ? " foreground" : "") << "\n";
    return true;
}

bool Runner::ExpectForeground(const Step& step) {
    RequireProgram(step);
    Exactly(step, 0, {"caption", "timeout"}, "caption=TEXT [timeout=MS]");
    auto caption = Option(step, "caption");
    if (!caption) throw ScriptError("usage: expect-foreground caption=TEXT [timeout=MS]");
    std::string actual;
    bool ok = PollUntil(Timeout(step, kTextTimeoutMs), [&] {
        // The foreground window may belong to another program, and only its caption is compared.
        // The last one seen goes into the failure message.
        actual = WindowText(Hwnd(GetForegroundWindow()));
        return actual == *caption;
    });
    if (!ok) return Fail(step, "foreground window: expected " + Quote(*caption) + ", actual " + Quote(actual));
    out_ << "foreground " << Quote(actual) << "\n";
    return true;
}

bool Runner::Tree(const Step& step) {
    auto words = Exactly(step, 1, {"timeout"}, "SELECTOR [timeout=MS]");
    auto control = WaitForControl(step, words[0], Timeout(step, kTextTimeoutMs));
    if (!control) return false;
    auto items = VisibleTreeItems(ProcessOf(control->handle), control->handle);
    if (!items) return Fail(step, "the tree view cannot be read");
    for (const auto& item : *items)
        out_ << "node " << std::string(std::size_t(item.level) * 2, ' ') << Quote(item.text)
             << " state=" << item.stateImage << (item.expanded ? " expanded" : "") << (item.selected ? " selected" : "")
             << "\n";
    return true;
}

bool Runner::ClickNode(const Step& step) {
    auto words =
        Exactly(step, 2, {"timeout", "part", "button"}, "SELECTOR TEXT [part=state|label] [button=left|right]");
    const std::string part = Option(step, "part").value_or("label");
    const std::string button = Option(step, "button").value_or("left");
    if (part != "state" && part != "label") throw ScriptError("part= is state or label");
    if (button != "left" && button != "right") throw ScriptError("button= is left or right");
    auto control = WaitForControl(step, words[0], Timeout(step, kTextTimeoutMs));
    if (!control) return false;
    std::optional<TreeItem> found;
    PollUntil(Timeout(step, kTextTimeoutMs), [&] {
        auto items = VisibleTreeItems(ProcessOf(control->handle), control->handle);
        if (items)
            for (const auto& item : *items)
                if (item.text == words[1]) found = item;
        return found.has_value();
    });
    if (!found) return Fail(step, "the tree shows no node " + Quote(words[1]));
    // Client coordinates of the tree, as ClickAtPoint takes them: a row from 16 to 32 is clicked
    // at 24. The state image is hit 8 pixels in from its left edge, the label in its middle.
    const int y = (found->top + found->bottom) / 2;
    const int x = part == "state" ? found->stateLeft + 8 : (found->left + found->right) / 2;
    ClickAtPoint(current_, control->handle, x, y, button == "right");
    return true;
}

// Finds the process that owns a window, which may be one that the program started. The Runner
// keeps ownership of the returned handle; callers must not close it.
void* Runner::ProcessOf(Hwnd window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(reinterpret_cast<HWND>(window), &pid);
    // An id of 0 means the window no longer exists; the program's own handle is returned then.
    if (pid == 0 || pid == program_.Id()) return program_.Handle();
    // Makes an empty entry for a new id. If opening fails it stays empty, so the next call tries
    // again. A handle kept here also keeps the system from giving the id to another process.
    auto& handle = started_[pid];
    if (!handle) {
        // These rights allow memory to be allocated, read and written in the other process.
        HANDLE opened = OpenProcess(
            PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION, FALSE, pid);
        if (!opened) return program_.Handle();
        // The deleter closes the handle when the map entry goes.
        handle = std::shared_ptr<void>(opened, [](void* h) { CloseHandle(h); });
    }
    return handle.get();
}

bool Runner::Screenshot(const Step& step) {
    auto words = Exactly(step, 1, {}, "FILE.bmp");
    // A moment for what the last step changed to be painted.
    Sleep(300);
    std::string error = SaveScreenBitmap(words[0]);
    if (!error.empty()) return Fail(step, error);
    out_ << "screenshot " << Quote(words[0]) << "\n";
    return true;
}

bool Runner::ExpectFormat(const Step& step) {
    auto words = Exactly(step, 3, {"timeout"}, "SELECTOR TEXT bold|italic|underline|plain [timeout=MS]");
    const std::string& style = words[2];
    if (style != "bold" && style != "italic" && style != "underline" && style != "plain")
        throw ScriptError("the style is bold, italic, underline or plain, not " + Quote(style));
    auto control = WaitForControl(step, words[0], Timeout(step, kTextTimeoutMs));
    if (!control) return false;
    std::optional<RichTextFormat> format;
    // Waits for the text to appear, not for its style: the format found first is the one judged.
    bool ok = PollUntil(Timeout(step, kTextTimeoutMs), [&] {
        format = FormatOfText(ProcessOf(control->handle), control->handle, words[1]);
        return format.has_value();
    });
    if (!ok) return Fail(step, Describe(ParseSelector(words[0])) + " shows no " + Quote(words[1]));
    const bool plain = !format->bold && !format->italic && !format->underline;
    // Bold, italic and underline each ask for that one attribute and allow others. Text that is
    // bold and italic passes for bold and for italic; only plain requires that none of the three
    // is set.
    const bool holds = style == "bold"        ? format->bold
                       : style == "italic"    ? format->italic
                       : style == "underline" ? format->underline
                                              : plain;
    if (!holds)
        return Fail(step, Quote(words[1]) + ": expected " + style + ", actual" + (format->bold ? " bold" : "") +
                              (format->italic ? " italic" : "") + (format->underline ? " underline" : "") +
                              (plain ? " plain" : ""));
    out_ << "format " << Quote(words[1]) << " " << style << "\n";
    return true;
}

bool Runner::Hover(const Step& step) {
    auto words = Exactly(step, 1, {"timeout"}, "SELECTOR [timeout=MS]");
    auto control = WaitForControl(step, words[0], Timeout(step, kTextTimeoutMs));
    if (!control) return false;
    MoveTo(current_, *control);
    return true;
}

bool Runner::Type(const Step& step) {
    auto words = Exactly(step, 1, {}, "TEXT");
    Hwnd window = CurrentWindow(step);
    if (!window) return Fail(step, "the program shows no window");
    // Keys go to the window that has the focus, so it is brought to the front first. The step
    // names no control: the text lands wherever the focus is.
    Activate(window);
    TypeText(words[0]);
    return true;
}

bool Runner::Key(const Step& step) {
    auto words = Exactly(step, 1, {}, "NAME");
    Hwnd window = CurrentWindow(step);
    if (!window) return Fail(step, "the program shows no window");
    Activate(window);
    if (!PressKey(words[0])) throw ScriptError("unknown key " + Quote(words[0]));
    return true;
}

bool Runner::WaitExit(const Step& step) {
    RequireProgram(step);
    Exactly(step, 0, {"timeout"}, "[timeout=MS]");
    unsigned timeout = Timeout(step, kWindowTimeoutMs);
    // The exit code is read only after this wait has succeeded, both here and in ExpectExit. Any
    // code passes in wait-exit.
    if (!program_.WaitForExit(timeout))
        return Fail(step, "the program still runs after " + std::to_string(timeout) + " ms");
    out_ << "exit-code " << *program_.ExitCode() << "\n";
    return true;
}

bool Runner::ExpectExit(const Step& step) {
    RequireProgram(step);
    auto words = Exactly(step, 1, {"timeout"}, "CODE [timeout=MS]");
    auto expected = ParseNumber(words[0]);
    if (!expected) throw ScriptError("not an exit code: " + Quote(words[0]));
    unsigned timeout = Timeout(step, kWindowTimeoutMs);
    if (!program_.WaitForExit(timeout))
        return Fail(step, "expected exit code " + words[0] + ", the program still runs after " +
                              std::to_string(timeout) + " ms");
    auto actual = *program_.ExitCode();
    // Exit codes are unsigned 32-bit values, so an expected -1 is compared as 4294967295.
    if (actual != static_cast<std::uint32_t>(*expected))
        return Fail(step, "expected exit code " + words[0] + ", actual " + std::to_string(actual));
    out_ << "exit-code " << actual << " as expected\n";
    return true;
}

bool Runner::SleepStep(const Step& step) {
    auto words = Exactly(step, 1, {}, "MS");
    auto ms = ParseNumber(words[0]);
    // At most ten minutes. The step needs no program and may come before start.
    if (!ms || *ms < 0 || *ms > 600000) throw ScriptError("sleep takes milliseconds");
    Sleep(static_cast<DWORD>(*ms));
    return true;
}

}  // namespace harbex::driver

namespace harbex::driver {

bool Runner::ExpectFits(const Step& step) {
    Exactly(step, 0, {"dpi", "font", "size"}, "dpi=N [font=NAME] [size=POINTS]");
    auto dpi = ParseNumber(Option(step, "dpi").value_or(""));
    if (!dpi || *dpi < 48 || *dpi > 960) throw ScriptError("dpi= takes the window's DPI");
    auto size = ParseNumber(Option(step, "size").value_or("8"));
    if (!size || *size < 1 || *size > 72) throw ScriptError("size= takes points");
    Hwnd window = CurrentWindow(step);
    if (!window) return Fail(step, "the program shows no window");
    // Measures once, without polling, so the window should have its final texts by now. The font
    // comes from the step and is not asked of the window.
    auto overflows = TextOverflows(window, int(*dpi), Option(step, "font").value_or("MS Sans Serif"), int(*size));
    for (const auto& line : overflows) out_ << "overflow " << line << "\n";
    if (!overflows.empty())
        return Fail(step, std::to_string(overflows.size()) + " texts need more room than they have");
    out_ << "fits\n";
    return true;
}

// Some control has the focus, the access keys of the visible controls are
// distinct, and every visible button has a name for a screen reader.
bool Runner::ExpectUsable(const Step& step) {
    Exactly(step, 0, {"timeout"}, "[timeout=MS]");
    Hwnd window = CurrentWindow(step);
    if (!window) return Fail(step, "the program shows no window");
    std::vector<std::string> faults;
    PollUntil(Timeout(step, kTextTimeoutMs), [&] {
        // Starts afresh in each round, because the focus may arrive a moment after the window;
        // only the faults of the last round count.
        faults.clear();
        auto controls = ControlsOf(window);
        bool focused = false;
        std::map<char, std::string> keys;
        for (const auto& c : controls) {
            if (!c.visible) continue;
            focused = focused || c.focused;
            // Stops one short of the end, so there is a character after the ampersand to look at.
            for (std::size_t i = 0; i + 1 < c.text.size(); ++i) {
                if (c.text[i] != '&') continue;
                // A doubled ampersand is shown as a plain one and marks no key. In "R&&D &Plan"
                // both are skipped and P is the access key.
                if (c.text[i + 1] == '&') {
                    ++i;
                    continue;
                }
                // CharUpperA treats a value with an empty high part as a single character. The
                // cast through an unsigned byte keeps it so: 0xE9 would otherwise be sign-extended
                // and taken for a pointer. Upper case makes "&save" and "&Send" collide.
                const char key = char(
                    std::uintptr_t(CharUpperA(reinterpret_cast<LPSTR>(std::uintptr_t(std::uint8_t(c.text[i + 1]))))));
                // emplace leaves an existing entry alone, so the message names the first control
                // that used the key.
                auto [at, fresh] = keys.emplace(key, c.text);
                if (!fresh)
                    faults.push_back("access key " + std::string(1, key) + " of " + Quote(c.text) + " is also " +
                                     Quote(at->second) + "'s");
                break;
            }
            // Check boxes, radio buttons and group boxes are of this class too, so they also need
            // a name.
            if (c.className == "Button" && AccessibleOf(c.handle).name.empty())
                faults.push_back(FormatControl(c) + " has no accessible name");
        }
        if (!focused) faults.push_back("no control has the focus");
        return faults.empty();
    });
    for (const auto& f : faults) out_ << "fault " << f << "\n";
    // The fault lines above carry the full list; the failure itself quotes the first.
    if (!faults.empty()) return Fail(step, faults.front());
    out_ << "usable\n";
    return true;
}

// Prints the control's own line first and then one for each child, such as the items of a tree.
// The check marks and the focusable flag are read from the state bits.
bool Runner::Accessible(const Step& step) {
    auto words = Exactly(step, 1, {"timeout"}, "SELECTOR [timeout=MS]");
    auto control = WaitForControl(step, words[0], Timeout(step, kTextTimeoutMs));
    if (!control) return false;
    auto print = [&](const char* what, const AccessibleInfo& info) {
        out_ << what << " name=" << Quote(info.name) << " role=" << Quote(info.role) << " value=" << Quote(info.value)
             << ((info.state & STATE_SYSTEM_CHECKED) ? " checked" : "")
             << ((info.state & STATE_SYSTEM_MIXED) ? " mixed" : "")
             << ((info.state & STATE_SYSTEM_FOCUSABLE) ? " focusable" : "") << "\n";
    };
    AccessibleInfo self = AccessibleOf(control->handle);
    if (!self.found) return Fail(step, "the control gives no accessible object");
    print("accessible", self);
    for (const auto& child : AccessibleChildrenOf(control->handle)) print("  child", child);
    return true;
}

}  // namespace harbex::driver
