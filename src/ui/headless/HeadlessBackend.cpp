/*
 * Stands in for a window system: text is measured by arithmetic, pictures are described rather
 * than drawn, and user input is played by calling the controls' own Do handlers. Handlers run
 * inside the application's Guard, mostly one Guard per step, so a failure in one step does not
 * keep the next from running. Posted work sits in one first-in, first-out queue, which RunLoop,
 * RunModal and RunPosted (also through ProcessMessages) all drain. The active form and each form's
 * focus are kept here, and later input depends on them.
 */
#include "ui/headless/HeadlessBackend.h"

#include <algorithm>
#include <cctype>

#include "common/Errors.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/PictureHeader.h"
#include "ui/headless/HeadlessTree.h"

namespace harbex::ui::headless {
namespace {

// Starts with one line, so empty text still counts as a line, and a break at the end adds an empty
// one: "a\r\n" gives "a" and "".
std::vector<std::string> HardLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            // CR LF is one break, so its second character is skipped; a lone CR or LF also ends a
            // line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// A mark at the very end has nothing to underline and stays: "a&" shows "a&".
std::string WithoutAccelMarks(const std::string& text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;  // "&x" shows x, "&&" shows &
        shown += text[i];
    }
    return shown;
}

}  // namespace

TColor HeadlessCanvas::ColorToRGB(TColor color) { return backend_.ColorToRGB(color); }

// At size 10 a character is (60 + 4) / 8 = 8 wide and a line (130 + 4) / 8 = 16 high, so "abc"
// measures 24 x 16, or 27 x 16 in bold. Widths count the bytes of the string.
TSize HeadlessBackend::MeasureText(const TFont& font, const std::string& text, const TextFlags& flags) {
    // A size of zero or below is measured as 1, which keeps the extents positive.
    int size = std::max(1, font.size);
    int charWidth = (6 * size + 4) / 8 + (font.Bold() ? 1 : 0);
    int lineHeight = (13 * size + 4) / 8;
    auto width = [&](const std::string& s) { return int(s.size()) * charWidth; };

    std::vector<std::string> lines;
    for (std::string line : HardLines(text)) {
        // The marks go before wrapping, so that they take no room when a line is tested against
        // the wrap width.
        if (flags.showAccelChar) line = WithoutAccelMarks(line);
        if (!flags.wordWrap) {
            lines.push_back(line);
            continue;
        }
        std::string current;
        std::size_t start = 0;
        // Tells "no word yet" from an empty first word, so a blank at the start of a line keeps
        // its width.
        bool any = false;
        // The end position itself is allowed: after a trailing blank it yields one last empty
        // word, and the blank is still counted.
        while (start <= line.size()) {
            std::size_t blank = line.find(' ', start);
            std::string word = line.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
            std::string joined = any ? current + " " + word : word;
            // With 8-point text and a wrap width of 40, "one two three" breaks before "two" (7 * 6
            // = 42) and again before "three" (9 * 6 = 54): three lines, 30 wide and 39 high. The
            // first word is never tested, so an overlong one cannot leave an empty line before it.
            if (any && width(joined) > flags.wrapWidth) {
                lines.push_back(current);
                current = word;
            } else {
                current = joined;
            }
            any = true;
            if (blank == std::string::npos) break;
            start = blank + 1;
        }
        lines.push_back(current);
    }
    TSize extent{0, lineHeight * int(lines.size())};
    for (auto& line : lines) extent.cx = std::max(extent.cx, width(line));
    return extent;
}

// The frame adds 3 pixels on each side, and the caption 19 to the height: 2 * 3 = 6 and 19 + 2 * 3
// = 25.
TSize HeadlessBackend::FrameExtra(bool bordered) { return bordered ? TSize{6, 25} : TSize{0, 0}; }

