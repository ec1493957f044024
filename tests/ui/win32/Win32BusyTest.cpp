// A program at work, which keeps its message loop waiting, under Wine:
// with AnswerWhileBusy between its pieces of work another thread that asks
// the window for its caption gets an answer, and neither a click, a key nor
// a request to close acts, then or once the loop runs again.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/win32/Win32Backend.h"

namespace harbex::ui::win32 {
namespace {

void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

class Win32BusyTest : public ::testing::Test {
protected:
    Win32BusyTest() : backend(GetModuleHandleA(nullptr)), app(backend), form(app) {
        form.SetClientSize(300, 120);
        form.SetCaption("Busy 4711 Setup");
        button = &form.Add<TButton>();
        button->SetBounds(10, 10, 100, 30);
        button->SetCaption("Done");
        button->OnClick = [this] { ++clicks; };
        form.Show();
        Pump();
    }

    HWND Form() const { return reinterpret_cast<HWND>(form.Handle()); }

    // Works for the given time on this thread, answering (or not) every
    // 10 ms, while another thread asks for the caption and then asks the
    // window to close.
    struct Asked {
        bool answered = false;
        std::string caption;
    };
    Asked WorkWhileAsked(bool answering, UINT waitMs) {
        Asked asked;
        std::atomic<bool> done{false};
        std::thread other([&] {
            char buffer[64] = {};
            DWORD_PTR result = 0;
            asked.answered = SendMessageTimeoutA(Form(), WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer),
                                                 SMTO_NORMAL, waitMs, &result) != 0;
            asked.caption = buffer;
            SendMessageTimeoutA(Form(), WM_CLOSE, 0, 0, SMTO_NORMAL, waitMs, &result);
            done = true;
        });
        for (int i = 0; i < 300 && !done; ++i) {
            Sleep(10);
            if (answering) app.AnswerWhileBusy();
        }
        other.join();
        return asked;
    }

    Win32Backend backend;
    TApplication app;
    TForm form;
    TButton* button = nullptr;
    int clicks = 0;
};

TEST_F(Win32BusyTest, AnsweringWhileBusyAnswersTheCaptionAndLetsNoInputAct) {
    // A click on the button and Alt+F4, made while the program works.
    const HWND hwnd = reinterpret_cast<HWND>(button->Handle());
    PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    PostMessageA(hwnd, WM_KEYDOWN, VK_SPACE, 0);
    PostMessageA(hwnd, WM_KEYUP, VK_SPACE, 0);
    PostMessageA(Form(), WM_SYSKEYDOWN, VK_F4, 1 << 29);

    const Asked asked = WorkWhileAsked(true, 2000);
    EXPECT_TRUE(asked.answered);
    EXPECT_EQ(asked.caption, "Busy 4711 Setup");
    EXPECT_FALSE(form.Closed());

    // The work is over and the loop runs: nothing of it is left to act.
    Pump();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(form.Closed());
    // Input made now acts as ever.
    PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Pump();
    EXPECT_EQ(clicks, 1);
}

TEST_F(Win32BusyTest, WorkThatDoesNotAnswerLeavesTheAskerWaiting) {
    const Asked asked = WorkWhileAsked(false, 300);
    EXPECT_FALSE(asked.answered);
}

}  // namespace
}  // namespace harbex::ui::win32
