// The components page: the package's components as a tree with a check
// box each, the description of the one chosen, and the space the selection
// needs. On the advanced path it also shows the fixed components and, on
// request, every component's folders, files and shortcuts.
#pragma once

#include <cstdint>

#include "package/PackageData.h"
#include "ui/TreeView.h"
#include "wizard/SetupMain.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardPage.h"

namespace harbex::wizard {

// The pictures of the check-box image list (the tree's state pictures).
enum class CheckImage { None = 0, Empty = 1, Ticked = 2, GreyEmpty = 3, GreyTicked = 4, Crossed = 5 };
// The pictures of the components image list.
enum class ComponentImage { Component = 0, Folder = 1, OpenFolder = 2, File = 3, Shortcut = 4, InternetShortcut = 5 };

CheckImage ComponentStateImage(const package::Component& component);

// The size line's amount: two decimals with the user's decimal separator,
// in kB up to 2^20 bytes, in MB up to 2^30, in GB above.
std::string SizeText(std::uint64_t bytes, char decimalSeparator);

class ComponentsPage : public WizardPage {
public:
    ComponentsPage(TFormSetup& form, WizardContext& context);

    // One top-level node per component (only the selectable ones when
    // selectableOnly), with the state picture of its marks as they are.
    void RebuildComponentTree(bool selectableOnly);
    // Required recomputed, then every top-level node's state picture.
    void UpdateComponentStates();
    // SelectionSize and the size line under the tree.
    void UpdateSizeLine();

    // From the welcome screen: the normal variant. From the advanced pages:
    // every component, detail nodes on request.
    bool Enter(PageId from) override;
    // The selection goes back to what it was on entry.
    void Back() override;
    std::vector<ui::TControl*> Controls() const override {
        return {&form_.CheckComponentsDetail, &form_.TreeComponents, &form_.MemoComponent, &form_.LabelLicense};
    }
    FootButtons Buttons() const override { return kAllFootButtons; }

    void TreeComponentsMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void TreeComponentsKeyDown(ui::TKey& key, ui::TShiftState shift);
    void TreeComponentsChange();
    void CheckComponentsDetailClick();

private:
    void AddDetailNodes();
    void AddFolderNodes(ui::TTreeNode& parent, const package::TComponentFolder& folder);
    // The component of a top-level node; nullptr for detail nodes.
    package::Component* ComponentOf(const ui::TTreeNode* node) const;
    void Toggle(package::Component& component);

    TFormSetup& form_;
    WizardContext& context_;
    bool detailNodesBuilt_ = false;
    bool advanced_ = false;  // the variant shown
};

}  // namespace harbex::wizard
