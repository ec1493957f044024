// The tree view on the common controls' SysTreeView32. The state pictures
// are the kit's own list (TVSIL_STATE), not TVS_CHECKBOXES.
#pragma once

#include "ui/TreeView.h"
#include "ui/win32/Win32ControlPeer.h"

namespace harbex::ui::win32 {

class Win32TreeViewPeer : public Win32ControlPeer, public TreeViewPeer {
public:
    Win32TreeViewPeer(Win32Backend& backend, TControl& control, Win32FormPeer& form);

    void NodeAdded(TTreeNode& node) override;
    void NodeChanged(TTreeNode& node) override;
    void NodeRemoving(TTreeNode& node) override;
    void NodeExpanded(TTreeNode& node) override;
    void SelectionChanged(TTreeNode* node) override;
    void Cleared() override;
    void ImagesChanged() override;
    Hit HitTest(int x, int y) override;
    void SetRedraw(bool redraw) override;
    void ScrollToTop(TTreeNode& node) override;
    void EnsureVisible(TTreeNode& node) override;
    void DropHighlight(TTreeNode* node) override;
    void AcceptFiles(bool accept) override;

    LRESULT Notify(NMHDR* header) override;

private:
    TTreeView& Tree() const { return static_cast<TTreeView&>(Control()); }
    // Our own changes send notifications too; they are not the user's.
    struct Quiet {
        explicit Quiet(Win32TreeViewPeer& peer) : peer_(peer) { ++peer_.quiet_; }
        ~Quiet() { --peer_.quiet_; }
        Win32TreeViewPeer& peer_;
    };
    int quiet_ = 0;
};

}  // namespace harbex::ui::win32
