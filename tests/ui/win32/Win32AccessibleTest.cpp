// What a screen reader learns of the kit's controls under Wine, through
// the accessibility interfaces (oleacc): a tree view's nodes with their
// check states, a gauge's value, a glyph-only button's name.
#include <gtest/gtest.h>

#include <windows.h>
#include <oleacc.h>

#include <string>
#include <vector>

#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/Gauge.h"
#include "ui/TreeView.h"
#include "ui/win32/Win32Backend.h"

namespace harbex::ui::win32 {
namespace {

// Handles whatever is waiting in this thread's queue and returns once it is empty, so that a test
// looks at the windows after their pending messages, not before.
void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Takes over the BSTR and frees it, so the caller must not use text afterwards. A null text gives
// an empty string.
std::string Narrow(BSTR text) {
    if (!text) return {};
    char out[512] = {};
    WideCharToMultiByte(CP_ACP, 0, text, -1, out, sizeof out - 1, nullptr, nullptr);
    SysFreeString(text);
    return out;
}

// The accessibility calls choose their target by a number in a VARIANT: CHILDID_SELF (0) is the
// object itself, its simple children count from 1.
VARIANT Child(LONG id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// The answers for one object or child. A question that isn't answered with S_OK leaves its field
// empty or 0.
struct Told {
    std::string name, value;
    LONG role = 0, state = 0;
};

class Win32AccessibleTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the backend, application and form exist
    // before COM is initialised.
    Win32AccessibleTest() : backend(GetModuleHandleA(nullptr)), app(backend), form(app) {
        CoInitialize(nullptr);
        form.SetClientSize(300, 200);
    }
    ~Win32AccessibleTest() override {
        // The interfaces must be released while COM is still initialised. The form is destroyed
        // only after this body, so its windows are still there.
        for (IAccessible* object : objects_) object->Release();
        CoUninitialize();
    }
    // The pointer returned is borrowed: the fixture keeps the reference and releases it in its
    // destructor, so tests must not release it. It is null if the call fails, which the tests
    // check before use.
    IAccessible* ObjectOf(TControl& control) {
        IAccessible* object = nullptr;
        EXPECT_EQ(AccessibleObjectFromWindow(ToHwnd(control.Handle()), DWORD(OBJID_CLIENT), IID_IAccessible,
                                             reinterpret_cast<void**>(&object)),
                  S_OK);
        if (object) objects_.push_back(object);
        return object;
    }
    static Told Tell(IAccessible* object, LONG child) {
        Told told;
        BSTR text = nullptr;
        if (object->get_accName(Child(child), &text) == S_OK) told.name = Narrow(text);
        // Narrow has freed the name, so the pointer is cleared before it serves for the value.
        text = nullptr;
        if (object->get_accValue(Child(child), &text) == S_OK) told.value = Narrow(text);
        VARIANT v;
        VariantInit(&v);
        // A role may also come as a string, so the number is read only when the VARIANT holds one.
        if (object->get_accRole(Child(child), &v) == S_OK && v.vt == VT_I4) told.role = v.lVal;
        VariantInit(&v);
        if (object->get_accState(Child(child), &v) == S_OK && v.vt == VT_I4) told.state = v.lVal;
        return told;
    }

    // Declared in the order they depend on each other: app takes backend, and form takes app.
    Win32Backend backend;
    TApplication app;
    TForm form;

private:
    std::vector<IAccessible*> objects_;
};

TEST_F(Win32AccessibleTest, TreeNodesAreOutlineItemsWithTheirCheckStates) {
    auto& tree = form.Add<TTreeView>();
    tree.SetBounds(0, 0, 200, 150);
    // A node's state index picks from this list: 0 has no check, 1 is unchecked, 2 is checked and
    // 3 is checked and fixed, which is expected to be told as read-only too.
    tree.SetStateChecks({TNodeCheck::None, TNodeCheck::Unchecked, TNodeCheck::Checked, TNodeCheck::FixedChecked});
    struct Case {
        const char* text;
        int stateIndex;
        bool checked, readOnly;
    };
    const Case cases[] = {
        {"Program", 3, true, true},
        {"Samples", 2, true, false},
        {"Extras", 1, false, false},
        {"Plain", 0, false, false},
    };
    // A null parent makes all four nodes top-level, in table order.
    for (const Case& c : cases) tree.AddChild(nullptr, c.text).SetStateIndex(c.stateIndex);
    form.Show();
    Pump();
    IAccessible* object = ObjectOf(tree);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Tell(object, CHILDID_SELF).role, ROLE_SYSTEM_OUTLINE);
    LONG count = 0;
    ASSERT_EQ(object->get_accChildCount(&count), S_OK);
    ASSERT_EQ(count, LONG(std::size(cases)));
    for (LONG i = 0; i < count; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.text);
        // Child numbers start at 1, so "Program", row 0, is child 1.
        const Told told = Tell(object, i + 1);
        EXPECT_EQ(told.name, c.text);
        EXPECT_EQ(told.role, ROLE_SYSTEM_OUTLINEITEM);
        EXPECT_EQ((told.state & STATE_SYSTEM_CHECKED) != 0, c.checked);
        EXPECT_EQ((told.state & STATE_SYSTEM_READONLY) != 0, c.readOnly);
    }
    // A tick the user makes is told at once.
    tree.Item(2).SetStateIndex(2);
    // Item counts from 0 and the children from 1, so this is "Extras", which was unchecked in the
    // loop above.
    EXPECT_NE(Tell(object, 3).state & STATE_SYSTEM_CHECKED, 0);
    // Past the last node there is no child.
    VARIANT none = Child(count + 1);
    // With four nodes the number asked for is 5.
    BSTR name = nullptr;
    EXPECT_NE(object->get_accName(none, &name), S_OK);
}

