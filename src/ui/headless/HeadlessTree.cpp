/*
 * Lays out a tree view without a real window: the nodes that show are flattened into rows, and a
 * node's place follows from its row number, its level and the pictures it carries. LayoutOf and
 * HitAt both go through Rows and Place, so they agree on where a node is. Nothing is cached; each
 * call walks the tree anew.
 */
#include "ui/headless/HeadlessTree.h"

#include <vector>

namespace harbex::ui::headless {
namespace {

// The nodes that show, top to bottom.
void Rows(const TTreeView& tree, std::vector<const TTreeNode*>& rows) {
    std::vector<const TTreeNode*> stack;
    // Pushed last to first, here and for the children below, so that the stack gives the nodes
    // back top to bottom.
    for (std::size_t i = tree.Count(); i-- > 0;) stack.push_back(&tree.Item(i));
    while (!stack.empty()) {
        const TTreeNode* node = stack.back();
        stack.pop_back();
        rows.push_back(node);
        if (!node->Expanded()) continue;
        for (std::size_t i = node->Count(); i-- > 0;) stack.push_back(&node->Item(i));
    }
}

NodeLayout Place(const TTreeView& tree, const TTreeNode& node, int row) {
    NodeLayout layout;
    layout.top = row * kTreeRowHeight;
    layout.stateLeft = (node.Level() + (tree.ShowRoot() ? 1 : 0)) * tree.Indent();
    const bool state = tree.StateImages() && node.StateIndex() > 0;
    layout.imageLeft = layout.stateLeft + (state ? kTreePictureWidth : 0);
    const bool image = tree.Images() && node.ImageIndex() >= 0;
    layout.textLeft = layout.imageLeft + (image ? kTreePictureWidth : 0);
    // The text is taken as 6 pixels a character plus 4: five characters starting at 32 end at 32 +
    // 30 + 4 = 66.
    layout.textRight = layout.textLeft + 6 * int(node.Text().size()) + 4;
    return layout;
}

}  // namespace

std::optional<NodeLayout> LayoutOf(const TTreeView& tree, const TTreeNode& node) {
    std::vector<const TTreeNode*> rows;
    Rows(tree, rows);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == &node) return Place(tree, node, int(i));
    return std::nullopt;
}

TreeViewPeer::Hit HitAt(const TTreeView& tree, int x, int y) {
    std::vector<const TTreeNode*> rows;
    Rows(tree, rows);
    if (y < 0 || x < 0) return {};
    std::size_t row = std::size_t(y / kTreeRowHeight);
    if (row >= rows.size()) return {};
    TTreeNode* node = const_cast<TTreeNode*>(rows[row]);
    NodeLayout layout = Place(tree, *node, int(row));
    return {node, x >= layout.stateLeft && x < layout.imageLeft};
}

}  // namespace harbex::ui::headless
