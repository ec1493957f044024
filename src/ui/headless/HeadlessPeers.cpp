// The headless backend's peers: records of focus and paints.
#include "common/Errors.h"
#include "ui/Application.h"
#include "ui/RichView.h"
#include "ui/headless/HeadlessBackend.h"
#include "ui/headless/HeadlessTree.h"
#include "ui/headless/RtfText.h"

namespace harbex::ui::headless {
namespace {

class HeadlessFormPeer : public FormPeer {
public:
    // Takes a new handle for the form and touches the form's record in the backend at once, so the
    // record is set up before any paint or focus change is stored in it.
    HeadlessFormPeer(HeadlessBackend& backend, TForm& form)
        : backend_(backend), form_(form), handle_(backend.NewHandle()) {
        backend_.State(form_);
    }
    ~HeadlessFormPeer() override {
        // Only the active form clears the active slot; destroying a form in the background leaves
        // the active one as it is.
        if (backend_.ActiveForm() == &form_) backend_.SetActiveForm(nullptr);
        backend_.Forget(form_);
    }

    void Changed(Change what) override {
        // Hiding the form, or any change other than visibility, neither moves the focus nor
        // paints.
        if (what != Change::Visible || !form_.Visible()) return;
        // As the system's dialog manager does: a window that appears with
        // nothing focused gives the focus to its first tab stop.
        auto& state = backend_.State(form_);
        // A focused control that is still visible and enabled keeps the focus. Otherwise the first
        // tab stop replaces it, or null when the form has none.
        if (!state.focus || !state.focus->Visible() || !state.focus->Enabled()) {
            const auto stops = form_.TabStops();
            state.focus = stops.empty() ? nullptr : stops.front();
        }
        Repaint();
    }
    void Invalidate() override {}
    void Repaint() override {
        // The canvas is new for each paint, so lastPaint ends up holding the fills of this paint
        // alone and not those of earlier ones.
        HeadlessCanvas canvas(backend_);
        form_.Application().Guard([&] { form_.DoPaint(canvas); });
        // Looked up after painting, so no reference into the backend's records is held while the
        // form's own paint code runs.
        auto& state = backend_.State(form_);
        state.lastPaint = canvas.Fills();
        ++state.paints;
    }
    // Focus on the form itself is recorded as no control having it, which is why Focused() can
    // answer false without looking.
    void SetFocus() override { backend_.State(form_).focus = nullptr; }
    bool Focused() const override { return false; }
    platform::WindowHandle Handle() const override { return handle_; }
    void BringToFront() override { backend_.SetActiveForm(&form_); }
    // Counts the request only; paints and lastPaint stay as the last Repaint() left them.
    void PaintPending() override { ++backend_.State(form_).pendingPaints; }

private:
    HeadlessBackend& backend_;
    TForm& form_;
    platform::WindowHandle handle_;
};

// The focus is kept in the form's record and not in the peers, so at most one control of a form
// has it, and giving it to one takes it from another without telling that one's peer.
class HeadlessControlPeer : public ControlPeer {
public:
    HeadlessControlPeer(HeadlessBackend& backend, TControl& control)
        : backend_(backend), control_(control), handle_(backend.NewHandle()) {}
    // Clears the record's pointer before the control goes, since FocusedControl() would otherwise
    // hand out a dangling one. The control must still be able to name its form here.
    ~HeadlessControlPeer() override {
        auto& state = backend_.State(control_.Form());
        if (state.focus == &control_) state.focus = nullptr;
    }

    // Showing or enabling the control again does not bring the focus back; that takes a new
    // SetFocus() or the form appearing with nothing usable focused.
    void Changed(Change what) override {
        // A control that disappears or greys out gives up the focus.
        if ((what == Change::Visible && !control_.Visible()) || (what == Change::Enabled && !control_.Enabled())) {
            auto& state = backend_.State(control_.Form());
            if (state.focus == &control_) state.focus = nullptr;
        }
    }
    void Invalidate() override {}
    void Repaint() override {}
    void SetFocus() override {
        // A request for a hidden or disabled control is dropped silently, and whichever control
        // had the focus keeps it.
        if (control_.Visible() && control_.Enabled()) backend_.State(control_.Form()).focus = &control_;
    }
    bool Focused() const override { return backend_.State(control_.Form()).focus == &control_; }
    platform::WindowHandle Handle() const override { return handle_; }

protected:
    HeadlessBackend& backend_;
    TControl& control_;

private:
    platform::WindowHandle handle_;
};

// Reads the file through the platform's file system; rich text is told by
// its opening bytes, as the system's control tells it.
class HeadlessRichViewPeer : public HeadlessControlPeer, public RichTextPeer {
public:
    using HeadlessControlPeer::HeadlessControlPeer;

