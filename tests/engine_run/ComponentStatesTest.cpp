/*
 * Feeds small component tables to UpdateComponentStates and compares the Required marks it leaves
 * with the expected ones. Dependencies are indexes into the same table, and the marks spread along
 * them from selected components, through unselected ones too. Being selected does not set the mark
 * by itself.
 */
#include <gtest/gtest.h>

#include "engine/ComponentStates.h"

namespace harbex::engine {
namespace {

struct ComponentRow {
    bool selected;
    std::vector<std::uint8_t> dependencies;
};

std::vector<bool> RequiredOf(const std::vector<ComponentRow>& rows) {
    std::vector<package::Component> components(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        components[i].Selected = rows[i].selected;
        components[i].Dependencies = rows[i].dependencies;
        components[i].Required = true;  // stale marks must not survive
    }
    UpdateComponentStates(components);
    std::vector<bool> required;
    for (const auto& c : components) required.push_back(c.Required);
    return required;
}

TEST(UpdateComponentStates, RequiresWhatSelectedComponentsDependOn) {
    struct Case {
        const char* name;
        std::vector<ComponentRow> components;
        std::vector<bool> required;
    };
    // In the circle 0 -> 1 -> 2 -> 0 the selected component 0 is marked because 2 leads back to
    // it, while in the direct case it stays unmarked. Index 7 in a table of two is skipped, and
    // the 1 after it still counts.
    const Case cases[] = {
        {"nothing selected", {{false, {1}}, {false, {}}}, {false, false}},
        {"direct dependency", {{true, {1}}, {false, {}}}, {false, true}},
        {"chain towards the front", {{false, {}}, {false, {0}}, {true, {1}}}, {true, true, false}},
        {"chain towards the back", {{true, {1}}, {false, {2}}, {false, {}}}, {false, true, true}},
        {"circle", {{true, {1}}, {false, {2}}, {false, {0}}}, {true, true, true}},
        {"selected and required", {{true, {1}}, {true, {}}}, {false, true}},
        {"dependency outside the package", {{true, {7, 1}}, {false, {}}}, {false, true}},
    };
    for (const auto& c : cases) EXPECT_EQ(RequiredOf(c.components), c.required) << c.name;
}

}  // namespace
}  // namespace harbex::engine