TEST_F(Win32AccessibleTest, TheGaugeIsAProgressBarWithItsPercentage) {
    auto& gauge = form.Add<TGauge>();
    gauge.SetBounds(0, 0, 200, 20);
    // With a maximum other than 100 the percentage differs from the raw progress: 80 of 200 is
    // 40%.
    gauge.SetMaxValue(200);
    gauge.SetProgress(80);
    form.Show();
    Pump();
    IAccessible* object = ObjectOf(gauge);
    ASSERT_NE(object, nullptr);
    Told told = Tell(object, CHILDID_SELF);
    EXPECT_EQ(told.role, ROLE_SYSTEM_PROGRESSBAR);
    EXPECT_EQ(told.value, "40%");
    gauge.SetProgress(200);
    EXPECT_EQ(Tell(object, CHILDID_SELF).value, "100%");
}

TEST_F(Win32AccessibleTest, AGlyphOnlyButtonIsNamedAfterItsHint) {
    auto& button = form.Add<TButton>();
    button.SetBounds(0, 0, 43, 29);
    // No caption is set, so the hint is the only text the test gives the button for a name.
    button.SetHint("Print");
    TPicture glyph;
    glyph.kind = TPicture::Kind::Bitmap;
    glyph.width = glyph.height = 16;
    // The pixels are left unset, as the test looks only at the name and not at the picture.
    HBITMAP bitmap = CreateBitmap(16, 16, 1, 32, nullptr);
    // The deleter ties the GDI bitmap to the shared pointer: it is deleted when the last copy of
    // the glyph goes.
    glyph.native = std::shared_ptr<void>(bitmap, [](void* h) { DeleteObject(static_cast<HGDIOBJ>(h)); });
    button.SetGlyph(glyph);
    form.Show();
    Pump();
    IAccessible* object = ObjectOf(button);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Tell(object, CHILDID_SELF).name, "Print");
}

}  // namespace
}  // namespace harbex::ui::win32
