// Where the headless backend puts a tree view's nodes (see HeadlessBackend.h).
#pragma once

#include <optional>

#include "ui/TreeView.h"
#include "ui/Types.h"

namespace harbex::ui::headless {

inline constexpr int kTreeRowHeight = 16;
inline constexpr int kTreePictureWidth = 16;

struct NodeLayout {
    int top = 0;
    int stateLeft = 0;  // == imageLeft without a state picture
    int imageLeft = 0;
    int textLeft = 0;
    int textRight = 0;
};

// Nullopt for a node inside a closed parent.
std::optional<NodeLayout> LayoutOf(const TTreeView& tree, const TTreeNode& node);
TreeViewPeer::Hit HitAt(const TTreeView& tree, int x, int y);

}  // namespace harbex::ui::headless
