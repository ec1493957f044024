/*
 * Merges the registry keys of a project into one tree for each root, then writes the trees depth
 * first through RegistryDataWriter. EncodeRegistry builds the nodes and WriteContent walks them.
 * Nodes only point at the caller's values, so the keys must stay unchanged until the writing is
 * done.
 */
#include "tools/build/RegistryEncoding.h"

#include <memory>

#include "common/AnsiCase.h"
#include "package/writer/RegistryDataWriter.h"

namespace harbex::build {
namespace {

struct Node {
    std::string name;
    bool wholeKey = false;
    std::vector<const RegistryValue*> values;
    std::vector<std::unique_ptr<Node>> children;

    // The children are held by pointer so that a Node keeps its address when the vector grows. The
    // first spelling of a name is the one written.
    Node& Child(const std::string& child) {
        for (auto& c : children)
            if (AnsiSameText(c->name, child)) return *c;
        children.push_back(std::make_unique<Node>());
        children.back()->name = child;
        return *children.back();
    }
};

void WriteContent(const Node& node, package::RegistryDataWriter& w) {
    for (const RegistryValue* value : node.values) {
        w.ValueName(value->name);
        switch (value->kind) {
            case RegistryValue::Kind::Text: w.Text(value->text); break;
            case RegistryValue::Kind::Number: w.Number(value->number); break;
            case RegistryValue::Kind::Binary: w.Binary(value->binary); break;
            case RegistryValue::Kind::RecordOnly: w.RecordOnly(); break;
        }
    }
    if (node.wholeKey) w.WholeKey();
    for (const auto& child : node.children) {
        w.Subkey(child->name);
        WriteContent(*child, w);
        w.End();
    }
}

}  // namespace

std::string EncodeRegistry(const std::vector<RegistryKey>& keys) {
    std::vector<std::unique_ptr<Node>> roots;
    for (const RegistryKey& key : keys) {
        Node* node = nullptr;
        for (auto& root : roots)
            if (root->name == key.root) node = root.get();
        // Roots are compared exactly, unlike the parts below them, which Child matches in any
        // case.
        if (!node) {
            roots.push_back(std::make_unique<Node>());
            roots.back()->name = key.root;
            node = roots.back().get();
        }
        for (const auto& part : key.path) node = &node->Child(part);
        // One entry asking for the whole key is enough, whatever other entries for the same path
        // say.
        node->wholeKey = node->wholeKey || key.wholeKey;
        for (const auto& value : key.values) node->values.push_back(&value);
    }
    package::RegistryDataWriter w;
    // Each Root or Subkey is closed by its own End after its content, which keeps the nesting
    // balanced.
    for (const auto& root : roots) {
        w.Root(root->name);
        WriteContent(*root, w);
        w.End();
    }
    return w.Data();
}

}  // namespace harbex::build
