#include "page_reports.hpp"

#include <exception>
#include <string>

#include "glib_ptr.hpp"
#include "shell_state.hpp"

namespace orvanel {
namespace {

void on_page_report(WebKitUserContentManager* /*manager*/, WebKitJavascriptResult* result,
                    gpointer state_data) noexcept {
    const auto& state = *static_cast<const shell_state*>(state_data);
    try {
        const gchar_ptr text{jsc_value_to_string(webkit_javascript_result_get_js_value(result))};
        if (text != nullptr) {
            state.hooks.page_report(text.get());
        }
    } catch (const std::exception& e) {
        g_warning("page report: %s", e.what());
    } catch (...) {
        g_warning("page report: unknown exception");
    }
}

}  // namespace

void attach_page_reports(shell_state& state, WebKitUserContentManager* manager) {
    if (!state.hooks.page_report) {
        return;
    }
    const std::string signal = std::string{"script-message-received::"} + page_report_handler;
    g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_page_report), &state);
    webkit_user_content_manager_register_script_message_handler(manager, page_report_handler);
}

}  // namespace orvanel
