/*
 * Keeps the tree, the description and the size line in step with the component list. The mouse and
 * key handlers find the component behind a node and flip its selection; the engine then recomputes
 * the marks, and the pictures and the size line follow. Top-level nodes hold plain pointers into
 * the component list, so its elements must stay where they are while the tree shows them. Enter
 * saves the selections and Back restores them. Detail nodes are built on request and go when the
 * tree is rebuilt.
 */
#include "wizard/ComponentsPage.h"

#include <string>
#include <variant>

#include "common/FormatText.h"
#include "engine/ComponentFolders.h"
#include "engine/ComponentStates.h"
#include "package/FolderContent.h"

namespace harbex::wizard {
namespace {

constexpr std::uint64_t kKilo = 1024;
constexpr std::uint64_t kMega = kKilo * 1024;
constexpr std::uint64_t kGiga = kMega * 1024;
// What the free space counts as when the drive cannot say.
constexpr std::uint64_t kUnknownFreeSpace = 2147483647;

int Image(ComponentImage image) { return static_cast<int>(image); }

}  // namespace

// Required is tested first, so a required component shows a grey tick whatever its other marks
// say. A selectable one that was installed before and is now unselected shows the cross, not an
// empty box.
CheckImage ComponentStateImage(const package::Component& c) {
    if (c.Required) return CheckImage::GreyTicked;
    if (c.Selectable) {
        if (c.Selected) return CheckImage::Ticked;
        return c.PreviouslyInstalled ? CheckImage::Crossed : CheckImage::Empty;
    }
    return c.Selected ? CheckImage::GreyTicked : CheckImage::GreyEmpty;
}

std::string SizeText(std::uint64_t bytes, char decimalSeparator) {
    const char* unit = "kB";
    unsigned shift = 10;
    // The limits themselves still belong to the smaller unit: 1048576 bytes give "1024.00 kB", one
    // byte more gives "1.00 MB" (with a point as the separator).
    if (bytes > kGiga) {
        unit = "GB";
        shift = 30;
    } else if (bytes > kMega) {
        unit = "MB";
        shift = 20;
    }
    // Hundredths of the unit, rounded as "%.2f" rounds the exact quotient
    // (a power of two divides exactly): to the nearest, a tie to the even
    // one. Worked out here rather than with snprintf, whose floating-point
    // formatting is the C library's largest piece in the engine.
    const std::uint64_t mask = (std::uint64_t(1) << shift) - 1;
    std::uint64_t whole = bytes >> shift;
    // Only the remainder is multiplied, and it is below 2^30, so the product cannot overflow as
    // bytes * 100 could. For 1536 bytes, whole is 1 and 512 * 100 >> 10 is 50, which gives 1.50
    // kB.
    const std::uint64_t scaled = (bytes & mask) * 100;
    std::uint64_t hundredths = scaled >> shift;
    const std::uint64_t rest = scaled & mask, half = std::uint64_t(1) << (shift - 1);
    // Two ties in kB: 128 bytes give 12 with a rest of 512, and the even 12 stays, so 0.12. 384
    // bytes give 37 with the same rest, and the odd 37 goes up, so 0.38.
    if (rest > half || (rest == half && hundredths % 2 == 1)) ++hundredths;
    // Rounding up can fill the whole unit: 2047 bytes come to 1 and 100 hundredths, which must
    // read 2.00. The two digits below rely on hundredths being under 100.
    if (hundredths == 100) {
        ++whole;
        hundredths = 0;
    }
    std::string out = std::to_string(whole);
    out += decimalSeparator;
    out += char('0' + hundredths / 10);
    out += char('0' + hundredths % 10);
    return out + " " + unit;
}

// The handlers capture this page, so it must live as long as the form can still call them.
ComponentsPage::ComponentsPage(TFormSetup& form, WizardContext& context) : form_(form), context_(context) {
    auto& tree = form_.TreeComponents;
    tree.OnMouseDown = [this](ui::TMouseButton b, ui::TShiftState s, int x, int y) {
        TreeComponentsMouseDown(b, s, x, y);
    };
    tree.OnKeyDown = [this](ui::TKey& key, ui::TShiftState shift) { TreeComponentsKeyDown(key, shift); };
    tree.OnChange = [this] { TreeComponentsChange(); };
    form_.CheckComponentsDetail.OnClick = [this] { CheckComponentsDetailClick(); };
}

package::Component* ComponentsPage::ComponentOf(const ui::TTreeNode* node) const {
    // The parent test has to come before the cast, because a folder's detail node carries a
    // TComponentFolder in the same untyped pointer.
    if (!node || node->Parent()) return nullptr;
    return static_cast<package::Component*>(node->Data());
}

void ComponentsPage::RebuildComponentTree(bool selectableOnly) {
    auto& tree = form_.TreeComponents;
    tree.BeginUpdate();
    tree.Clear();
    for (auto& component : context_.State.Components) {
        if (selectableOnly && !component.Selectable) continue;
        ui::TTreeNode& node = tree.AddChild(nullptr, component.Name);
        // The node points at the list's own element, which is why the loop goes by reference; a
        // copy would be gone after its turn.
        node.SetData(&component);
        node.SetImageIndex(Image(ComponentImage::Component));
        node.SetSelectedIndex(Image(ComponentImage::Component));
        node.SetStateIndex(static_cast<int>(ComponentStateImage(component)));
    }
    tree.EndUpdate();
    // Clearing the tree removed the detail nodes as well, so the next click on the detail box has
    // to build them again.
    detailNodesBuilt_ = false;
}

void ComponentsPage::UpdateComponentStates() {
    // The marks are recomputed for the whole list before any picture is drawn from them, since one
    // component's change can alter another's.
    engine::UpdateComponentStates(context_.State.Components);
    auto& tree = form_.TreeComponents;
    for (std::size_t i = 0; i < tree.Count(); ++i)
        if (auto* component = ComponentOf(&tree.Item(i)))
            tree.Item(i).SetStateIndex(static_cast<int>(ComponentStateImage(*component)));
}

void ComponentsPage::UpdateSizeLine() {
    auto& state = context_.State;
    state.SelectionSize = engine::ComputeSelectionSize(state);

    // The free space of the application folder's drive, as the drive gives
    // it also above 2 GB: capped at a 32-bit count, a large disk would show
    // a large selection as more than it can hold, in the red warning font.
    std::string folder = state.Folders.ExpandFolder("%APPFOLDER%").first;
    // Only the first letter of the expanded path counts: "d:\Apps" asks for the space on "D:\". An
    // empty path falls back to drive C.
    char drive = folder.empty() ? 'C' : char(std::toupper(static_cast<unsigned char>(folder[0])));
    std::uint64_t free = context_.Platform.Files().FreeSpace(std::string(1, drive) + ":\\").value_or(kUnknownFreeSpace);
    // Dividing the free space first avoids an overflow of size * 100, and the test keeps the
    // divisor at 1 or more. With 1000000 bytes free, a selection of 950000 gives 950000 / 10000 =
    // 95. At 100 bytes free or fewer the fixed 99 still brings up the warning font.
    const std::uint64_t percent = free > 100 ? state.SelectionSize / (free / 100) : 99;

    auto& line = form_.LabelLicense;
    line.SetCaption(FormatTextWith(context_.Text(37),
                                   SizeText(state.SelectionSize, context_.Platform.Sys().DecimalSeparator()),
                                   static_cast<long long>(percent)));
    // Starts from the form's font each time, so the warning look goes away once the selection is
    // small enough again.
    ui::TFont font = form_.Font();
    if (percent > 90) {
        // Bold tells it in a high-contrast theme, which keeps its text colour.
        if (!form_.Application().GetBackend().HighContrast()) font.color = ui::clRed;
        font.style |= ui::fsBold;
    }
    line.SetFont(font);
}

bool ComponentsPage::Enter(PageId from) {
    advanced_ = from == PageId::Folders || from == PageId::FileTypes;
    // The fixed components join the tree here. Coming from elsewhere, the tree is shown as it was
    // last built.
    if (advanced_) RebuildComponentTree(false);
    form_.TreeComponents.Show();
    form_.MemoComponent.Show();
    UpdateSizeLine();
    form_.LabelLicense.Show();
    if (advanced_) {
        form_.CheckComponentsDetail.Show();
        form_.CheckComponentsDetail.SetChecked(false);  // runs its handler when it was ticked
    }
    // Saved anew at each entry, so Back undoes only the changes of this visit.
    for (auto& component : context_.State.Components) component.SavedSelection = component.Selected;
    return true;
}

// Callers make sure that the component is selectable and not required. The marks are recomputed
// before the size, so that the size line sees them in their new state.
void ComponentsPage::Toggle(package::Component& component) {
    component.Selected = !component.Selected;
    UpdateComponentStates();
    UpdateSizeLine();
}

void ComponentsPage::TreeComponentsMouseDown(ui::TMouseButton, ui::TShiftState, int x, int y) {
    // Any button, but only on the check box: a click on the name selects.
    auto hit = form_.TreeComponents.HitTest(x, y);
    if (!hit.onStateIcon) return;
    package::Component* component = ComponentOf(hit.node);
    if (component && component->Selectable && !component->Required) Toggle(*component);
}

void ComponentsPage::TreeComponentsKeyDown(ui::TKey& key, ui::TShiftState) {
    if (key != ui::keys::Space && key != ui::keys::Return) return;
    package::Component* component = ComponentOf(form_.TreeComponents.Selected());
    if (component && component->Selectable && !component->Required) Toggle(*component);
    // Enter on the tree never presses Proceed.
    key = 0;
}

// A detail node shows the description of the component it belongs to, found by climbing to the
// top-level node. With nothing selected the memo keeps its text.
void ComponentsPage::TreeComponentsChange() {
    const ui::TTreeNode* node = form_.TreeComponents.Selected();
    if (!node) return;
    while (node->Parent()) node = node->Parent();
    if (auto* component = ComponentOf(node)) form_.MemoComponent.SetText(component->Description);
}

// Calls itself for each subfolder, so a folder's subfolders come before its own files. The nodes
// only point at the folders and do not own them.
void ComponentsPage::AddFolderNodes(ui::TTreeNode& parent, const package::TComponentFolder& folder) {
    auto& tree = form_.TreeComponents;
    auto add = [&](const std::string& text, ComponentImage image, ComponentImage selected) -> ui::TTreeNode& {
        ui::TTreeNode& node = tree.AddChild(&parent, text);
        node.SetImageIndex(Image(image));
        node.SetSelectedIndex(Image(selected));
        return node;
    };
    for (const auto& [entry, subfolder] : folder.Subfolders) {
        if (!subfolder) continue;
        ui::TTreeNode& node = add(entry, ComponentImage::Folder, ComponentImage::OpenFolder);
        node.SetData(subfolder.get());
        AddFolderNodes(node, *subfolder);
    }
    const auto& names = context_.State.Files.Names;
    // An index past the end of the name list gives a node without text instead of a read out of
    // range.
    auto nameOf = [&](std::uint16_t index) { return index < names.size() ? names[index] : std::string(); };
    for (const auto& entry : package::DecodeFolderContent(folder.Content).entries) {
        if (const auto* file = std::get_if<package::ContentFile>(&entry)) {
            add(nameOf(file->fileIndex), ComponentImage::File, ComponentImage::File);
        } else if (const auto* link = std::get_if<package::ContentShortcut>(&entry)) {
            // The file the shortcut points to, by its stored name.
            add(nameOf(link->targetIndex), ComponentImage::Shortcut, ComponentImage::Shortcut);
        } else if (const auto* url = std::get_if<package::ContentInternetShortcut>(&entry)) {
            add(url->name, ComponentImage::InternetShortcut, ComponentImage::InternetShortcut);
        }
    }
}

void ComponentsPage::AddDetailNodes() {
    detailNodesBuilt_ = true;
    auto& tree = form_.TreeComponents;
    tree.BeginUpdate();
    // Count is read anew at each step, so the loop may meet nodes it has just added. ComponentOf
    // returns null for those, and no folder is added twice.
    for (std::size_t i = 0; i < tree.Count(); ++i)
        if (auto* component = ComponentOf(&tree.Item(i)))
            if (component->RootFolder) AddFolderNodes(tree.Item(i), *component->RootFolder);
    tree.EndUpdate();
}

void ComponentsPage::CheckComponentsDetailClick() {
    // The nodes are made once per built tree; later clicks only expand or collapse them.
    if (!detailNodesBuilt_) AddDetailNodes();
    auto& tree = form_.TreeComponents;
    if (form_.CheckComponentsDetail.Checked()) {
        tree.SetShowRoot(true);
        tree.FullExpand();
    } else {
        tree.SetShowRoot(false);
        tree.FullCollapse();
    }
}

void ComponentsPage::Back() {
    // The selections go back first, then the marks are recomputed, and the rebuild comes last
    // because it takes the marks as it finds them.
    for (auto& component : context_.State.Components) component.Selected = component.SavedSelection;
    UpdateComponentStates();
    // The welcome screen's variant shows only the selectable components.
    if (advanced_) RebuildComponentTree(true);
}

}  // namespace harbex::wizard
