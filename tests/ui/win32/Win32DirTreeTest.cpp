// The directory tree under Wine while it reads a folder of thousands from a
// slow drive: its form keeps answering other threads' messages.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "controls/DirTree.h"
#include "platform/win32/Win32Platform.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/win32/Win32Backend.h"

namespace harbex::ui::win32 {
namespace {

TEST(Win32DirTreeTest, TheFormAnswersWhileAFolderOfThousandsIsRead) {
    auto platform = platform::CreateWin32Platform();
    Win32Backend backend(GetModuleHandleA(nullptr));
    TApplication app(backend);
    TForm form(app);
    form.SetClientSize(378, 268);
    form.SetCaption("Select Folder");
    auto& tree = form.Add<controls::TDirTree>(*platform);
    tree.SetBounds(7, 35, 365, 197);

    // A network folder of 2,000 subfolders that delivers one a millisecond
    // or so, with nothing below them; every other folder as the disk has it.
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string slow = std::string(temp) + "harbex-slow\\";
    CreateDirectoryA(slow.c_str(), nullptr);
    const int count = 2000;
    int next = 0;
    tree.OnFindDir = [&](const std::string& path, controls::TDirRec& rec, int& result, bool first) {
        result = 1;
        if (path == slow) {
            if (first) next = 0;
            if (next == count) return;
            Sleep(1);
            rec.Attr = platform::kAttrDirectory;
            rec.Name = "Folder " + std::to_string(next++);
            result = 0;
            return;
        }
        if (path.rfind(slow, 0) == 0) return;
        WIN32_FIND_DATAA data;
        if (first) {
            HANDLE search = FindFirstFileA((path + "*.*").c_str(), &data);
            if (search == INVALID_HANDLE_VALUE) return;
            rec.FindHandle = std::shared_ptr<void>(search, [](void* h) { FindClose(h); });
        } else if (!rec.FindHandle || !FindNextFileA(rec.FindHandle.get(), &data)) {
            return;
        }
        rec.Attr = data.dwFileAttributes;
        rec.Name = data.cFileName;
        result = 0;
    };
    form.Show();

    // Another thread asks the form for its caption every 50 ms.
    HWND hwnd = ToHwnd(form.Handle());
    std::atomic<bool> done{false};
    std::atomic<int> answered{0}, unanswered{0};
    std::atomic<bool> finished{false};
    std::thread asker([&] {
        while (!done) {
            char text[64];
            DWORD_PTR length = 0;
            if (SendMessageTimeoutA(hwnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 1000,
                                    &length))
                ++answered;
            else ++unanswered;
            Sleep(50);
        }
        finished = true;
    });
    const DWORD start = GetTickCount();
    tree.SetDirectory(slow);
    const DWORD took = GetTickCount() - start;
    done = true;
    // Its last question is answered too.
    while (!finished) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        Sleep(10);
    }
    asker.join();

    ui::TTreeNode* read = tree.FindNodeByPath(slow);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Count(), std::size_t(count));
    // The read took seconds; every question in that time had its answer
    // within a second.
    EXPECT_GT(took, 1500u);
    EXPECT_GT(answered.load(), 5);
    EXPECT_EQ(unanswered.load(), 0);
}

}  // namespace
}  // namespace harbex::ui::win32
