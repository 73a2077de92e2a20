#include "core/page_permissions.hpp"

#include <string_view>

#include <gtest/gtest.h>

namespace orvanel {
namespace {

constexpr live_state slide{131, 3, 46, false};

struct permission_case {
    std::string_view what;
    asking_page from;
    host_message message;
    bool allowed;
};

TEST(refusal_for, lets_each_page_ask_only_what_its_window_needs) {
    const permission_case cases[] = {
        {"monitors", asking_page::main_window, monitors_request{}, true},
        {"open-audience", asking_page::main_window, open_audience_request{"DUMMY1"}, true},
        {"close-audience", asking_page::main_window, close_audience_request{}, true},
        {"live", asking_page::main_window, live_message{slide}, true},
        {"audience-ready", asking_page::main_window, audience_ready_request{}, false},
        // The audience page only shows: it may neither steer itself nor reach for the monitors.
        {"monitors", asking_page::audience, monitors_request{}, false},
        {"open-audience", asking_page::audience, open_audience_request{"DUMMY1"}, false},
        {"close-audience", asking_page::audience, close_audience_request{}, false},
        {"live", asking_page::audience, live_message{slide}, false},
        {"audience-ready", asking_page::audience, audience_ready_request{}, true},
        // The audience lists the own hymns to show them; only an operator's page changes them.
        {"own-hymns", asking_page::main_window, own_hymns_request{}, true},
        {"own-hymns", asking_page::audience, own_hymns_request{}, true},
        {"own-hymn-ids", asking_page::main_window, own_hymn_ids_request{}, true},
        {"own-hymn-ids", asking_page::audience, own_hymn_ids_request{}, false},
        {"save-hymn", asking_page::main_window, save_hymn_request{}, true},
        {"save-hymn", asking_page::audience, save_hymn_request{}, false},
        {"delete-hymn", asking_page::main_window, delete_hymn_request{1}, true},
        {"delete-hymn", asking_page::audience, delete_hymn_request{1}, false},
        {"restore-hymn", asking_page::main_window, restore_hymn_request{1}, true},
        {"restore-hymn", asking_page::audience, restore_hymn_request{1}, false},
        {"keep-hymn", asking_page::main_window, keep_hymn_request{1}, true},
        {"keep-hymn", asking_page::audience, keep_hymn_request{1}, false},
        // A file dialog opens over a main window; the projector's window has no one to answer it.
        {"choose-import", asking_page::main_window, choose_import_request{true}, true},
        {"choose-import", asking_page::audience, choose_import_request{}, false},
        {"import-dropped", asking_page::main_window, import_dropped_request{}, true},
        {"import-dropped", asking_page::audience, import_dropped_request{}, false},
        {"export-hymn", asking_page::main_window, export_hymn_request{1}, true},
        {"export-hymn", asking_page::audience, export_hymn_request{1}, false},
        {"export-hymns", asking_page::main_window, export_hymns_request{}, true},
        {"export-hymns", asking_page::audience, export_hymns_request{}, false},
        {"save-service", asking_page::main_window, save_service_request{"{}"}, true},
        {"save-service", asking_page::audience, save_service_request{"{}"}, false},
        {"open-service", asking_page::main_window, open_service_request{}, true},
        {"open-service", asking_page::audience, open_service_request{}, false},
        // The remote is the operator's: the audience page can neither see nor change it.
        {"remote-status", asking_page::main_window, remote_status_request{}, true},
        {"remote-status", asking_page::audience, remote_status_request{}, false},
        {"remote-set", asking_page::main_window, remote_set_request{true, 8741}, true},
        {"remote-set", asking_page::audience, remote_set_request{true, 8741}, false},
        {"remote-pair", asking_page::main_window, remote_pair_request{remote_role::comando}, true},
        {"remote-pair", asking_page::audience, remote_pair_request{remote_role::comando}, false},
        {"remote-pair-cancel", asking_page::audience, remote_pair_cancel_request{}, false},
        {"remote-pair-accept", asking_page::main_window, remote_pair_accept_request{}, true},
        {"remote-pair-accept", asking_page::audience, remote_pair_accept_request{}, false},
        {"remote-revoke", asking_page::audience, remote_revoke_request{"0123456789abcdef"}, false},
        {"remote-revoke-all", asking_page::main_window, remote_revoke_all_request{}, true},
        {"remote-revoke-all", asking_page::audience, remote_revoke_all_request{}, false},
        {"remote-live", asking_page::main_window, remote_live_message{}, true},
        {"remote-live", asking_page::audience, remote_live_message{}, false},
    };
    for (const auto& c : cases) {
        const auto refusal = refusal_for(c.from, c.message);
        const char* page = c.from == asking_page::main_window ? "main window" : "audience";
        EXPECT_EQ(!refusal.has_value(), c.allowed) << c.what << " from the " << page;
        if (refusal) {
            // The reason names the message, for the page's rejected Promise.
            EXPECT_TRUE(refusal->starts_with(std::string{c.what} + ": ")) << *refusal;
        }
    }
}

}  // namespace
}  // namespace orvanel
