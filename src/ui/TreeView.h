// A tree of text nodes with a picture and, in front of it, a state picture
// (such as a check box) per node.
//
// The nodes belong to the control; the backend shows them. A state index
// of 0 shows no state picture: the first picture of the state list is
// never drawn. Events follow the user: OnChange after the selection moved,
// OnExpanding before a node opens (it may refuse, and may add the children
// it is about to show), OnExpanded and OnCollapsed after.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Control.h"
#include "ui/ImageList.h"

namespace harbex::ui {

class TTreeView;

// A node's state picture as a screen reader tells it: a check box that is
// ticked or not, and whether the user may change it.
enum class TNodeCheck : std::uint8_t { None, Unchecked, Checked, FixedUnchecked, FixedChecked };

class TTreeNode {
public:
    TTreeNode(const TTreeNode&) = delete;
    TTreeNode& operator=(const TTreeNode&) = delete;

    TTreeView& Owner() const { return owner_; }
    TTreeNode* Parent() const { return parent_; }
    int Level() const { return parent_ ? parent_->Level() + 1 : 0; }
    std::size_t Count() const { return children_.size(); }
    TTreeNode& Item(std::size_t index) const { return *children_.at(index); }
    TTreeNode* FirstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
    // The node's place among its parent's children.
    std::size_t Index() const;

    const std::string& Text() const { return text_; }
    void SetText(std::string text);
    void* Data() const { return data_; }
    void SetData(void* data) { data_ = data; }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int index);
    int StateIndex() const { return stateIndex_; }
    void SetStateIndex(int index);
    // The overlay drawn over the picture: an index among the image list's
    // overlays (0 = the first), -1 for none.
    int OverlayIndex() const { return overlayIndex_; }
    void SetOverlayIndex(int index);
    // Shows the expand button before any child exists (children listed on
    // expanding).
    bool HasChildren() const { return hasChildren_ || !children_.empty(); }
    void SetHasChildren(bool has);

    bool Expanded() const { return expanded_; }
    void Expand(bool recursive);
    void Collapse(bool recursive);
    bool Selected() const;

    // Removes the node's children; Delete removes the node itself (the
    // reference is gone afterwards).
    void DeleteChildren();
    void Delete();
    // Opens the node's parents and scrolls the node into view.
    void MakeVisible();
    TTreeNode* NextSibling() const;

    // The backend's handle of the node (HTREEITEM).
    void* Handle() const { return handle_; }
    void SetHandle(void* handle) { handle_ = handle; }

private:
    friend class TTreeView;
    TTreeNode(TTreeView& owner, TTreeNode* parent, std::string text)
        : owner_(owner), parent_(parent), text_(std::move(text)) {}

    TTreeView& owner_;
    TTreeNode* parent_;
    std::vector<std::unique_ptr<TTreeNode>> children_;
    std::string text_;
    void* data_ = nullptr;
    int imageIndex_ = -1;
    int selectedIndex_ = -1;
    int stateIndex_ = 0;
    int overlayIndex_ = -1;
    bool hasChildren_ = false;
    bool expanded_ = false;
    void* handle_ = nullptr;
};

// What a tree view's peer does beyond a plain control's; every call is
// about a node the model already holds (or has just let go).
class TreeViewPeer {
public:
    virtual ~TreeViewPeer() = default;
    virtual void NodeAdded(TTreeNode& node) = 0;     // at its place among its siblings (Index())
    virtual void NodeChanged(TTreeNode& node) = 0;   // text, pictures, children flag
    virtual void NodeRemoving(TTreeNode& node) = 0;  // with its children
    virtual void NodeExpanded(TTreeNode& node) = 0;  // Expanded() says which way
    virtual void SelectionChanged(TTreeNode* node) = 0;
    virtual void Cleared() = 0;
    virtual void ImagesChanged() = 0;
    // The node at a point of the control, and whether the point is on its
    // state picture; nullptr off every node.
    struct Hit {
        TTreeNode* node = nullptr;
        bool onStateIcon = false;
    };
    virtual Hit HitTest(int x, int y) = 0;
    virtual void SetRedraw(bool redraw) = 0;
    // Scrolls so that the node is the first one shown.
    virtual void ScrollToTop(TTreeNode& node) = 0;
    virtual void EnsureVisible(TTreeNode& node) = 0;
    // Highlights the node as the target of a drop (nullptr: none).
    virtual void DropHighlight(TTreeNode* node) = 0;
    // Files dropped from the shell reach the control (DoDropFiles).
    virtual void AcceptFiles(bool accept) = 0;
};

class TTreeView : public TControl {
public:
    explicit TTreeView(TForm& parent);
    ~TTreeView() override;