// The results are in TColor order, blue highest: 0xCC6600 is red 00, green 66, blue CC.
TColor HeadlessBackend::ColorToRGB(TColor color) {
    if (!IsSystemColor(color)) return color;
    switch (SystemColorIndex(color)) {
        case 2: return 0x800000;   // active caption: navy
        case 5: return 0xFFFFFF;   // window
        case 15: return 0xC0C0C0;  // button face
        case 16: return 0x808080;  // button shadow
        case 17: return 0x808080;  // grey text
        case 20: return 0xFFFFFF;  // button highlight
        case 26: return 0xCC6600;  // hyperlinks
        default: return 0x000000;  // the text colours
    }
}

TPicture HeadlessBackend::LoadPicture(const std::string& path) {
    std::string bytes;
    try {
        if (!files_) throw EHarbex(PictureLoadError(path), ErrorKind::InOut);
        auto file = files_->OpenRead(path);
        bytes.resize(64);
        // Cuts the buffer to what was really read, so that a short file is not judged by padding
        // zeros.
        bytes.resize(file->Read(bytes.data(), bytes.size()));
    } catch (const EHarbex&) {
        // Whatever the file system reports, the caller sees the same picture error, with the path
        // in it.
        throw EHarbex(PictureLoadError(path), ErrorKind::InOut);
    }
    auto header = ReadPictureHeader(bytes);
    if (!header) throw EHarbex(PictureLoadError(path), ErrorKind::InOut);
    TPicture picture;
    picture.kind = header->kind;
    picture.width = header->width;
    picture.height = header->height;
    picture.source = path;
    return picture;
}

TPicture HeadlessBackend::LoadResourcePicture(const std::string& name) {
    TPicture picture;
    picture.kind = TPicture::Kind::Bitmap;
    picture.width = picture.height = 16;
    picture.source = name;
    return picture;
}

TImageList HeadlessBackend::LoadImageList(const std::string& name, int width, int height, int count) {
    TImageList list;
    list.width = width;
    list.height = height;
    list.count = count;
    list.source = name;
    return list;
}

void HeadlessBackend::ClickNode(TTreeNode& node, bool onStateIcon, TMouseButton button) {
    TTreeView& tree = node.Owner();
    if (!tree.Showing() || !tree.Enabled()) return;
    auto layout = LayoutOf(tree, node);
    if (!layout) return;
    // Half of a 16-pixel row or state picture is 8, so the point lies in the middle of the row,
    // and of the state picture when that is clicked.
    TPoint at{onStateIcon ? layout->stateLeft + 8 : layout->textLeft + 2, layout->top + 8};
    TApplication& app = tree.Form().Application();
    tree.SetFocus();
    app.Guard([&] { tree.DoMouseDown(button, {}, at.x, at.y); });
    if (button == TMouseButton::Left) app.Guard([&] { tree.DoSelectionChanged(&node); });
    app.Guard([&] { tree.DoMouseUp(button, {}, at.x, at.y); });
    // The tree's click notice comes with the left button's release.
    if (button == TMouseButton::Left) app.Guard([&] { tree.DoClick(); });
}

// Closing asks nobody. Opening asks first, and counts the children only afterwards, because
// OnExpanding may have added them; a node still without any stays closed.
void HeadlessBackend::ToggleNode(TTreeNode& node) {
    TTreeView& tree = node.Owner();
    TApplication& app = tree.Form().Application();
    app.Guard([&] {
        if (node.Expanded()) {
            tree.DoExpanded(node, false);
        } else if (tree.DoExpanding(node) && node.Count() > 0) {
            tree.DoExpanded(node, true);
        }
    });
}

void HeadlessBackend::RunLoop(TApplication& app) {
    // Forgets an earlier Quit, which would otherwise end this loop before it began.
    quit_ = false;
    while (!quit_) {
        if (!posted_.empty()) {
            // The work leaves the queue before it runs, so a nested loop started by it cannot run
            // it a second time.
            auto work = std::move(posted_.front());
            posted_.pop_front();
            app.Guard(work);
        } else if (!OnIdle || !OnIdle()) {
            break;
        }
    }
}

