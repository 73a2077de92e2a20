// The three files of the data folder: remote.json (the switch and the port), devices.json (the
// paired devices) and stream.json (how the stream pages draw the words), each written atomically;
// a device seen again is written down later, at most every few minutes.

#include "core/atomic_file.hpp"
#include "remote_server.hpp"

namespace orvanel {
namespace {

constexpr const char* settings_file = "remote.json";
constexpr const char* devices_file = "devices.json";
constexpr const char* look_file = "stream.json";
/// A device seen again is written down at most this often; the row's minute is kept in memory.
constexpr guint save_delay_s = 300;

std::string read_text_file(const std::string& path) {
    gchar* contents = nullptr;
    gsize length = 0;
    if (g_file_get_contents(path.c_str(), &contents, &length, nullptr) == FALSE) {
        return {};
    }
    std::string text{contents, length};
    g_free(contents);
    return text;
}

}  // namespace

void remote_server::load_files() {
    settings_ = read_remote_settings(read_text_file(options_.data_folder + "/" + settings_file));
    devices_.load(read_remote_devices(read_text_file(options_.data_folder + "/" + devices_file)));
    look_ = read_stream_look(read_text_file(options_.data_folder + "/" + look_file));
}

bool remote_server::save_look() {
    return !write_file_atomically(private_file_operations(), options_.data_folder + "/" + look_file,
                                  stream_look_json(look_));
}

bool remote_server::save_settings() {
    return !write_file_atomically(private_file_operations(),
                                  options_.data_folder + "/" + settings_file,
                                  remote_settings_json(settings_));
}

bool remote_server::save_devices() {
    devices_dirty_ = false;
    return !write_file_atomically(private_file_operations(),
                                  options_.data_folder + "/" + devices_file,
                                  remote_devices_json(devices_.devices()));
}

void remote_server::save_devices_later() {
    devices_dirty_ = true;
    if (save_source_ == 0) {
        save_source_ = g_timeout_add_seconds(save_delay_s, on_save_due, this);
    }
}

gboolean remote_server::on_save_due(gpointer self) noexcept {
    auto& me = *static_cast<remote_server*>(self);
    me.save_source_ = 0;
    if (me.devices_dirty_) {
        me.save_devices();
    }
    return G_SOURCE_REMOVE;
}

}  // namespace orvanel
