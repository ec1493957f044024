/*
 * Builds a list of nodes, each pairing a component's index with its check-box picture, and later
 * refreshes the pictures alone. Nodes know their components only by index, so an update needs the
 * list in the order it had at the last rebuild.
 */
#include "wizard/ComponentTree.h"

namespace harbex::wizard {

CheckImage ComponentStateImage(const package::Component& c) {
    if (c.Required) return CheckImage::GreyTicked;
    if (c.Selectable) {
        if (c.Selected) return CheckImage::Ticked;
        return c.PreviouslyInstalled ? CheckImage::Crossed : CheckImage::Empty;
    }
    return c.Selected ? CheckImage::GreyTicked : CheckImage::GreyEmpty;
}

void ComponentTree::RebuildComponentTree(const std::vector<package::Component>& components, bool selectableOnly) {
    nodes_.clear();
    detailNodesBuilt_ = false;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (selectableOnly && !components[i].Selectable) continue;
        nodes_.push_back({i, ComponentStateImage(components[i])});
    }
}

void ComponentTree::UpdateStateImages(const std::vector<package::Component>& components) {
    // An index past the end of a shorter list leaves that node's picture unchanged.
    for (Node& node : nodes_)
        if (node.component < components.size()) node.stateImage = ComponentStateImage(components[node.component]);
}

}  // namespace harbex::wizard
