#include "page_remote.hpp"

#include "page_views.hpp"
#include "shell_state.hpp"
#include "web_context.hpp"

namespace orvanel {

page_remote::page_remote(shell_state& state) : state_{state} {
    remote_server_options options;
    options.data_folder = app_data_folder();
    options.announce = [this](const std::string& event) {
        post_to_main_windows(state_.application.get(), event);
    };
    options.act = [this](const std::string& event) { act(event); };
    options.pages = state.context ? state.context->remote_pages : remote_page_table{};
    options.clock = [] { return g_get_real_time() / 1000; };
    options.random = system_random;
    if (const auto& address = state.hooks.remote_address) {
        options.addresses = [address = *address] { return network_addresses{address, {address}}; };
    }
    server_ = std::make_unique<remote_server>(std::move(options));
    window_removed_handler_ = g_signal_connect(state.application.get(), "window-removed",
                                               G_CALLBACK(on_window_removed), this);
}

page_remote::~page_remote() {
    if (window_removed_handler_ != 0) {
        g_signal_handler_disconnect(state_.application.get(), window_removed_handler_);
    }
}

void page_remote::ask_server(const host_message& message, const page_call_ptr& call) {
    call->answer([&] { return server_->answer(message); });
}

void page_remote::handle(const remote_status_request& message, page_call_ptr call) {
    ask_server(message, call);
}

void page_remote::handle(const remote_set_request& message, page_call_ptr call) {
    ask_server(message, call);
}

void page_remote::handle(const remote_pair_request& message, page_call_ptr call) {
    ask_server(message, call);
}

void page_remote::handle(const remote_pair_cancel_request& message, page_call_ptr call) {
    ask_server(message, call);
}

void page_remote::handle(const remote_pair_accept_request& message, page_call_ptr call) {
    ask_server(message, call);
}

void page_remote::handle(const remote_revoke_request& message, page_call_ptr call) {
    ask_server(message, call);
}

void page_remote::handle(const remote_revoke_all_request& message, page_call_ptr call) {
    ask_server(message, call);
}

// The link goes on the desktop's clipboard from here, not from the page: a page names no text of
// its own for the clipboard, and the link is the host's. A stream's browser source has no camera
// to read the QR with, so the operator pastes this link into it.
void page_remote::handle(const remote_copy_link_request& /*message*/, page_call_ptr call) {
    const std::string link = server_->pairing_link();
    if (!link.empty()) {
        gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), link.c_str(),
                               static_cast<gint>(link.size()));
    }
    call->reply(remote_copied_reply(!link.empty()));
}

void page_remote::handle(const stream_look_set_request& message, page_call_ptr call) {
    ask_server(message, call);
}

void page_remote::handle(const remote_live_message& message, page_call_ptr call) {
    // Only the presenting page speaks for what is live; another page's "nothing" is not news
    // while one presents. With none presenting, any library's "nothing" carries its service
    // order, so that a phone can pick the first hymn before anything is shown.
    if (message.live.live) {
        presenting_ = call->from();
    } else if (presenting_ != nullptr && call->from() != presenting_) {
        return;
    } else {
        presenting_ = nullptr;
    }
    server_->relay(message.live);
}

void page_remote::handle(const remote_refuse_message& message, page_call_ptr /*call*/) {
    server_->answer(message);
}

void page_remote::act(const std::string& event_json) {
    if (presenting_ != nullptr) {
        post_event(presenting_, event_json);
        return;
    }
    const auto views = main_window_views(state_.application.get());
    if (!views.empty()) {
        post_event(views.front(), event_json);
    }
}

void page_remote::on_window_removed(GtkApplication* /*application*/, GtkWindow* window,
                                    gpointer self) noexcept {
    auto& me = *static_cast<page_remote*>(self);
    if (me.presenting_ != nullptr && view_in(GTK_WIDGET(window)) == me.presenting_) {
        me.presenting_ = nullptr;
        me.server_->relay({});
    }
}

}  // namespace orvanel
