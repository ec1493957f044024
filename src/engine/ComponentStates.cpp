#include "engine/ComponentStates.h"

namespace harbex::engine {

void UpdateComponentStates(std::vector<package::Component>& components) {
    for (auto& component : components) component.Required = false;
    // Last to first, repeated until stable: the order only changes how many
    // passes are needed, never the result.
    bool changed = true;
    while (changed) {
        changed = false;
        for (std::size_t i = components.size(); i-- > 0;) {
            const auto& component = components[i];
            if (!component.Selected && !component.Required) continue;
            for (std::size_t d = component.Dependencies.size(); d-- > 0;) {
                const std::size_t target = component.Dependencies[d];
                if (target >= components.size() || components[target].Required) continue;
                components[target].Required = true;
                changed = true;
            }
        }
    }
}

}  // namespace harbex::engine