    // Top-level nodes.
    std::size_t Count() const { return roots_.size(); }
    TTreeNode& Item(std::size_t index) const { return *roots_.at(index); }
    // Adds a node as the last child of parent (nullptr: at the top level).
    TTreeNode& AddChild(TTreeNode* parent, std::string text);
    // Inserts a node before the child at index (at the end past the last).
    TTreeNode& InsertChild(TTreeNode* parent, std::size_t index, std::string text);
    void Clear();
    // Every node, depth first in display order.
    std::vector<TTreeNode*> AllNodes() const;

    TTreeNode* Selected() const { return selected_; }
    void SetSelected(TTreeNode* node);

    bool ShowRoot() const { return showRoot_; }  // lines and buttons at the top level
    void SetShowRoot(bool show);
    bool ShowLines() const { return showLines_; }
    void SetShowLines(bool show);
    bool ShowButtons() const { return showButtons_; }
    void SetShowButtons(bool show);
    bool ReadOnly() const { return readOnly_; }  // no editing of node texts
    void SetReadOnly(bool readOnly);
    // False: the selection stays marked while another control has the focus.
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool hide);
    int Indent() const { return indent_; }
    void SetIndent(int indent);
    const TImageList* Images() const { return images_; }
    void SetImages(const TImageList* images);
    const TImageList* StateImages() const { return stateImages_; }
    void SetStateImages(const TImageList* images);
    // What each state picture means, by its index, for screen readers,
    // which cannot see a tick.
    const std::vector<TNodeCheck>& StateChecks() const { return stateChecks_; }
    void SetStateChecks(std::vector<TNodeCheck> checks) { stateChecks_ = std::move(checks); }
    TNodeCheck CheckOf(const TTreeNode& node) const;

    void FullExpand();
    void FullCollapse();
    TreeViewPeer::Hit HitTest(int x, int y) const;

    // Many changes in a row: the window redraws once at the end. Calls nest.
    void BeginUpdate();
    void EndUpdate();

    TTreeNode* DropTarget() const { return dropTarget_; }
    void SetDropTarget(TTreeNode* node);
    // Files dragged from the shell may be dropped on the control.
    bool AcceptFiles() const { return acceptFiles_; }
    void SetAcceptFiles(bool accept);

    bool TabStop() const override { return true; }

    TNotifyEvent OnChange;
    std::function<void(TTreeNode& node, bool& allow)> OnExpanding;
    std::function<void(TTreeNode& node)> OnExpanded;
    std::function<void(TTreeNode& node)> OnCollapsed;
    // For every node that goes (a deleted node's children first, and every
    // node when the tree is cleared), while it still exists.
    std::function<void(TTreeNode& node)> OnDeletion;
    // Files dropped at a client point, with the keys held.
    std::function<void(int x, int y, const std::vector<std::string>& files, TShiftState shift)> OnDropFiles;

    // Input, called by the backend.
    virtual void DoDropFiles(int x, int y, const std::vector<std::string>& files, TShiftState shift);
    void DoSelectionChanged(TTreeNode* node);
    // The user opens or closes a node; false when OnExpanding refused.
    bool DoExpanding(TTreeNode& node);
    void DoExpanded(TTreeNode& node, bool expanded);

protected:
    // A new window shows the nodes the tree holds.
    void WindowCreated() override;
    // What the tree does on its own; a derived control changes it and
    // calls these to raise the events. Change: the selection moved (OnChange);
    // CanExpand: a node asks to open (OnExpanding); Deletion: a node goes
    // (OnDeletion).
    virtual void Change(TTreeNode* node);
    virtual bool CanExpand(TTreeNode& node);
    virtual void Deletion(TTreeNode& node);

private:
    friend class TTreeNode;
    TreeViewPeer* TreePeer() const;
    void Deleting(TTreeNode& node);
    void AddToPeer(TTreeNode& node);
    void SetExpanded(TTreeNode& node, bool expanded);
    void Removing(TTreeNode& node);
    static void Collect(const std::vector<std::unique_ptr<TTreeNode>>& nodes, std::vector<TTreeNode*>& out);

    std::vector<std::unique_ptr<TTreeNode>> roots_;
    TTreeNode* selected_ = nullptr;
    bool showRoot_ = true;
    bool showLines_ = true;
    bool showButtons_ = true;
    bool readOnly_ = false;
    bool hideSelection_ = true;
    int indent_ = 19;
    const TImageList* images_ = nullptr;
    const TImageList* stateImages_ = nullptr;
    std::vector<TNodeCheck> stateChecks_;
    int updateCount_ = 0;
    TTreeNode* dropTarget_ = nullptr;
    bool acceptFiles_ = false;
};

}  // namespace harbex::ui
