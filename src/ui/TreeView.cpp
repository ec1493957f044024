#include "ui/TreeView.h"

#include <algorithm>

namespace harbex::ui {

// ------------------------------------------------------------------ nodes

std::size_t TTreeNode::Index() const {
    const auto& siblings = parent_ ? parent_->children_ : owner_.roots_;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return i;
    return 0;
}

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

void TTreeNode::SetHasChildren(bool has) {
    if (has == hasChildren_) return;
    hasChildren_ = has;
    if (auto* peer = owner_.TreePeer()) peer->NodeChanged(*this);
}

void TTreeNode::Expand(bool recursive) {
    if (!expanded_ && owner_.DoExpanding(*this) && !children_.empty()) owner_.SetExpanded(*this, true);
    if (!recursive) return;
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->Expand(true);
}

void TTreeNode::Collapse(bool recursive) {
    if (recursive)
        for (auto& child : children_) child->Collapse(true);
    if (expanded_) owner_.SetExpanded(*this, false);
}

bool TTreeNode::Selected() const { return owner_.Selected() == this; }

void TTreeNode::DeleteChildren() {
    while (!children_.empty()) children_.back()->Delete();
    if (expanded_) {
        // Nothing left to show open.
        expanded_ = false;
    }
}

void TTreeNode::Delete() {
    owner_.Removing(*this);
    auto& siblings = parent_ ? parent_->children_ : owner_.roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& n) { return n.get() == this; });
    if (it != siblings.end()) siblings.erase(it);  // destroys this
}

// ------------------------------------------------------------------- tree

TTreeView::TTreeView(TForm& parent) : TControl(ControlKind::TreeView, &parent) {
    StoreBounds({0, 0, 121, 97});
    SetColor(clWindow);
}

TTreeView::~TTreeView() = default;

TreeViewPeer* TTreeView::TreePeer() const { return dynamic_cast<TreeViewPeer*>(Peer()); }

TTreeNode& TTreeView::AddChild(TTreeNode* parent, std::string text) {
    auto& siblings = parent ? parent->children_ : roots_;
    siblings.push_back(std::unique_ptr<TTreeNode>(new TTreeNode(*this, parent, std::move(text))));
    TTreeNode& node = *siblings.back();
    if (auto* peer = TreePeer()) peer->NodeAdded(node);
    return node;
}

void TTreeView::Clear() {
    const bool hadSelection = selected_ != nullptr;
    selected_ = nullptr;
    if (auto* peer = TreePeer()) peer->Cleared();
    roots_.clear();
    if (hadSelection && OnChange) OnChange();
}

void TTreeView::Collect(const std::vector<std::unique_ptr<TTreeNode>>& nodes, std::vector<TTreeNode*>& out) {
    for (const auto& node : nodes) {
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
    selected_ = node;
    if (auto* peer = TreePeer()) peer->SelectionChanged(node);
    if (OnChange) OnChange();
}

void TTreeView::DoSelectionChanged(TTreeNode* node) {
    if (node == selected_) return;
    selected_ = node;
    if (OnChange) OnChange();
}

bool TTreeView::DoExpanding(TTreeNode& node) {
    bool allow = true;
    if (OnExpanding) OnExpanding(node, allow);
    return allow;
}

void TTreeView::DoExpanded(TTreeNode& node, bool expanded) {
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
    for (TTreeNode* at = selected_; at; at = at->parent_)
        if (at == &node) selectionGoes = true;
    if (auto* peer = TreePeer()) peer->NodeRemoving(node);
    if (selectionGoes) {
        selected_ = nullptr;
        if (auto* peer = TreePeer()) peer->SelectionChanged(nullptr);
        if (OnChange) OnChange();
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

void TTreeView::SetIndent(int indent) {
    if (indent == indent_) return;
    indent_ = indent;
    Changed(Change::Style);
}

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
    return {};
}

void TTreeView::BeginUpdate() {
    if (updateCount_++ == 0)
        if (auto* peer = TreePeer()) peer->SetRedraw(false);
}

void TTreeView::EndUpdate() {
    if (updateCount_ == 0) return;
    if (--updateCount_ == 0)
        if (auto* peer = TreePeer()) peer->SetRedraw(true);
}

}  // namespace harbex::ui
