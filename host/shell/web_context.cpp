#include "web_context.hpp"

#include <array>
#include <cstdio>

#include "automation.hpp"
#include "core/identity.hpp"
#include "scheme_handler.hpp"
#include "shell_state.hpp"
#include "store_check.hpp"

namespace orvanel {
namespace {

std::string under(const char* base) {
    const gchar_ptr path{g_build_filename(base, std::string{app_identifier}.c_str(), nullptr)};
    return path.get();
}

}  // namespace

std::string app_data_folder() {
    return under(g_get_user_data_dir());
}

gobject_ptr<WebKitWebContext> create_web_context(shell_state& state) {
    const std::string data_folder = app_data_folder();
    const std::string cache_folder = under(g_get_user_cache_dir());
    // Once per run, as the context is made once; each page then shows it in its own window.
    if (const auto reason = store_unwritable_reason(data_folder)) {
        std::fprintf(stderr, "Orvanel cannot keep changes this run: %s\n", reason->c_str());
        state.store_unwritable = true;
    }
    const auto data_manager = adopt(
        webkit_website_data_manager_new("base-data-directory", data_folder.c_str(),
                                        "base-cache-directory", cache_folder.c_str(), nullptr));
    auto context = adopt(webkit_web_context_new_with_website_data_manager(data_manager.get()));

    // Deliberately not registered as local, secure or CORS-enabled: registering it as local
    // makes WebKit refuse the page's crossorigin module script and stylesheet.
    webkit_web_context_register_uri_scheme(
        context.get(), std::string{app_scheme}.c_str(), on_uri_scheme_request,
        // GLib's user data is not const; the handler only reads the table.
        const_cast<asset_table*>(state.context->assets),  // NOLINT(*-const-cast)
        nullptr);

    // The interface is Portuguese whatever the desktop's language: WebKit draws a date field's
    // day, month and year in the order of the context's first language (03/07/2026 for the 3rd
    // of July), not of the page's.
    const std::array<const gchar*, 2> languages{"pt-PT", nullptr};
    webkit_web_context_set_preferred_languages(context.get(), languages.data());

    if (state.hooks.automation) {
        enable_automation(state, context.get());
    }
    return context;
}

}  // namespace orvanel
