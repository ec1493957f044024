// The dialog in which the user picks a folder: the path in an edit box
// above a directory tree, the two kept in step. Typing moves the tree to
// the deepest folder of the typed path that exists; choosing a node writes
// its path into the box. What the box holds when OK is pressed is the
// answer, whether that folder exists yet or not.
#pragma once

#include <string>

#include "controls/DirTree.h"
#include "platform/Platform.h"
#include "ui/Button.h"
#include "ui/Edit.h"
#include "ui/Form.h"

namespace harbex::controls {

class TFormDirSel : public ui::TForm {
public:
    TFormDirSel(ui::TApplication& app, platform::Platform& platform);

    ui::TEdit& Edit;
    TDirTree& DirTree;
    ui::TButton& BtnOK;
    ui::TButton& BtnCancel;

    // Puts a path into the edit box as if it had been typed there.
    void SetPath(const std::string& path);
    // The deepest part of path that exists, as the tree is sent to it:
    // a bare drive letter becomes that drive, a path of nothing that
    // exists becomes empty (the current directory).
    std::string ExistingPart(std::string path);

    void EditChange();
    void DirTreeChange();

private:
    static TDirTree::Options TreeOptions();

    platform::Platform& platform_;
    bool syncing_ = false;
};

}  // namespace harbex::controls
