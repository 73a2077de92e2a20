#include "own_hymns.hpp"
#include <cstdio>

#include <stdexcept>
#include <sys/stat.h>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/folder_watch.hpp"

namespace orvanel {
namespace {

/// Changes are gathered this long before the folder is read again: a sync tool or a copy of many
/// files then costs one scan, and a single change still shows well within a second.
constexpr guint settle_ms = 150;

std::string program_name() {
    return std::string{openlyrics_program} + " " + ORVANEL_VERSION;
}

bool names_a_hymn(GFile* file) {
    if (file == nullptr) {
        return false;
    }
    const gchar_ptr name{g_file_get_basename(file)};
    return name != nullptr && !ignored_by_watch(name.get());
}

}  // namespace

own_hymns::own_hymns(const std::string& data_folder, announcer announce)
    : folder_{data_folder, system_file_operations(), program_name()}, announce_{std::move(announce)} {
    std::error_code error;
    for (const auto& name : folder_.prepare(error)) {
        g_message("removed %s, left by an interrupted save", name.c_str());
    }
    if (error) {
        // One line beside the store's own, as the user reads it on a read-only data folder: the
        // folders that could not be made cannot be made private either.
        std::fprintf(stderr, "Orvanel cannot keep its own hymns this run: %s: %s\n",
                     folder_.hymns_path().c_str(), error.message().c_str());
    } else {
        // Like the rest of the data folder: the church's hymns are the user's alone.
        for (const auto* folder : {&folder_.hymns_path(), &folder_.trash_path()}) {
            if (::chmod(folder->c_str(), S_IRWXU) != 0) {
                g_warning("cannot make %s private", folder->c_str());
            }
        }
    }
    rescan();
    watch(hymns_monitor_, folder_.hymns_path());
    watch(trash_monitor_, folder_.trash_path());
}

own_hymns::~own_hymns() {
    if (rescan_source_ != 0) {
        g_source_remove(rescan_source_);
    }
    for (auto* monitor : {&hymns_monitor_, &trash_monitor_}) {
        if (*monitor) {
            g_signal_handlers_disconnect_by_data(monitor->get(), this);
            g_file_monitor_cancel(monitor->get());
        }
    }
}

void own_hymns::watch(gobject_ptr<GFileMonitor>& monitor, const std::filesystem::path& folder) {
    const auto file = adopt(g_file_new_for_path(folder.c_str()));
    GError* raw_error = nullptr;
    monitor = adopt(g_file_monitor_directory(file.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, &raw_error));
    const gerror_ptr error{raw_error};
    if (!monitor) {
        g_warning("cannot watch %s: %s", folder.c_str(), error ? error->message : "unknown error");
        return;
    }
    g_signal_connect(monitor.get(), "changed", G_CALLBACK(on_changed), this);
}

void own_hymns::on_changed(GFileMonitor* /*monitor*/, GFile* file, GFile* other,
                           GFileMonitorEvent event, gpointer self) noexcept {
    // A rename of our temporary over a hymn names both; either may be the one that counts.
    if (event == G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED || (!names_a_hymn(file) && !names_a_hymn(other))) {
        return;
    }
    static_cast<own_hymns*>(self)->rescan_soon();
}

void own_hymns::rescan_soon() {
    // The first change of a burst sets the time; later ones ride along, so that a steady stream
    // of changes cannot put the scan off for ever.
    if (rescan_source_ == 0) {
        rescan_source_ = g_timeout_add(settle_ms, on_settled, this);
    }
}

gboolean own_hymns::on_settled(gpointer self) noexcept {
    auto& me = *static_cast<own_hymns*>(self);
    me.rescan_source_ = 0;
    try {
        me.rescan_and_announce();
    } catch (const std::exception& e) {
        g_warning("the own hymns could not be read again: %s", e.what());
    }
    return G_SOURCE_REMOVE;
}

void own_hymns::rescan() {
    listing_ = listing_of(folder_.scan(folder_place::hymns), folder_.scan(folder_place::trash));
}

void own_hymns::rescan_and_announce() {
    rescan();
    std::string event = own_hymns_event(listing_);
    if (event != announced_) {
        announced_ = std::move(event);
        announce_(announced_);
    }
}

std::string own_hymns::answer(const host_message& message) {
    const auto refuse_unless = [](std::string_view type, const folder_outcome& outcome) {
        if (!outcome.ok()) {
            throw std::invalid_argument{folder_refusal(type, outcome)};
        }
    };
    return std::visit(
        [&](const auto& m) -> std::string {
            using type = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<type, own_hymns_request>) {
                return own_hymns_reply(listing_);
            } else if constexpr (std::is_same_v<type, save_hymn_request>) {
                folder_outcome outcome;
                if (m.handle) {
                    own_hymn hymn = m.hymn;
                    for (const auto& entry : listing_.hymns) {
                        if (entry.handle == *m.handle) {
                            hymn = apply_page_edit(entry.hymn, m.hymn);
                        }
                    }
                    outcome = folder_.save(*m.handle, std::move(hymn));
                } else {
                    outcome = folder_.create(m.hymn);
                }
                refuse_unless("save-hymn", outcome);
                rescan_and_announce();
                for (const auto& entry : listing_.hymns) {
                    if (entry.handle == outcome.handle) {
                        return saved_reply(entry.handle, entry.id);
                    }
                }
                throw std::runtime_error{"save-hymn: the file was written but cannot be read back"};
            } else if constexpr (std::is_same_v<type, delete_hymn_request>) {
                const folder_outcome outcome = folder_.move_to_trash(m.handle);
                refuse_unless("delete-hymn", outcome);
                rescan_and_announce();
                return deleted_reply(outcome.handle);
            } else if constexpr (std::is_same_v<type, restore_hymn_request>) {
                const folder_outcome outcome = folder_.restore(m.trash);
                refuse_unless("restore-hymn", outcome);
                rescan_and_announce();
                return restored_reply(outcome.handle);
            } else if constexpr (std::is_same_v<type, keep_hymn_request>) {
                const folder_outcome outcome = folder_.keep_only(m.handle);
                refuse_unless("keep-hymn", outcome);
                rescan_and_announce();
                return kept_reply(outcome.moved);
            } else {
                throw std::logic_error{"not a message about own hymns"};
            }
        },
        message);
}

}  // namespace orvanel
