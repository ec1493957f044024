// A form whose windows are made on demand, under Wine: nothing exists until
// the form is shown or its handle is asked for, and then every control
// shows the state it was given meanwhile.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <fstream>

#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Gauge.h"
#include "ui/Label.h"
#include "ui/RichView.h"
#include "ui/TreeView.h"
#include "ui/win32/Win32Backend.h"

namespace harbex::ui::win32 {
namespace {

// Checks that a form created with TWindowCreation::OnDemand keeps what its controls are told and
// carries it over once windows exist. The fixture builds the whole form and touches no handle;
// each test then brings the windows into being in its own way: by showing the form, by asking for
// its handle, or by loading a document into a view. After that the helpers read the real windows
// through the Win32 API, so the control objects and the system's view of them are compared.
// Messages are pumped after Show, before the windows are examined.
void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Reads at most 255 characters, as the last byte is kept for the terminator. The buffer starts
// zeroed, so a window without text gives an empty string.
std::string TextOf(HWND hwnd) {
    char buffer[256] = {};
    GetWindowTextA(hwnd, buffer, sizeof buffer);
    return buffer;
}

// Asks the tree control itself, not the node object, so it needs a node whose item already exists
// in the control. Only the bit named in stateMask is requested, and the same bit is tested in the
// answer.
bool Expanded(HWND tree, const TTreeNode& node) {
    TVITEMA item{};
    item.mask = TVIF_STATE | TVIF_HANDLE;
    item.hItem = static_cast<HTREEITEM>(node.Handle());
    item.stateMask = TVIS_EXPANDED;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return (item.state & TVIS_EXPANDED) != 0;
}

// The controls get their state, the focus is asked for and the form is
// retitled before any window exists.
class Win32OnDemandWindowsTest : public ::testing::Test {
protected:
    static constexpr const char* kCaption = "On demand 4711";

    // Nothing in here may ask for a handle, since that alone makes the windows and the tests would
    // no longer start without them. The focus request and the second caption come last on purpose:
    // both have to be remembered, and the later caption must win over "Untitled".
    Win32OnDemandWindowsTest()
        : backend(GetModuleHandleA(nullptr)), app(backend), form(app, TWindowCreation::OnDemand) {
        form.SetClientSize(511, 302);
        form.SetCaption("Untitled");
        label = &form.Add<TLabel>();
        label->SetBounds(7, 7, 0, 0);
        label->SetCaption("Choose what to install");
        tree = &form.Add<TTreeView>();
        tree->SetBounds(7, 30, 300, 150);
        program = &tree->AddChild(nullptr, "Program");
        tree->AddChild(program, "Help");
        documents = &tree->AddChild(program, "Documents");
        tree->AddChild(documents, "Samples");
        // Opens Program alone; the test expects Documents, one level down, to stay closed.
        program->Expand(false);
        tree->SetSelected(documents);
        name = &form.Add<TEdit>();
        name->SetBounds(320, 30, 180, 21);
        name->SetCaption("Ada");
        check = &form.Add<TCheckBox>();
        check->SetBounds(320, 60, 180, 17);
        check->SetCaption("Desktop icon");
        check->SetChecked(true);
        hidden = &form.Add<TButton>();
        hidden->SetBounds(320, 90, 80, 25);
        hidden->SetCaption("Hidden");
        hidden->Hide();
        proceed = &form.Add<TButton>();
        proceed->SetBounds(399, 266, 106, 29);
        proceed->SetCaption("Proceed");
        proceed->SetDefault(true);
        gauge = &form.Add<TGauge>();
        gauge->SetBounds(7, 270, 246, 20);
        gauge->SetProgress(40);
        name->SetFocus();
        form.SetCaption(kCaption);
    }

    HWND Of(const TControl& control) const { return ToHwnd(control.Handle()); }