    bool LoadFile(const std::string& path) override {
        // Cleared before anything can fail, so after a failed load PlainText() is empty and does
        // not show the previous document.
        text_.clear();
        std::string bytes;
        try {
            platform::FileSystem* files = backend_.Files();
            if (!files) throw EHarbex(kLoadStreamFailed, ErrorKind::InOut);
            auto file = files->OpenRead(path);
            char buffer[4096];
            while (std::size_t got = file->Read(buffer, sizeof buffer)) bytes.append(buffer, got);
        } catch (const EHarbex&) {
            // Callers see the same error whether there is no file system, the file does not open
            // or a read breaks off. Exceptions of other types pass through unchanged.
            throw EHarbex(kLoadStreamFailed, ErrorKind::InOut);
        }
        const bool rich = LooksLikeRichText(bytes);
        // Text that is not rich is kept byte for byte, with its line ends as they are in the file.
        text_ = rich ? RtfPlainText(bytes) : bytes;
        return rich;
    }
    std::string PlainText() override { return text_; }

private:
    std::string text_;
};

// The nodes live in the control; the peer only answers where they are.
class HeadlessTreePeer : public HeadlessControlPeer, public TreeViewPeer {
public:
    using HeadlessControlPeer::HeadlessControlPeer;

    void NodeAdded(TTreeNode&) override {}
    void NodeChanged(TTreeNode&) override {}
    void NodeRemoving(TTreeNode&) override {}
    void NodeExpanded(TTreeNode&) override {}
    void SelectionChanged(TTreeNode*) override {}
    void Cleared() override {}
    void ImagesChanged() override {}
    // The cast relies on CreatePeer(), which makes this peer only for controls whose kind is
    // TreeView.
    Hit HitTest(int x, int y) override { return HitAt(static_cast<TTreeView&>(control_), x, y); }
    void SetRedraw(bool) override {}
    void ScrollToTop(TTreeNode&) override {}
    void EnsureVisible(TTreeNode&) override {}
    void DropHighlight(TTreeNode*) override {}
    void AcceptFiles(bool) override {}
};

}  // namespace

std::unique_ptr<FormPeer> HeadlessBackend::CreateFormPeer(TForm& form) {
    return std::make_unique<HeadlessFormPeer>(*this, form);
}

// The form's peer is not needed, because control peers reach the shared record through the
// control's own form.
std::unique_ptr<ControlPeer> HeadlessBackend::CreatePeer(TControl& control, FormPeer&) {
    if (control.Kind() == ControlKind::RichView) return std::make_unique<HeadlessRichViewPeer>(*this, control);
    if (control.Kind() == ControlKind::TreeView) return std::make_unique<HeadlessTreePeer>(*this, control);
    return std::make_unique<HeadlessControlPeer>(*this, control);
}

TControl* HeadlessBackend::FocusedControl(const TForm& form) const {
    // A plain find, so that asking about a form without a record answers null and does not add
    // one.
    auto it = forms_.find(&form);
    return it == forms_.end() ? nullptr : it->second.focus;
}

const std::vector<HeadlessCanvas::Fill>& HeadlessBackend::LastPaint(const TForm& form) const {
    // Static because the function returns a reference, which must outlive the call even for a form
    // without a record. For a known form the reference leads into its record, whose contents the
    // next paint replaces.
    static const std::vector<HeadlessCanvas::Fill> none;
    auto it = forms_.find(&form);
    return it == forms_.end() ? none : it->second.lastPaint;
}

int HeadlessBackend::PaintCount(const TForm& form) const {
    auto it = forms_.find(&form);
    return it == forms_.end() ? 0 : it->second.paints;
}

}  // namespace harbex::ui::headless
