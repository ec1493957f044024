#include "package/reader/FolderTrees.h"

#include "common/Errors.h"
#include "package/Format.h"
#include "package/PackageMessages.h"
#include "package/reader/PackageReader.h"

namespace harbex::package {
namespace {

void ReadFolderList(PackageReader& reader, TComponentFolder& parent, bool top, int depth, FolderExpander& expander) {
    if (depth > kMaxFolderDepth) throw EHarbex(messages::kFolderTooDeep);
    std::uint8_t b = reader.ReadByte();
    while (b < format::kFolderContentFollows) {
        auto child = std::make_unique<TComponentFolder>();
        child->StoredName.resize(b);
        reader.ReadRaw(&child->StoredName[0], b);
        std::string text;
        if (top) {
            auto [expanded, shared] = expander.ExpandFolder(child->StoredName);
            text = std::move(expanded);
            child->Shared = shared;
        } else {
            text = child->StoredName;
            child->Shared = parent.Shared;
        }
        TComponentFolder& added = *child;
        parent.Subfolders.emplace_back(std::move(text), std::move(child));
        ReadFolderList(reader, added, false, depth + 1, expander);
        b = reader.ReadByte();
    }
    if (b == format::kFolderContentFollows) parent.Content = reader.ReadBlock(0, format::kMaxFolderContent);
}

}  // namespace

void ReadFolderTrees(PackageReader& reader, std::vector<Component>& components, FolderExpander& expander) {
    for (Component& c : components) {
        c.RootFolder = std::make_unique<TComponentFolder>();
        ReadFolderList(reader, *c.RootFolder, true, 0, expander);
    }
}

}  // namespace harbex::package
