#include "ui/TreeView.h"

#include <algorithm>
#include <iterator>

namespace harbex::ui {

// ------------------------------------------------------------------ nodes

std::size_t TTreeNode::Index() const {
    const auto& siblings = parent_ ? parent_->children_ : owner_.roots_;
    // Nodes are mostly added at the end: found at once, not after thousands.
    if (!siblings.empty() && siblings.back().get() == this) return siblings.size() - 1;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return i;
    return 0;
}

// The model changes before the peer is told, because NodeChanged passes only the node and the peer
// has to read the new value from it. The setters below follow the same pattern.
void TTreeNode::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    if (auto* peer = owner_.TreePeer()) peer->NodeChanged(*this);
}

void TTreeNode::SetImageIndex(int index) {
    if (index == imageIndex_) return;
    imageIndex_ = index;
    if (auto* peer = owner_.TreePeer()) peer->NodeChanged(*this);
}

void TTreeNode::SetSelectedIndex(int index) {
    if (index == selectedIndex_) return;
    selectedIndex_ = index;
    if (auto* peer = owner_.TreePeer()) peer->NodeChanged(*this);
}

void TTreeNode::SetStateIndex(int index) {
    if (index == stateIndex_) return;
    stateIndex_ = index;
    if (auto* peer = owner_.TreePeer()) peer->NodeChanged(*this);
}

void TTreeNode::SetOverlayIndex(int index) {
    if (index == overlayIndex_) return;
    overlayIndex_ = index;
    if (auto* peer = owner_.TreePeer()) peer->NodeChanged(*this);
}

void TTreeNode::SetHasChildren(bool has) {
    if (has == hasChildren_) return;
    hasChildren_ = has;
    if (auto* peer = owner_.TreePeer()) peer->NodeChanged(*this);
}

void TTreeNode::Expand(bool recursive) {
    // The order of the tests matters: OnExpanding may add the children, so children_ is checked
    // only after it has run. A node with hasChildren_ set and no children opens if the handler
    // adds some, and stays closed if it adds none.
    if (!expanded_ && owner_.DoExpanding(*this) && !children_.empty()) owner_.SetExpanded(*this, true);
    if (!recursive) return;
    // Walked by index, since handlers run by the nested Expand may add nodes to children_ and
    // invalidate iterators. The walk also goes below a node that refused to open.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->Expand(true);
}

// Closes from the bottom up and, unlike Expand, asks no handler for permission.
void TTreeNode::Collapse(bool recursive) {
    if (recursive)
        for (auto& child : children_) child->Collapse(true);
    if (expanded_) owner_.SetExpanded(*this, false);
}

bool TTreeNode::Selected() const { return owner_.Selected() == this; }

// Each Delete erases the last entry of children_, so the loop ends and no remaining entries have
// to shift.
void TTreeNode::DeleteChildren() {
    while (!children_.empty()) children_.back()->Delete();
    // Set directly instead of through SetExpanded, so OnCollapsed is not raised.
    if (expanded_) {
        // Nothing left to show open.
        expanded_ = false;
    }
}

void TTreeNode::MakeVisible() {
    // From the top down, as a user would open them.
    std::vector<TTreeNode*> chain;
    // Inserting at the front puts the root first. The node itself is not in the chain and is not
    // opened.
    for (TTreeNode* at = parent_; at; at = at->parent_) chain.insert(chain.begin(), at);
    for (TTreeNode* at : chain) at->Expand(false);
    if (auto* peer = owner_.TreePeer()) peer->EnsureVisible(*this);
}

TTreeNode* TTreeNode::NextSibling() const {
    const auto& siblings = parent_ ? parent_->children_ : owner_.roots_;
    const std::size_t index = Index();
    return index + 1 < siblings.size() ? siblings[index + 1].get() : nullptr;
}

void TTreeNode::Delete() {
    owner_.Deleting(*this);
    owner_.Removing(*this);
    auto& siblings = parent_ ? parent_->children_ : owner_.roots_;
    // From the end: children go last first, and a folder may hold thousands.
    auto it = std::find_if(siblings.rbegin(), siblings.rend(), [this](const auto& n) { return n.get() == this; });
    if (it != siblings.rend()) siblings.erase(std::next(it).base());  // destroys this
}

// ------------------------------------------------------------------- tree

TTreeView::TTreeView(TForm& parent) : TControl(ControlKind::TreeView, &parent) {
    StoreBounds({0, 0, 121, 97});
    SetColor(clWindow);
}

// The nodes are freed with roots_, without OnDeletion; Clear is the call that raises it for each
// node.
TTreeView::~TTreeView() = default;

