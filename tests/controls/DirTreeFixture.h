// A computer of the fake platform with drives of every kind, and a form on
// the headless kit to put a directory tree on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/DirTree.h"
#include "platform/fake/FakePlatform.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/headless/HeadlessBackend.h"

namespace harbex::controls::testing {

using platform::kAttrArchive;
using platform::kAttrHidden;
using platform::kAttrReadOnly;
using platform::kAttrSystem;

class DirTreeTest : public ::testing::Test {
protected:
    // A: an empty floppy drive; C: the system disk; D: a second disk
    // labelled DATA; E: a CD drive with a disc; N: a network drive.
    DirTreeTest() : backend(&fake.Files()), app(backend), form(app) {
        auto& files = fake.Files();
        auto& drives = fake.Disks();
        for (char letter : {'A', 'D', 'E', 'N'}) files.AddDrive(letter);
        drives.SetType('A', platform::kDriveRemovable);
        drives.SetMedium('A', false);
        drives.SetLabel('C', "SYSTEM");
        drives.SetLabel('D', "DATA");
        drives.SetSerial('D', 0xD0D0);
        drives.SetType('E', platform::kDriveCdRom);
        drives.SetLabel('E', "DISC1");
        drives.SetType('N', platform::kDriveRemote);
        for (const char* folder : {"C:\\WINDOWS\\system32", "C:\\Program Files\\Tool\\bin", "C:\\Program Files\\Other",
                                   "C:\\Users\\Me", "D:\\gamma", "D:\\alpha", "D:\\Beta", "E:\\Setup"})
            files.MakeFolders(folder);
        form.SetClientSize(400, 300);
        form.Show();
    }

    TDirTree& MakeTree(TDirTree::Options options = {}) {
        TDirTree& tree = form.Add<TDirTree>(fake, std::move(options));
        tree.SetBounds(0, 0, 400, 300);
        tree.OnChange = [this, &tree] { changes.push_back(tree.GetDirectory()); };
        return tree;
    }

    static std::vector<std::string> Captions(const ui::TTreeNode* parent, const TDirTree& tree) {
        std::vector<std::string> captions;
        const std::size_t count = parent ? parent->Count() : tree.Count();
        for (std::size_t i = 0; i < count; ++i) captions.push_back((parent ? parent->Item(i) : tree.Item(i)).Text());
        return captions;
    }
    // A node stands for a folder or is a placeholder that only shows the
    // expand button.
    static bool HasOnlyPlaceholder(const ui::TTreeNode& node) {
        return node.Count() == 1 && TDirTree::EntryOf(node.FirstChild()) == nullptr;
    }

    platform::fake::FakePlatform fake;
    ui::headless::HeadlessBackend backend;
    ui::TApplication app;
    ui::TForm form;
    std::vector<std::string> changes;
};

}  // namespace harbex::controls::testing
