#include "core/remote_devices.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

#include "core/json_fields.hpp"
#include "core/json_reader.hpp"
#include "core/json_writer.hpp"
#include "core/remote_name.hpp"

namespace orvanel {
namespace {

constexpr std::int64_t minute_ms = 60'000;
constexpr std::size_t device_id_bytes = 8;
constexpr std::size_t hash_length = 64;
constexpr std::size_t max_address_length = 64;
// Milliseconds of the year 275760, the last a JavaScript date holds.
constexpr double max_time_ms = 8.64e15;

std::optional<remote_device> read_device(const json_value& entry) {
    const std::string* id = text_member(entry, "id");
    const std::string* hash = text_member(entry, "hash");
    const std::string* role = text_member(entry, "role");
    const std::string* name = text_member(entry, "name");
    const std::string* address = text_member(entry, "address");
    const json_value* seen = entry.member("lastSeen");
    const double* seen_ms = seen != nullptr ? seen->as_number() : nullptr;
    if (id == nullptr || !is_hex(*id, device_id_bytes * 2) || hash == nullptr ||
        !is_hex(*hash, hash_length) || role == nullptr || !role_named(*role) || name == nullptr ||
        address == nullptr || address->size() > max_address_length || seen_ms == nullptr ||
        !(*seen_ms >= 0 && *seen_ms <= max_time_ms)) {
        return std::nullopt;
    }
    return remote_device{*id,
                         *hash,
                         *role_named(*role),
                         sanitise_device_name(*name),
                         static_cast<std::int64_t>(std::trunc(*seen_ms)),
                         *address};
}

}  // namespace

namespace {

/// Each kind of device: its name in the files and messages, the page it opens on and the others it
/// may open, whether it may press, where its pairing link leads, and whether it draws the stream.
/// A new kind is a row here (and a value of the table's role enums).
struct role_row {
    remote_role role;
    std::string_view name;
    std::string_view page;
    /// A Comando phone may look at the musicians' stage as well.
    std::string_view also_opens;
    bool presses;
    std::string_view link;
    bool draws_stream;
};

constexpr std::array<role_row, 3> role_rows{{
    {remote_role::comando, "comando", "/remote", "/stage", true, "/pair", false},
    {remote_role::palco, "palco", "/stage", "", false, "/pair", false},
    {remote_role::transmissao, "transmissao", "/stream", "", false, "/stream", true},
}};

const role_row& row_of(remote_role role) noexcept {
    return *std::ranges::find(role_rows, role, &role_row::role);
}

}  // namespace

std::string_view role_name(remote_role role) noexcept {
    return row_of(role).name;
}

std::optional<remote_role> role_named(std::string_view name) noexcept {
    const auto* found = std::ranges::find(role_rows, name, &role_row::name);
    return found != role_rows.end() ? std::optional{found->role} : std::nullopt;
}

std::string_view role_page(remote_role role) noexcept {
    return row_of(role).page;
}

bool role_opens(remote_role role, std::string_view page) noexcept {
    const role_row& row = row_of(role);
    return page == row.page || (!row.also_opens.empty() && page == row.also_opens);
}

bool role_presses(remote_role role) noexcept {
    return row_of(role).presses;
}

std::string_view role_link(remote_role role) noexcept {
    return row_of(role).link;
}

bool role_draws_stream(remote_role role) noexcept {
    return row_of(role).draws_stream;
}

remote_settings read_remote_settings(std::string_view text) {
    remote_settings settings;
    const auto value = parse_json(text);
    if (!value || value->as_object() == nullptr) {
        return settings;
    }
    if (const json_value* enabled = value->member("enabled");
        enabled != nullptr && enabled->as_bool() != nullptr) {
        settings.enabled = *enabled->as_bool();
    }
    // The page's remote-set has the same bounds: a port a page could not choose is not kept.
    if (std::int64_t port = 0;
        !read_whole(value->member("port"), static_cast<double>(limits::port_min),
                    static_cast<double>(limits::port_max), port)) {
        settings.port = static_cast<std::uint16_t>(port);
    }
    return settings;
}

std::string remote_settings_json(const remote_settings& settings) {
    return std::string{R"({"enabled":)"} + (settings.enabled ? "true" : "false") + R"(,"port":)" +
           std::to_string(settings.port) + "}\n";
}

std::vector<remote_device> read_remote_devices(std::string_view text) {
    std::vector<remote_device> devices;
    const auto value = parse_json(text);
    const auto* items = list_of(value ? value->member("devices") : nullptr);
    if (items == nullptr) {
        return devices;
    }
    for (const auto& item : *items) {
        auto device = read_device(item);
        // Two entries of one id or one token: the first wins, so revoking one id removes all.
        if (device && std::ranges::none_of(devices, [&](const remote_device& d) {
                return d.id == device->id || d.hash == device->hash;
            })) {
            devices.push_back(std::move(*device));
        }
    }
    return devices;
}

std::string remote_devices_json(const std::vector<remote_device>& devices) {
    std::string out = "{\"devices\":[";
    for (const auto& d : devices) {
        if (out.back() != '[') {
            out += ',';
        }
        out += "\n  {\"id\":" + json_string(d.id) + ",\"hash\":" + json_string(d.hash) +
               ",\"role\":" + json_string(role_name(d.role)) + ",\"name\":" + json_string(d.name) +
               ",\"lastSeen\":" + std::to_string(d.last_seen) +
               ",\"address\":" + json_string(d.address) + "}";
    }
    return out + "\n]}\n";
}

std::string device_registry::add(remote_role role, const std::string& name, std::string address,
                                 std::int64_t now) {
    std::string id;
    do {
        id = random_hex(random_, device_id_bytes);
    } while (std::ranges::any_of(devices_, [&](const remote_device& d) { return d.id == id; }));
    std::string token = new_token(random_);
    devices_.push_back({std::move(id), token_hash(token), role, sanitise_device_name(name), now,
                        std::move(address)});
    return token;
}

const remote_device* device_registry::find(std::string_view token) const {
    if (!is_token_form(token)) {
        return nullptr;
    }
    const std::string hash = token_hash(token);
    const auto found = std::ranges::find_if(
        devices_, [&](const remote_device& d) { return equal_in_constant_time(d.hash, hash); });
    return found != devices_.end() ? &*found : nullptr;
}

bool device_registry::revoke(std::string_view id) {
    return std::erase_if(devices_, [&](const remote_device& d) { return d.id == id; }) > 0;
}

bool device_registry::seen(std::string_view id, std::int64_t now) {
    const auto found =
        std::ranges::find_if(devices_, [&](const remote_device& d) { return d.id == id; });
    if (found == devices_.end()) {
        return false;
    }
    // Kept to the minute: the list shows no finer, and the pages then hear of it once a minute.
    if (now - found->last_seen < minute_ms) {
        return false;
    }
    found->last_seen = now;
    return true;
}

}  // namespace orvanel
