// The Win32 backend's rich-text view, tree view, backdrop forms and label
// accelerators under Wine.
#include <gtest/gtest.h>

#include <windows.h>

#include <dbt.h>
#include <richedit.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "common/Errors.h"
#include "ui/Application.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Button.h"
#include "ui/RichView.h"
#include "ui/TreeView.h"
#include "ui/win32/Win32Backend.h"

namespace harbex::ui::win32 {
namespace {

// Drives a rich-text view, a tree view and the form around them through real windows, then checks
// both the kit's objects and what the Win32 controls report. One fixture shows a form with a
// read-only document view, the other a form with a tree and a default button that counts its
// clicks. Both show the form and pump messages in the constructor, so a test starts with live
// windows and later changes must reach them at once. User actions are imitated by sending the
// window messages the system would send.
void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Returns the full path, and the caller deletes the file. The temporary stream closes before the
// return, so the content is complete on disk, and binary mode leaves the line ends untouched.
std::string WriteTemp(const std::string& name, const std::string& content) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    std::string path = std::string(folder) + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// Holds a shown form with a read-only view, filled by each test itself. The form depends on the
// application and the application on the backend, so their declaration order must stay.
class Win32DocumentKitTest : public ::testing::Test {
protected:
    Win32DocumentKitTest() : backend(GetModuleHandleA(nullptr)), app(backend), form(app) {
        form.SetClientSize(511, 302);
        view = &form.Add<TRichView>();
        view->SetBounds(7, 7, 498, 238);
        view->SetReadOnly(true);
        view->SetVerticalScrollBar(true);
        form.Show();
        Pump();
    }
    HWND ViewWindow() const { return ToHwnd(view->Handle()); }

