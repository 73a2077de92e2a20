#include "core/page_permissions.hpp"

#include <string_view>
#include <type_traits>
#include <variant>

namespace orvanel {
namespace {

struct rule {
    std::string_view type;
    asking_page asker;
    /// Any page of the app may ask.
    bool any = false;
};

template <typename message_type>
constexpr rule rule_for() {
    if constexpr (std::is_same_v<message_type, monitors_request>) {
        return {"monitors", asking_page::main_window};
    } else if constexpr (std::is_same_v<message_type, open_audience_request>) {
        return {"open-audience", asking_page::main_window};
    } else if constexpr (std::is_same_v<message_type, close_audience_request>) {
        return {"close-audience", asking_page::main_window};
    } else if constexpr (std::is_same_v<message_type, live_message>) {
        return {"live", asking_page::main_window};
    } else if constexpr (std::is_same_v<message_type, audience_ready_request>) {
        return {"audience-ready", asking_page::audience};
    } else if constexpr (std::is_same_v<message_type, own_hymns_request>) {
        return {"own-hymns", asking_page::main_window, true};
    } else if constexpr (std::is_same_v<message_type, own_hymn_ids_request>) {
        return {"own-hymn-ids", asking_page::main_window};
    } else if constexpr (std::is_same_v<message_type, save_hymn_request>) {
        return {"save-hymn", asking_page::main_window};
    } else if constexpr (std::is_same_v<message_type, delete_hymn_request>) {
        return {"delete-hymn", asking_page::main_window};
    } else if constexpr (std::is_same_v<message_type, restore_hymn_request>) {
        return {"restore-hymn", asking_page::main_window};
    } else if constexpr (std::is_same_v<message_type, keep_hymn_request>) {
        return {"keep-hymn", asking_page::main_window};
    } else if constexpr (std::is_same_v<message_type, choose_import_request>) {
        return {"choose-import", asking_page::main_window};
    } else if constexpr (std::is_same_v<message_type, import_dropped_request>) {
        return {"import-dropped", asking_page::main_window};
    } else if constexpr (std::is_same_v<message_type, export_hymn_request>) {
        return {"export-hymn", asking_page::main_window};
    } else if constexpr (std::is_same_v<message_type, export_hymns_request>) {
        return {"export-hymns", asking_page::main_window};
    } else if constexpr (std::is_same_v<message_type, save_service_request>) {
        return {"save-service", asking_page::main_window};
    } else if constexpr (std::is_same_v<message_type, open_service_request>) {
        return {"open-service", asking_page::main_window};
    } else if constexpr (std::is_same_v<message_type, remote_status_request>) {
        return {"remote-status", asking_page::main_window};
    } else if constexpr (std::is_same_v<message_type, remote_set_request>) {
        return {"remote-set", asking_page::main_window};
    } else if constexpr (std::is_same_v<message_type, remote_pair_request>) {
        return {"remote-pair", asking_page::main_window};
    } else if constexpr (std::is_same_v<message_type, remote_pair_cancel_request>) {
        return {"remote-pair-cancel", asking_page::main_window};
    } else if constexpr (std::is_same_v<message_type, remote_pair_accept_request>) {
        return {"remote-pair-accept", asking_page::main_window};
    } else if constexpr (std::is_same_v<message_type, remote_revoke_request>) {
        return {"remote-revoke", asking_page::main_window};
    } else if constexpr (std::is_same_v<message_type, remote_revoke_all_request>) {
        return {"remote-revoke-all", asking_page::main_window};
    } else {
        static_assert(std::is_same_v<message_type, remote_live_message>, "every message has a rule");
        return {"remote-live", asking_page::main_window};
    }
}

}  // namespace

std::optional<std::string> refusal_for(asking_page from, const host_message& message) {
    const rule allowed = std::visit(
        [](const auto& m) { return rule_for<std::decay_t<decltype(m)>>(); }, message);
    if (allowed.any || allowed.asker == from) {
        return std::nullopt;
    }
    return std::string{allowed.type} + (allowed.asker == asking_page::main_window
                                            ? ": only a main window's page may ask"
                                            : ": only the audience page may ask");
}

}  // namespace orvanel