    // Members are built in this order and destroyed in reverse, so the form goes before the
    // application and the backend it was built on.
    Win32Backend backend;
    TApplication app;
    TForm form;
    TLabel* label = nullptr;
    TTreeView* tree = nullptr;
    TTreeNode* program = nullptr;
    TTreeNode* documents = nullptr;
    TEdit* name = nullptr;
    TCheckBox* check = nullptr;
    TButton* hidden = nullptr;
    TButton* proceed = nullptr;
    TGauge* gauge = nullptr;
};

TEST_F(Win32OnDemandWindowsTest, ShownAtLastEveryControlHasTheStateItWasGiven) {
    // These three checks come before any use of Of() or form.Handle(), which would create the
    // windows. A search by caption finds a window without making one.
    EXPECT_FALSE(form.HasWindows());
    EXPECT_EQ(FindWindowA(nullptr, kCaption), nullptr);
    EXPECT_EQ(documents->Handle(), nullptr);

    form.Show();
    Pump();
    HWND window = FindWindowA(nullptr, kCaption);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window, ToHwnd(form.Handle()));
    EXPECT_TRUE(IsWindowVisible(window));
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 511);
    EXPECT_EQ(client.bottom, 302);

    for (const TControl* control : {static_cast<const TControl*>(label), static_cast<const TControl*>(tree),
                                    static_cast<const TControl*>(name), static_cast<const TControl*>(check),
                                    static_cast<const TControl*>(proceed), static_cast<const TControl*>(gauge)}) {
        ASSERT_NE(Of(*control), nullptr);
        EXPECT_EQ(GetParent(Of(*control)), window);
        EXPECT_TRUE(IsWindowVisible(Of(*control)));
    }
    // The hidden button is left out of the loop above because it must be the one control that does
    // not show.
    EXPECT_FALSE(IsWindowVisible(Of(*hidden)));
    EXPECT_EQ(TextOf(Of(*label)), "Choose what to install");
    EXPECT_EQ(TextOf(Of(*name)), "Ada");
    EXPECT_EQ(SendMessageA(Of(*check), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(TextOf(Of(*gauge)), "40%");
    // The button type is a number in the low bits of the style, not a flag, so it is masked out
    // and compared whole.
    EXPECT_EQ(GetWindowLongA(Of(*proceed), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(GetFocus(), Of(*name));

    HWND treeWindow = Of(*tree);
    // Program, Help, Documents and Samples make four; items under a closed node count too.
    EXPECT_EQ(SendMessageA(treeWindow, TVM_GETCOUNT, 0, 0), 4);
    EXPECT_TRUE(Expanded(treeWindow, *program));
    EXPECT_FALSE(Expanded(treeWindow, *documents));
    // The caret item is the tree's selection, chosen in the fixture before the item had a handle.
    EXPECT_EQ(SendMessageA(treeWindow, TVM_GETNEXTITEM, TVGN_CARET, 0), reinterpret_cast<LRESULT>(documents->Handle()));

    // Tab walks the controls in the order they were added.
    EXPECT_EQ(GetNextDlgTabItem(window, Of(*name), FALSE), Of(*check));
}

TEST_F(Win32OnDemandWindowsTest, AHandleAskedForMakesTheWindowsAndTheyStayHidden) {
    HWND window = ToHwnd(form.Handle());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(form.HasWindows());
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(TextOf(window), kCaption);
    EXPECT_EQ(TextOf(Of(*name)), "Ada");
    // From here on the windows follow the controls (a hidden form's texts
    // when it is shown).
    name->SetCaption("Grace");
    check->SetChecked(false);
    form.Show();
    Pump();
    // Showing must reuse the window made for the earlier handle request; a handle the caller has
    // kept stays good.
    EXPECT_EQ(ToHwnd(form.Handle()), window);
    EXPECT_EQ(TextOf(Of(*name)), "Grace");
    EXPECT_EQ(SendMessageA(Of(*check), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(Win32OnDemandWindowsTest, ADocumentLoadedIntoAViewMakesTheWindows) {
    auto& view = form.Add<TRichView>();
    view.SetBounds(7, 190, 300, 70);
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "on-demand-readme.txt";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the view opens it. Binary mode keeps the line end exactly as written.
    std::ofstream(path, std::ios::binary) << "Read me first.\r\n";
    view.LoadFromFile(path);
    std::remove(path.c_str());
    // The form was never shown and no handle was asked for here, so loading is what made the
    // windows. The file is already deleted, so the lines below come from the view.
    EXPECT_TRUE(form.HasWindows());
    EXPECT_FALSE(view.RichText());
    EXPECT_EQ(view.Lines(), std::vector<std::string>{"Read me first."});
}

}  // namespace
}  // namespace harbex::ui::win32
