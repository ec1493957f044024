/*
 * Drives a TURLLabel with simulated mouse input and checks what it opens, which colour it shows
 * and which events it raises. The fixture puts one label on a form and hands it a shell that
 * stores each open request instead of launching anything. Tests send pointer moves, presses and
 * releases through the backend, then compare the stored requests and the label's font colour. The
 * label and its shell are made anew for each test, so records don't carry over between tests.
 */
#include "controls/URLLabel.h"

#include <gtest/gtest.h>

#include "ui/KitFixture.h"

namespace harbex::ui::test {
namespace {

struct Opened {
    platform::WindowHandle owner;
    std::string verb, file;
    // Lets EXPECT_EQ compare whole vectors of records, so order and count are checked along with
    // the contents.
    bool operator==(const Opened& o) const { return owner == o.owner && verb == o.verb && file == o.file; }
};

class RecordingShell : public platform::Shell {
public:
    // Parameters, folder and show command are dropped, so no expectation here can depend on them.
    void Execute(platform::WindowHandle owner, const std::string& verb, const std::string& file, const std::string&,
                 const std::string&, platform::ShowCommand) override {
        opened.push_back({owner, verb, file});
    }
    // Forwards to Execute, so a request made by either route lands in the same list.
    void ExecuteAsUser(platform::WindowHandle owner, const std::string& verb, const std::string& file,
                       const std::string& parameters, const std::string& folder, platform::ShowCommand show) override {
        Execute(owner, verb, file, parameters, folder, show);
    }
    void CreateShellLink(const platform::ShellLinkSpec&) override {}
    bool RegisterServer(const std::string&) override { return false; }
    bool UnregisterServer(const std::string&) override { return false; }
    bool RegisterTypeLibrary(const std::string&) override { return false; }
    bool UnregisterTypeLibrary(const std::string&) override { return false; }
    ItemLook SmallIcon(const std::string&, bool) override { return {}; }
    std::uintptr_t SmallSystemImageList() override { return 0; }
    bool FolderShared(const std::string&) override { return false; }

    std::vector<Opened> opened;
};

class URLLabelTest : public KitTest {
protected:
    // The 60x13 box at (7, 7) is what the edge cases of the release test measure against.
    URLLabelTest() : link(form.Add<controls::TURLLabel>(shell)) {
        link.SetBounds(7, 7, 60, 13);
        link.SetAutoSize(false);
        link.SetFontColor(0x00800080);  // what the form gave it, neither link colour
        link.SetURL("http://example.org/");
        form.Show();
    }

    // Must stay declared before link: members are built in declaration order, and link's
    // initializer passes this shell on.
    RecordingShell shell;
    controls::TURLLabel& link;
};

TEST_F(URLLabelTest, StartsAsAHandPointerLink) {
    controls::TURLLabel& fresh = form.Add<controls::TURLLabel>(shell);
    EXPECT_EQ(fresh.Caption(), "Click me!");
    EXPECT_EQ(fresh.Cursor(), crHandPoint);
    EXPECT_EQ(fresh.ColorMoveOver(), clBlue);
    EXPECT_EQ(fresh.ColorClick(), clRed);
}

TEST_F(URLLabelTest, ColoursFollowHoverAndPress) {
    backend.MoveMouseOver(link);
    EXPECT_EQ(link.Font().color, clBlue);
    backend.MouseDown(link, TMouseButton::Left, 3, 3);
    EXPECT_EQ(link.Font().color, clRed);
    // (200, 200) on the form lies outside the label, which ends near (67, 20), so the original
    // colour returns although the button is still down.
    backend.MoveMouse(form, {200, 200});
    EXPECT_EQ(link.Font().color, 0x00800080u);
    backend.MoveMouseOver(link);  // back while the button is still held
    EXPECT_EQ(link.Font().color, clRed);
}

TEST_F(URLLabelTest, ReleaseOpensOnlyInsideTheLabelRightAndBottomEdgesIncluded) {
    struct Case {
        int x, y;
        bool opens;
    };
    // Coordinates are relative to the label. In a 60x13 box, x = 60 and y = 13 still count as
    // inside, while 61, 14 and -1 do not.
    const Case cases[] = {{0, 0, true}, {60, 13, true}, {61, 5, false}, {5, 14, false}, {-1, 5, false}, {5, -1, false}};
    for (const auto& c : cases) {
        shell.opened.clear();
        backend.MoveMouseOver(link);
        backend.MouseDown(link, TMouseButton::Left, 5, 5);
        // A release outside is preceded by a real move off the label, which is why those cases
        // expect the form's colour rather than the hover colour.
        if (!c.opens) backend.MoveMouse(form, {300, 200});
        backend.MouseUp(link, TMouseButton::Left, c.x, c.y);
        EXPECT_EQ(shell.opened.size(), c.opens ? 1u : 0u) << c.x << "," << c.y;
        EXPECT_FALSE(link.Pressed());
        EXPECT_EQ(link.Font().color, c.opens ? clBlue : 0x00800080u) << c.x << "," << c.y;
        // Leaves the label so that the next case starts with a fresh entry.
        backend.MoveMouse(form, {300, 200});
    }
}

TEST_F(URLLabelTest, AnyButtonOpensTheAddressOrElseTheCaption) {
    int mouseEvents = 0, clicks = 0;
    link.OnMouseDown = [&](TMouseButton, TShiftState, int, int) { ++mouseEvents; };
    link.OnMouseUp = [&](TMouseButton, TShiftState, int, int) { ++mouseEvents; };
    link.OnClick = [&] { ++clicks; };
    backend.MouseDown(link, TMouseButton::Right, 5, 5);
    backend.MouseUp(link, TMouseButton::Right, 5, 5);
    link.SetURL("");
    // The second expected record carries this caption as its file, not the address of the first.
    link.SetCaption("C:\\");
    backend.Click(link);
    const std::vector<Opened> expected = {{form.Handle(), "open", "http://example.org/"},
                                          {form.Handle(), "open", "C:\\"}};
    EXPECT_EQ(shell.opened, expected);
    // Neither press reaches the OnMouseDown or OnMouseUp handlers, and OnClick runs once over the
    // two openings.
    EXPECT_EQ(mouseEvents, 0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(URLLabelTest, ReleaseWithoutPressOpensNothing) {
    backend.MoveMouseOver(link);
    backend.MouseUp(link, TMouseButton::Left, 5, 5);
    EXPECT_TRUE(shell.opened.empty());
}

}  // namespace
}  // namespace harbex::ui::test