    // The character format at a character position, as the control reports it.
    CHARFORMATA FormatAt(int position) {
        // The format can only be asked of a selection, so this moves the view's selection to one
        // character and leaves it there. For position 6 it selects from 6 to 7.
        SendMessageA(ViewWindow(), EM_SETSEL, position, position + 1);
        CHARFORMATA format{};
        format.cbSize = sizeof format;
        SendMessageA(ViewWindow(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        return format;
    }

    Win32Backend backend;
    TApplication app;
    TForm form;
    TRichView* view = nullptr;
};

TEST_F(Win32DocumentKitTest, RichTextKeepsItsFormattingAndPlainTextIsShownAsItIs) {
    char name[MAX_PATH];
    GetClassNameA(ViewWindow(), name, sizeof name);
    EXPECT_STREQ(name, "RichEdit20A");
    EXPECT_TRUE(GetWindowLongA(ViewWindow(), GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(GetWindowLongA(ViewWindow(), GWL_STYLE) & WS_VSCROLL);

    std::string rtf =
        WriteTemp("hbx-kit-licence.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Terms\\par {\\b Bold} words\\par}");
    view->LoadFromFile(rtf);
    EXPECT_TRUE(view->RichText());
    EXPECT_EQ(view->Lines(), (std::vector<std::string>{"Terms", "Bold words"}));
    // "Terms\r" then "Bold": the rich edit counts a paragraph end as one character.
    CHARFORMATA bold = FormatAt(6);
    // The mask bit says that the selection is uniformly bold or not bold; only then does the
    // effects bit mean anything.
    EXPECT_TRUE((bold.dwMask & CFM_BOLD) && (bold.dwEffects & CFE_BOLD));
    CHARFORMATA plain = FormatAt(1);
    EXPECT_FALSE(plain.dwEffects & CFE_BOLD);

    // The text opens with a brace, as rich text does, but without the rtf keyword it must stay
    // plain. The line break at its end adds no empty third line.
    std::string text = WriteTemp("hbx-kit-licence.txt", "{not rich}\r\nSecond line\r\n");
    view->LoadFromFile(text);
    EXPECT_FALSE(view->RichText());
    EXPECT_EQ(view->Lines(), (std::vector<std::string>{"{not rich}", "Second line"}));
    std::remove(rtf.c_str());
    std::remove(text.c_str());
}

TEST_F(Win32DocumentKitTest, AFileThatCannotBeReadFailsToLoad) {
    try {
        view->LoadFromFile("C:\\no such folder\\licence.rtf");
        // FAIL records the failure and leaves the test; it throws no EHarbex that the handler
        // below could mistake for the expected one.
        FAIL() << "loaded";
    } catch (const EHarbex& error) {
        EXPECT_STREQ(error.what(), "Failed to Load Stream");
    }
}

TEST_F(Win32DocumentKitTest, ALongPlainTextIsLoadedWhole) {
    // Each line is 31 characters plus the digits of its number, line end included: 62,000 + 6,890
    // = 68,890 bytes in all. That is above 65,536, so a view that stopped at 64 KB would lose the
    // last lines.
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "Line " + std::to_string(i) + " of a long licence text.\r\n";
    std::string path = WriteTemp("hbx-kit-long.txt", text);
    view->LoadFromFile(path);
    ASSERT_EQ(view->Lines().size(), 2000u);
    EXPECT_EQ(view->Lines().back(), "Line 1999 of a long licence text.");
    std::remove(path.c_str());
}

TEST_F(Win32DocumentKitTest, ABackdropStaysBehindItsFrontWindowAndIsNotActivatedByClicks) {
    TForm backdrop(app);
    backdrop.SetBorderStyle(TBorderStyle::None);
    backdrop.SetPosition(TPosition::Designed);
    backdrop.SetBounds(0, 0, 1024, 768);
    // The link is made before Show, so the backdrop knows its front window from the moment it
    // appears.
    backdrop.SetBackdropOf(&form);
    backdrop.Show();  // after the front window, as preparation shows it
    HWND back = ToHwnd(backdrop.Handle());
    HWND front = ToHwnd(form.Handle());
    auto above = [](HWND hwnd, HWND other) {
        // GW_HWNDPREV steps to the next window higher in the stacking order. Starting at the lower
        // window, meeting the other one on the way up proves that it lies above.
        for (HWND h = GetWindow(other, GW_HWNDPREV); h; h = GetWindow(h, GW_HWNDPREV))
            if (h == hwnd) return true;
        return false;
    };
    // Its first second has passed: the order it keeps from now on.
    for (int i = 0; i < 30; ++i) {
        // Thirty rounds of 50 ms make 1.5 seconds. Pumping in every round lets timers and posted
        // messages do their work, which one long sleep would hold back.
        Sleep(50);
        Pump();
    }
    EXPECT_TRUE(above(front, back));
    EXPECT_TRUE(GetWindowLongA(back, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    // The message carries the hit-test code in the low word and the mouse message in the high
    // word. The expected answer refuses activation but does not swallow the click.
    EXPECT_EQ(SendMessageA(back, WM_MOUSEACTIVATE, WPARAM(back), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)), MA_NOACTIVATE);
    // Raised by force, it still stays behind.
    SetWindowPos(back, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The order is judged after a further 250 ms of pumping, so a correction that comes through a
    // message or timer counts as well.
    for (int i = 0; i < 5; ++i) {
        Sleep(50);
        Pump();
    }
    EXPECT_TRUE(above(front, back));
}

TEST_F(Win32DocumentKitTest, AltAndALabelsAcceleratorFocusItsEditBox) {
    auto& edit = form.Add<TEdit>();
    edit.SetBounds(200, 260, 200, 21);
    auto& label = form.Add<TLabel>();
    label.SetCaption("&Name:");
    label.SetBounds(150, 263, 0, 0);
    label.SetFocusControl(&edit);
    view->SetFocus();
    Pump();
    // The caption marks a capital N and the call passes a small one, so the match must ignore
    // case. The call goes straight to the form, with no Alt key involved.
    EXPECT_TRUE(form.DoAccelerator('n'));
    EXPECT_EQ(GetFocus(), ToHwnd(edit.Handle()));
    // No caption on the form marks an x, so the key must be reported as not handled.
    EXPECT_FALSE(form.DoAccelerator('x'));
}

}  // namespace
}  // namespace harbex::ui::win32

namespace harbex::ui::win32 {
namespace {

// Holds a shown form with an empty tree and a default button. The click count tells a test whether
// Enter got past the tree to the form.
class Win32TreeKitTest : public ::testing::Test {
protected:
    Win32TreeKitTest() : backend(GetModuleHandleA(nullptr)), app(backend), form(app) {
        form.SetClientSize(511, 302);
        tree = &form.Add<TTreeView>();
        tree->SetBounds(7, 7, 498, 182);
        tree->SetShowRoot(false);
        tree->SetReadOnly(true);
        proceed = &form.Add<TButton>();
        proceed->SetBounds(287, 266, 106, 29);
        proceed->SetCaption("Proceed");
        proceed->SetDefault(true);
        proceed->OnClick = [this] { ++proceeds; };
        form.Show();
        Pump();
    }
    HWND TreeWindow() const { return ToHwnd(tree->Handle()); }

    Win32Backend backend;
    TApplication app;
    TForm form;
    TTreeView* tree = nullptr;
    TButton* proceed = nullptr;
    int proceeds = 0;
};

TEST_F(Win32TreeKitTest, NodesTheirStatePicturesAndExpansionReachTheControl) {
    TTreeNode& a = tree->AddChild(nullptr, "Program");
    a.SetStateIndex(2);
    TTreeNode& child = tree->AddChild(&a, "Data");
    tree->AddChild(&child, "file.txt");
    EXPECT_EQ(SendMessageA(TreeWindow(), TVM_GETCOUNT, 0, 0), 3);
    // With the mask of both styles, the check fails if either one is set: lines at the root or
    // editable labels.
    EXPECT_FALSE(GetWindowLongA(TreeWindow(), GWL_STYLE) & (TVS_LINESATROOT | TVS_EDITLABELS));
    EXPECT_EQ(SendMessageA(TreeWindow(), TVM_GETINDENT, 0, 0), 19);
    TVITEMA item{};
    item.mask = TVIF_STATE | TVIF_HANDLE;
    item.hItem = static_cast<HTREEITEM>(a.Handle());
    // The state picture's index sits in bits 12 to 15 of the item state, so index 2 comes back as
    // 0x2000 and the shift by 12 makes it 2 again.
    item.stateMask = TVIS_STATEIMAGEMASK;
    SendMessageA(TreeWindow(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ((item.state & TVIS_STATEIMAGEMASK) >> 12, 2u);

    tree->FullExpand();
    EXPECT_TRUE(a.Expanded());
    EXPECT_TRUE(child.Expanded());
    // The same item structure is used again, so both the mask and the handle must be changed
    // before asking about the child.
    item.stateMask = TVIS_EXPANDED;
    item.hItem = static_cast<HTREEITEM>(child.Handle());
    SendMessageA(TreeWindow(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_TRUE(item.state & TVIS_EXPANDED);
    tree->SetShowRoot(true);
    EXPECT_TRUE(GetWindowLongA(TreeWindow(), GWL_STYLE) & TVS_LINESATROOT);
    tree->FullCollapse();
    EXPECT_FALSE(a.Expanded());
}

TEST_F(Win32TreeKitTest, AUserSelectionIsReportedAndProgramChangesOnlyOnce) {
    TTreeNode& a = tree->AddChild(nullptr, "One");
    TTreeNode& b = tree->AddChild(nullptr, "Two");
    int changes = 0;
    // Attached after the nodes are added, so only selection changes from here on are counted.
    tree->OnChange = [&] { ++changes; };
    tree->SetSelected(&a);
    // Selecting from code must report one change, even though the control sends notifications of
    // its own for it.
    EXPECT_EQ(changes, 1);
    // The user moves down with the arrow key.
    tree->SetFocus();
    SendMessageA(TreeWindow(), WM_KEYDOWN, VK_DOWN, 0);
    Pump();
    EXPECT_EQ(tree->Selected(), &b);
    EXPECT_EQ(changes, 2);
}

TEST_F(Win32TreeKitTest, EnterReachesTheTreesHandlerBeforeTheDefaultButton) {
    TTreeNode& a = tree->AddChild(nullptr, "One");
    tree->SetSelected(&a);
    int keys = 0;
    bool consume = true;
    tree->OnKeyDown = [&](TKey& key, TShiftState) {
        if (key == keys::Return) {
            ++keys;
            // A handler takes the key by setting it to zero; left as it is, the key goes on to the
            // form.
            if (consume) key = 0;
        }
    };
    tree->SetFocus();
    auto press = [&] {
        MSG message{TreeWindow(), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
        // Return is turned into a click on the default button by the dialog keyboard handling, so
        // the message has to pass through it. It is dispatched normally only when that handling
        // did not take it.
        if (!IsDialogMessageA(ToHwnd(form.Handle()), &message)) DispatchMessageA(&message);
        Pump();
    };
    press();
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(proceeds, 0);
    consume = false;
    press();
    EXPECT_EQ(keys, 2);
    EXPECT_EQ(proceeds, 1);  // what the handler leaves is the form's
}

TEST_F(Win32TreeKitTest, TheHitTestTellsTheStatePictureFromTheText) {
    TImageList states = backend.LoadImageList("CHECKS", 16, 16, 6);
    tree->SetStateImages(&states);
    TTreeNode& a = tree->AddChild(nullptr, "Program");
    a.SetStateIndex(1);
    RECT text{};
    HTREEITEM handle = static_cast<HTREEITEM>(a.Handle());
    std::memcpy(&text, &handle, sizeof handle);  // the item goes in, its place comes out
    // TRUE asks for the rectangle of the text alone, without the picture, so its left edge is the
    // border between the two.
    ASSERT_TRUE(SendMessageA(TreeWindow(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text)));
    const int y = (text.top + text.bottom) / 2;
    auto onText = tree->HitTest(text.left + 4, y);
    EXPECT_EQ(onText.node, &a);
    EXPECT_FALSE(onText.onStateIcon);
    // The pictures are 16 pixels wide and stand left of the text, so 8 pixels to the left is about
    // the middle of one.
    auto onState = tree->HitTest(text.left - 8, y);
    EXPECT_EQ(onState.node, &a);
    EXPECT_TRUE(onState.onStateIcon);
    EXPECT_EQ(tree->HitTest(text.right + 200, 160).node, nullptr);
    // The image list is local to this test and dies before the fixture's tree, so the tree must
    // let go of it first.
    tree->SetStateImages(nullptr);
}

// Files dropped from the shell arrive as an HDROP, as Explorer sends it.
HGLOBAL MakeDrop(POINT at, const std::vector<std::string>& files) {
    std::string names;
    // Every name ends in a zero and one more zero closes the list. For "C:\a.txt" and "C:\b c.txt"
    // that is 9 + 11 + 1 = 21 bytes.
    for (const auto& file : files) names += file + '\0';
    names += '\0';
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size());
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // The names follow the structure directly, so their offset is its size; fWide is off because
    // they are single-byte text.
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = at;
    drop->fNC = FALSE;
    drop->fWide = FALSE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size());
    GlobalUnlock(memory);
    return memory;
}

TEST_F(Win32TreeKitTest, DroppedFilesReachATreeThatAcceptsThem) {
    std::vector<std::string> dropped;
    POINT where{};
    tree->OnDropFiles = [&](int x, int y, const std::vector<std::string>& files, TShiftState) {
        where = {x, y};
        dropped = files;
    };
    EXPECT_FALSE(GetWindowLongA(TreeWindow(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    tree->SetAcceptFiles(true);
    EXPECT_TRUE(GetWindowLongA(TreeWindow(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    SendMessageA(TreeWindow(), WM_DROPFILES, WPARAM(MakeDrop({12, 30}, {"C:\\a.txt", "C:\\b c.txt"})), 0);
    EXPECT_EQ(dropped, (std::vector<std::string>{"C:\\a.txt", "C:\\b c.txt"}));
    EXPECT_EQ(where.x, 12);
    EXPECT_EQ(where.y, 30);

    dropped.clear();
    tree->SetAcceptFiles(false);
    EXPECT_FALSE(GetWindowLongA(TreeWindow(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    // Sending the message directly bypasses the window style, so this shows that the tree itself
    // also ignores drops once it no longer accepts them.
    SendMessageA(TreeWindow(), WM_DROPFILES, WPARAM(MakeDrop({12, 30}, {"C:\\a.txt"})), 0);
    EXPECT_TRUE(dropped.empty());
}

TEST_F(Win32TreeKitTest, TheDeviceChangeBroadcastReachesTheFormsHandlersUntilTheyGo) {
    int changes = 0;
    // Only the address matters: it identifies the handler when it is removed again.
    int key = 0;
    form.AddDeviceChangeHandler(&key, [&] { ++changes; });
    DEV_BROADCAST_VOLUME volume{};
    volume.dbcv_size = sizeof volume;
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    // The unit mask has one bit per drive letter from A at bit 0, so T is bit 19.
    volume.dbcv_unitmask = 1u << ('T' - 'A');
    HWND window = ToHwnd(form.Handle());
    SendMessageA(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume));
    SendMessageA(window, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&volume));
    EXPECT_EQ(changes, 2);
    form.RemoveDeviceChangeHandler(&key);
    SendMessageA(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume));
    EXPECT_EQ(changes, 2);
}

TEST_F(Win32TreeKitTest, ATreeThatKeepsItsSelectionShownSaysSoToTheControl) {
    EXPECT_FALSE(GetWindowLongA(TreeWindow(), GWL_STYLE) & TVS_SHOWSELALWAYS);
    // The kit's property is the inverse of the control's style: hiding off means the style is on.
    // Both directions are tried on the live window.
    tree->SetHideSelection(false);
    EXPECT_TRUE(GetWindowLongA(TreeWindow(), GWL_STYLE) & TVS_SHOWSELALWAYS);
    tree->SetHideSelection(true);
    EXPECT_FALSE(GetWindowLongA(TreeWindow(), GWL_STYLE) & TVS_SHOWSELALWAYS);
}

}  // namespace
}  // namespace harbex::ui::win32
