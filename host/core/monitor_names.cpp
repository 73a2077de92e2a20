/*
 * Gives each monitor a non-empty name that no other in the list has, in the order of the input:
 * first the kept names, then names made from the model, the manufacturer or the position.
 */
#include "core/monitor_names.hpp"

#include <algorithm>
#include <cstddef>

namespace orvanel {

std::vector<std::string> name_monitors(const std::vector<monitor_identity>& monitors) {
    std::vector<std::string> names(monitors.size());
    const auto taken = [&names](const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    // Kept names first, so that a new monitor never takes the name of one already known.
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        // When two monitors kept the same name, the first holds it and the second is named anew
        // below.
        if (!monitors[i].kept_name.empty() && !taken(monitors[i].kept_name)) {
            names[i] = monitors[i].kept_name;
        }
    }
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (!names[i].empty()) {
            continue;
        }
        const auto& monitor = monitors[i];
        const std::string base = !monitor.model.empty() ? monitor.model
                                 : !monitor.manufacturer.empty()
                                     ? monitor.manufacturer
                                     : "Monitor " + std::to_string(i + 1);
        std::string name = base;
        // Two new monitors of model "X" become "X" and "X (2)". Numbers already taken by kept
        // names are passed over.
        for (int n = 2; taken(name); ++n) {
            name = base + " (" + std::to_string(n) + ")";
        }
        names[i] = name;
    }
    return names;
}

}  // namespace orvanel
