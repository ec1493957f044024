// Which components the components page's tree shows, and the check-box
// picture of each. The tree control draws from this model.
#pragma once

#include <cstddef>
#include <vector>

#include "package/PackageData.h"

namespace harbex::wizard {

// The pictures of the check-box image list.
enum class CheckImage { None = 0, Empty = 1, Ticked = 2, GreyEmpty = 3, GreyTicked = 4, Crossed = 5 };

CheckImage ComponentStateImage(const package::Component& component);

class ComponentTree {
public:
    struct Node {
        std::size_t component;  // index in the package's component list
        CheckImage stateImage;
    };

    // One top-level node per component in package order, only the
    // selectable ones when selectableOnly; the marks are taken as they are.
    void RebuildComponentTree(const std::vector<package::Component>& components, bool selectableOnly);
    // Sets every node's picture from its component's current marks.
    void UpdateStateImages(const std::vector<package::Component>& components);

    const std::vector<Node>& Nodes() const { return nodes_; }
    bool Empty() const { return nodes_.empty(); }
    bool DetailNodesBuilt() const { return detailNodesBuilt_; }
    void SetDetailNodesBuilt(bool built) { detailNodesBuilt_ = built; }

private:
    std::vector<Node> nodes_;
    bool detailNodesBuilt_ = false;
};

}  // namespace harbex::wizard