void HeadlessBackend::RunModal(TForm& form) {
    TApplication& app = form.Application();
    modalForms_.push_back(form.Caption());
    TForm* previous = activeForm_;
    form.Show();
    activeForm_ = &form;
    if (OnModal && !form.Closed()) {
        // Runs a copy, so the handler may replace OnModal, say for a second modal form, without
        // destroying the function being executed.
        auto user = OnModal;
        app.Guard([&] { user(form); });
    }
    // Stops as soon as the form closes; work still queued then waits for the next loop.
    while (!form.Closed() && !posted_.empty()) {
        auto work = std::move(posted_.front());
        posted_.pop_front();
        app.Guard(work);
    }
    if (!form.Closed()) form.Close();
    activeForm_ = previous;
}

TImageList HeadlessBackend::SharedImageList(std::uintptr_t handle, int width, int height) {
    TImageList list;
    list.width = width;
    list.height = height;
    list.source = "shared";
    // The deleter does nothing: the handle stays with its owner and outlives this list.
    list.native = std::shared_ptr<void>(reinterpret_cast<void*>(handle), [](void*) {});
    return list;
}

void HeadlessBackend::BroadcastDeviceChange(TApplication& app) {
    std::vector<TForm*> forms;
    // Handlers may open or close forms and so change the map; the loop below walks a copy and
    // looks each form up again before touching it.
    for (auto& [form, state] : forms_) forms.push_back(const_cast<TForm*>(form));
    for (TForm* form : forms)
        if (forms_.count(form) && form->HandlesDeviceChange()) app.Guard([&] { form->DoDeviceChange(); });
}

void HeadlessBackend::DropFiles(TTreeView& tree, int x, int y, const std::vector<std::string>& files,
                                TShiftState shift) {
    tree.Form().Application().Guard([&] { tree.DoDropFiles(x, y, files, shift); });
}

void HeadlessBackend::ProcessMessages(TApplication& app) {
    ++processMessagesCount_;
    RunPosted(app);
    if (OnProcessMessages) app.Guard([&] { OnProcessMessages(); });
}

// Goes on until the queue is empty, including work that the work itself posts; Quit does not stop
// it.
void HeadlessBackend::RunPosted(TApplication& app) {
    while (!posted_.empty()) {
        auto work = std::move(posted_.front());
        posted_.pop_front();
        app.Guard(work);
    }
}

bool HeadlessBackend::Click(TControl& control) {
    if (!control.Showing() || !control.Enabled()) return false;
    TApplication& app = control.Form().Application();
    MoveMouseOver(control);
    if (control.TabStop()) control.SetFocus();
    int x = control.Width() / 2, y = control.Height() / 2;
    app.Guard([&] { control.DoMouseDown(TMouseButton::Left, {}, x, y); });
    app.Guard([&] { control.DoClick(); });
    app.Guard([&] { control.DoMouseUp(TMouseButton::Left, {}, x, y); });
    return true;
}

// The point becomes relative to the control found: x 25 over a control whose left is 10 arrives as
// 15. Off every control, the form itself gets the move.
void HeadlessBackend::MoveMouse(TForm& form, TPoint point) {
    TControl* target = form.ControlAt(point);
    TControl& over = target ? *target : form;
    form.Application().MouseOver(&over);
    if (over.Enabled()) {
        int x = target ? point.x - target->Left() : point.x;
        int y = target ? point.y - target->Top() : point.y;
        form.Application().Guard([&] { over.DoMouseMove({}, x, y); });
    }
}

// Aims at the control's centre and leaves the choice to MoveMouse, so the control that ControlAt
// finds there gets the move.
void HeadlessBackend::MoveMouseOver(TControl& control) {
    if (control.Parent()) {
        MoveMouse(*control.Parent(), {control.Left() + control.Width() / 2, control.Top() + control.Height() / 2});
    } else {
        MoveMouse(control.Form(), {control.Width() / 2, control.Height() / 2});
    }
}

