#pragma once

#include <string>
#include <vector>

namespace orvanel {

/// What identifies a monitor to a person: GDK's model and manufacturer strings, either of which
/// may be empty; and the name it was given when it was first seen, empty for a new one.
struct monitor_identity {
    std::string model;
    std::string manufacturer;
    std::string kept_name;
};

/// The names of `monitors`, in their order. A monitor keeps the name it was given while it stays
/// connected; a new one is named after its model, else its manufacturer, else "Monitor N" (N its
/// position from 1). A name already taken gets " (2)", " (3)"... so that two projectors of one
/// model can still be told apart by name.
std::vector<std::string> name_monitors(const std::vector<monitor_identity>& monitors);

}  // namespace orvanel
