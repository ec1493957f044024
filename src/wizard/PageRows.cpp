// The rows that the folders, file-types and identity pages make when they
// are entered: label and edit box (with a browse button), or a check box.
#include "wizard/SetupMain.h"

namespace harbex::wizard {
namespace {

// Serves both as the gap below a row and as the gap between a label and its box.
constexpr int kRowGap = 7;
constexpr int kBrowseWidth = 35;
constexpr int kMaxText = 255;

}  // namespace

// Takes its place from RowLeft, RowTop and RowWidth and leaves RowTop below the new box, so a page
// sets these once and then adds its rows from top to bottom. The focus is looked up before the box
// is added, and the box takes it if no control has it.
TFormSetup::EditRow TFormSetup::AddEditRow(const std::string& caption, bool fixedPitch) {
    EditRow row;
    const bool focusFree = ActiveControl() == nullptr;
    auto& edit = Add<ui::TEdit>();
    if (fixedPitch) {
        ui::TFont font = edit.Font();
        font.name = "Courier";
        font.size = 10;
        font.fixedPitch = true;
        edit.SetFont(font);
    }
    // An edit box is as high as its font's line and its border.
    ui::TextFlags flags;
    // Measured after the font is set, so a fixed-pitch box gets the height of its own font.
    const int height = Application().GetBackend().MeasureText(edit.Font(), "Wg", flags).cy + 8;
    edit.SetBounds(RowLeft, RowTop, RowWidth, height);
    edit.SetMaxLength(kMaxText);
    // The count already includes this box, so a row added later gets a higher tab order.
    edit.SetTabOrder(int(Controls().size()));
    if (focusFree) edit.SetFocus();

    auto& label = Add<ui::TLabel>();
    label.SetTransparent(true);
    label.SetCaption(caption);
    label.SetFocusControl(&edit);
    // The caption is set first because the label's width decides its left edge: with RowLeft 150
    // and a label 60 wide, it starts at 83 and ends 7 pixels before the box.
    label.SetLeft(RowLeft - label.Width() - kRowGap);
    label.SetTop(edit.Bottom() - label.Height() - 2);

    RowTop = edit.Bottom() + kRowGap;
    row.Label = &label;
    row.Edit = &edit;
    return row;
}

TFormSetup::EditRow TFormSetup::AddBrowseRow(const std::string& caption) {
    const int width = RowWidth;
    // AddEditRow reads the shared RowWidth, so it is narrowed for that call and then put back for
    // the rows that follow. A column of 300 gives a box of 265 and leaves 35 for the button.
    RowWidth -= kBrowseWidth;
    EditRow row = AddEditRow(caption, false);
    RowWidth = width;
    auto& button = Add<ui::TButton>();
    button.SetCaption("...");
    button.SetBounds(row.Edit->Right() + 1, row.Edit->Top(), kBrowseWidth, row.Edit->Height());
    button.SetTabOrder(int(Controls().size()));
    row.Browse = &button;
    return row;
}

ui::TCheckBox& TFormSetup::AddCheckRow(const std::string& caption) {
    const bool focusFree = ActiveControl() == nullptr;
    auto& check = Add<ui::TCheckBox>();
    check.SetCaption(caption);
    check.SetBounds(RowLeft, RowTop, RowWidth, check.Height());
    check.SetTabOrder(int(Controls().size()));
    if (focusFree) check.SetFocus();
    RowTop = check.Bottom() + kRowGap;
    return check;
}

// Browse is null in a row from AddEditRow, hence the null test. Emptying the row afterwards drops
// the dangling pointers and makes a second call harmless.
void TFormSetup::FreeRow(EditRow& row) {
    for (ui::TControl* control : {static_cast<ui::TControl*>(row.Label), static_cast<ui::TControl*>(row.Edit),
                                  static_cast<ui::TControl*>(row.Browse)})
        if (control) Free(*control);
    row = EditRow();
}

}  // namespace harbex::wizard