// Gives nullptr when there is no peer or it is not a tree view's, so callers test the result.
TreeViewPeer* TTreeView::TreePeer() const { return dynamic_cast<TreeViewPeer*>(Peer()); }

TTreeNode& TTreeView::AddChild(TTreeNode* parent, std::string text) {
    auto& siblings = parent ? parent->children_ : roots_;
    return InsertChild(parent, siblings.size(), std::move(text));
}

TTreeNode& TTreeView::InsertChild(TTreeNode* parent, std::size_t index, std::string text) {
    auto& siblings = parent ? parent->children_ : roots_;
    // Index 5 among 2 siblings becomes 2, which appends.
    if (index > siblings.size()) index = siblings.size();
    auto at = siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index),
                              std::unique_ptr<TTreeNode>(new TTreeNode(*this, parent, std::move(text))));
    // Refers to the node and not to its slot in the vector, so the reference survives later
    // insertions. The node is already in place here, as the peer asks for its Index().
    TTreeNode& node = **at;
    if (auto* peer = TreePeer()) peer->NodeAdded(node);
    return node;
}

void TTreeView::Deleting(TTreeNode& node) {
    if (dropTarget_ == &node) dropTarget_ = nullptr;
    // Children go before their parent: for A with children B and C, OnDeletion sees B, C, A.
    for (auto& child : node.children_) Deleting(*child);
    Deletion(node);
}

void TTreeView::Deletion(TTreeNode& node) {
    if (OnDeletion) OnDeletion(node);
}

void TTreeView::Change(TTreeNode*) {
    if (OnChange) OnChange();
}

bool TTreeView::CanExpand(TTreeNode& node) {
    // Without a handler the node may open.
    bool allow = true;
    if (OnExpanding) OnExpanding(node, allow);
    return allow;
}

// A parent is added before its children, so the peer can attach them to it.
void TTreeView::AddToPeer(TTreeNode& node) {
    if (auto* peer = TreePeer()) peer->NodeAdded(node);
    for (auto& child : node.children_) AddToPeer(*child);
}

void TTreeView::WindowCreated() {
    if (auto* peer = TreePeer()) {
        peer->ImagesChanged();
        peer->AcceptFiles(acceptFiles_);
    }
    for (auto& root : roots_) AddToPeer(*root);
    if (auto* peer = TreePeer()) {
        // A second pass, after all nodes are added, so that a node is opened only when the peer
        // has its children. Selection comes last and goes to the peer alone, without OnChange.
        for (TTreeNode* node : AllNodes())
            if (node->expanded_) peer->NodeExpanded(*node);
        if (selected_) peer->SelectionChanged(selected_);
    }
}

void TTreeView::SetDropTarget(TTreeNode* node) {
    if (node == dropTarget_) return;
    dropTarget_ = node;
    if (auto* peer = TreePeer()) peer->DropHighlight(node);
}

void TTreeView::SetAcceptFiles(bool accept) {
    if (accept == acceptFiles_) return;
    acceptFiles_ = accept;
    if (auto* peer = TreePeer()) peer->AcceptFiles(accept);
}

void TTreeView::DoDropFiles(int x, int y, const std::vector<std::string>& files, TShiftState shift) {
    if (acceptFiles_ && OnDropFiles) OnDropFiles(x, y, files, shift);
}

void TTreeView::Clear() {
    // Remembered now because selected_ is reset before OnChange is due.
    const bool hadSelection = selected_ != nullptr;
    for (auto& root : roots_) Deleting(*root);
    selected_ = nullptr;
    dropTarget_ = nullptr;
    // The peer drops its items while the nodes still exist. OnChange comes after roots_ is
    // emptied, so its handler sees an empty tree.
    if (auto* peer = TreePeer()) peer->Cleared();
    roots_.clear();
    if (hadSelection) Change(nullptr);
}

void TTreeView::Collect(const std::vector<std::unique_ptr<TTreeNode>>& nodes, std::vector<TTreeNode*>& out) {
    for (const auto& node : nodes) {
        // A node precedes its children, whether it is open or not: A with B and C, followed by D,
        // gives A, B, C, D.
        out.push_back(node.get());
        Collect(node->children_, out);
    }
}

std::vector<TTreeNode*> TTreeView::AllNodes() const {
    std::vector<TTreeNode*> out;
    Collect(roots_, out);
    return out;
}

void TTreeView::SetSelected(TTreeNode* node) {
    if (node == selected_) return;
    // Stored before the peer is told: if the peer reports the same node back through
    // DoSelectionChanged, the comparison there stops it and OnChange is raised once.
    selected_ = node;
    if (auto* peer = TreePeer()) peer->SelectionChanged(node);
    Change(node);
}

