#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/remote_token.hpp"

namespace orvanel {

/// What a paired device may do: "comando" steps the presentation, "palco" only watches it, and
/// "transmissao" (a live stream's browser source) only draws its words over the camera.
enum class remote_role { comando, palco, transmissao };

std::string_view role_name(remote_role role) noexcept;
std::optional<remote_role> role_named(std::string_view name) noexcept;
/// The page a device of `role` opens on ("/remote", "/stage", "/stream").
std::string_view role_page(remote_role role) noexcept;
/// Whether a device of `role` may open the device page `page`; any other sends it to its own.
bool role_opens(remote_role role, std::string_view page) noexcept;
/// Whether a device of `role` may press; one that may not only watches, and is paired by the
/// pairing's secret or code alone.
bool role_presses(remote_role role) noexcept;
/// The path of a pairing link for `role`, before the fragment that holds the secret: the pairing
/// page, or for a device that no one can tap (a stream's browser source) its own page, which
/// pairs it by itself and stays its address once paired.
std::string_view role_link(remote_role role) noexcept;
/// Whether a device of `role` is told how to draw the stream (the "look" frames).
bool role_draws_stream(remote_role role) noexcept;

/// The remote's switch and port, kept in remote.json of the data folder. Off by default.
struct remote_settings {
    bool enabled = false;
    std::uint16_t port = 8741;

    friend bool operator==(const remote_settings&, const remote_settings&) = default;
};

inline constexpr std::uint16_t default_remote_port = 8741;

/// The settings in `text`; the defaults for anything missing, of the wrong kind or out of range
/// (a port is a whole number from 1024 to 65535), and for text that is no JSON object at all.
remote_settings read_remote_settings(std::string_view text);
std::string remote_settings_json(const remote_settings& settings);

/// A paired device as the host keeps it: never its token, only the token's hash.
struct remote_device {
    /// 16 hexadecimal digits, which the page names it by.
    std::string id;
    /// token_hash() of its token.
    std::string hash;
    remote_role role = remote_role::palco;
    std::string name;
    /// Milliseconds since 1970.
    std::int64_t last_seen = 0;
    /// The laptop's address the device was paired on: its cookie belongs to that address.
    std::string address;

    friend bool operator==(const remote_device&, const remote_device&) = default;
};

/// The devices in the text of devices.json. A file that is not the host's form means no devices
/// (a device whose entry is damaged is left out), so that nothing half-read ever lets a token in.
std::vector<remote_device> read_remote_devices(std::string_view text);
std::string remote_devices_json(const std::vector<remote_device>& devices);

/// The paired devices of this run, looked up by token.
class device_registry {
  public:
    explicit device_registry(random_source random) : random_{std::move(random)} {}

    /// Replaces the devices, as read from the file.
    void load(std::vector<remote_device> devices) { devices_ = std::move(devices); }
    [[nodiscard]] const std::vector<remote_device>& devices() const noexcept { return devices_; }

    /// Pairs a new device; returns its token, which exists nowhere else from then on.
    std::string add(remote_role role, const std::string& name, std::string address,
                    std::int64_t now);

    /// The device holding `token`, or nullptr (a token of the wrong form included).
    [[nodiscard]] const remote_device* find(std::string_view token) const;

    /// Forgets a device; false when there was none of that id.
    bool revoke(std::string_view id);
    void revoke_all() { devices_.clear(); }

    /// Records that the device of `id` was seen at `now`, to the minute: true when the time it
    /// shows moved, which is when the pages and the file need to hear of it.
    bool seen(std::string_view id, std::int64_t now);

  private:
    random_source random_;
    std::vector<remote_device> devices_;
};

}  // namespace orvanel