void HeadlessBackend::ClickForm(TForm& form) {
    if (!form.Visible()) return;
    if (form.BackdropOf()) form.Application().Guard([&] { form.DoBackdropClick(); });
    else ActivateForm(form);
}

void HeadlessBackend::ActivateForm(TForm& form) {
    if (!form.Visible()) return;
    // Set before OnActivate runs, so the handler already finds this form active.
    activeForm_ = &form;
    form.Application().Guard([&] { form.DoActivate(); });
}

void HeadlessBackend::MoveMouseAway(TApplication& app) { app.MouseOver(nullptr); }

// Only the press is delivered; pointer, focus and click are left alone, unlike in Click.
void HeadlessBackend::MouseDown(TControl& control, TMouseButton button, int x, int y) {
    if (!control.Showing() || !control.Enabled()) return;
    control.Form().Application().Guard([&] { control.DoMouseDown(button, {}, x, y); });
}

void HeadlessBackend::MouseUp(TControl& control, TMouseButton button, int x, int y) {
    if (!control.Showing() || !control.Enabled()) return;
    control.Form().Application().Guard([&] { control.DoMouseUp(button, {}, x, y); });
}

void HeadlessBackend::PressKey(TForm& form, TKey key, TShiftState shift) {
    TApplication& app = form.Application();
    if (shift.alt && std::isalnum(key)) {
        // Stays false when the accelerator's handler fails, and the key then goes on to the
        // focused control.
        bool done = false;
        app.Guard([&] { done = form.DoAccelerator(char(key)); });
        if (done) return;
    }
    TControl* focus = FocusedControl(form);
    if (focus) app.Guard([&] { focus->DoKeyDown(key, shift); });
    focus = FocusedControl(form);  // the handler may have moved it
    auto* memo = dynamic_cast<TMemo*>(focus);
    switch (key) {
        case 0: return;
        case keys::Tab: {
            auto stops = form.TabStops();
            if (stops.empty()) return;
            auto at = std::find(stops.begin(), stops.end(), focus);
            std::ptrdiff_t n = std::ptrdiff_t(stops.size());
            // Going back adds n - 1 instead of subtracting 1, which keeps the remainder from
            // turning negative: with three stops, Shift+Tab from 0 gives (0 + 2) % 3 = 2. Without
            // a focused stop, Tab starts at the first and Shift+Tab at the last.
            std::ptrdiff_t index =
                at == stops.end() ? (shift.shift ? n - 1 : 0) : ((at - stops.begin()) + (shift.shift ? n - 1 : 1)) % n;
            stops[std::size_t(index)]->SetFocus();
            return;
        }
        case keys::Return:
            // A memo that takes Enter as a line break keeps it from the default button.
            if (memo && memo->WantReturns()) return;
            if (TButton* button = form.DefaultButton()) app.Guard([&] { button->Click(); });
            return;
        case keys::Escape:
            if (TButton* button = form.CancelButton()) app.Guard([&] { button->Click(); });
            return;
        case keys::Space:
            if (focus && (focus->Kind() == ControlKind::Button || focus->Kind() == ControlKind::CheckBox ||
                          focus->Kind() == ControlKind::RadioButton))
                app.Guard([&] { focus->DoClick(); });
            return;
        default: return;
    }
}

void HeadlessBackend::TypeText(TEdit& edit, const std::string& text) {
    if (!edit.Showing() || !edit.Enabled() || edit.ReadOnly()) return;
    // A limit of 0 means none; with a limit of 4, "abcdef" arrives as "abcd".
    std::string typed = edit.MaxLength() > 0 ? text.substr(0, std::size_t(edit.MaxLength())) : text;
    edit.Form().Application().Guard([&] { edit.DoTextEdited(typed); });
}

}  // namespace harbex::ui::headless