void TTreeView::DoSelectionChanged(TTreeNode* node) {
    if (node == selected_) return;
    selected_ = node;
    Change(node);
}

bool TTreeView::DoExpanding(TTreeNode& node) { return CanExpand(node); }

void TTreeView::DoExpanded(TTreeNode& node, bool expanded) {
    // Also drops the peer's echo of SetExpanded, which has stored the state already.
    if (node.expanded_ == expanded) return;
    node.expanded_ = expanded;
    if (expanded && OnExpanded) OnExpanded(node);
    if (!expanded && OnCollapsed) OnCollapsed(node);
}

void TTreeView::SetExpanded(TTreeNode& node, bool expanded) {
    node.expanded_ = expanded;
    if (auto* peer = TreePeer()) peer->NodeExpanded(node);
    if (expanded && OnExpanded) OnExpanded(node);
    if (!expanded && OnCollapsed) OnCollapsed(node);
}

void TTreeView::Removing(TTreeNode& node) {
    // The selection does not stay on a node that goes away.
    bool selectionGoes = false;
    // Climbs from the selected node to its root, so removing an ancestor counts too. This is
    // settled before NodeRemoving, during which a report from the peer could change selected_.
    for (TTreeNode* at = selected_; at; at = at->parent_)
        if (at == &node) selectionGoes = true;
    if (auto* peer = TreePeer()) peer->NodeRemoving(node);
    if (selectionGoes) {
        selected_ = nullptr;
        if (auto* peer = TreePeer()) peer->SelectionChanged(nullptr);
        Change(nullptr);
    }
}

void TTreeView::SetShowRoot(bool show) {
    if (show == showRoot_) return;
    showRoot_ = show;
    Changed(Change::Style);
}

void TTreeView::SetShowLines(bool show) {
    if (show == showLines_) return;
    showLines_ = show;
    Changed(Change::Style);
}

void TTreeView::SetShowButtons(bool show) {
    if (show == showButtons_) return;
    showButtons_ = show;
    Changed(Change::Style);
}

void TTreeView::SetReadOnly(bool readOnly) {
    if (readOnly == readOnly_) return;
    readOnly_ = readOnly;
    Changed(Change::Style);
}

void TTreeView::SetHideSelection(bool hide) {
    if (hide == hideSelection_) return;
    hideSelection_ = hide;
    Changed(Change::Style);
}

void TTreeView::SetIndent(int indent) {
    if (indent == indent_) return;
    indent_ = indent;
    Changed(Change::Style);
}

// Only the pointer is kept, so the list must outlive its use here. Passing the same list again
// still notifies the peer.
void TTreeView::SetImages(const TImageList* images) {
    images_ = images;
    if (auto* peer = TreePeer()) peer->ImagesChanged();
}

void TTreeView::SetStateImages(const TImageList* images) {
    stateImages_ = images;
    if (auto* peer = TreePeer()) peer->ImagesChanged();
}

void TTreeView::FullExpand() {
    BeginUpdate();
    // By index, because handlers run by Expand may add top-level nodes.
    for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->Expand(true);
    // The view starts at the top, whatever opening the last node scrolled to.
    if (!roots_.empty())
        if (auto* peer = TreePeer()) peer->ScrollToTop(*roots_.front());
    EndUpdate();
}

void TTreeView::FullCollapse() {
    BeginUpdate();
    for (auto& node : roots_) node->Collapse(true);
    EndUpdate();
}

TreeViewPeer::Hit TTreeView::HitTest(int x, int y) const {
    if (auto* peer = TreePeer()) return peer->HitTest(x, y);
    // Without a peer the result is no node and no state picture.
    return {};
}

void TTreeView::BeginUpdate() {
    // Only the outermost pair reaches the peer: two nested calls count 0, 1, 2 and back, with
    // redraw off at the first step and on at the last.
    if (updateCount_++ == 0)
        if (auto* peer = TreePeer()) peer->SetRedraw(false);
}

void TTreeView::EndUpdate() {
    // A surplus EndUpdate is ignored, so the count cannot go negative.
    if (updateCount_ == 0) return;
    if (--updateCount_ == 0)
        if (auto* peer = TreePeer()) peer->SetRedraw(true);
}

TNodeCheck TTreeView::CheckOf(const TTreeNode& node) const {
    const int index = node.StateIndex();
    if (index < 0 || std::size_t(index) >= stateChecks_.size()) return TNodeCheck::None;
    return stateChecks_[std::size_t(index)];
}

}  // namespace harbex::ui
