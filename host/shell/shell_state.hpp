#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/application_context.hpp"
#include "glib_ptr.hpp"
#include "instance_lock.hpp"
#include "shell/hooks.hpp"

namespace orvanel {

class page_message_router;

/// What the running shell owns. It lives at a fixed address for the whole run, because signal
/// handlers receive it as their user data.
struct shell_state {
    /// Declared first so that it is released last, after the web context has gone.
    instance_lock lock;
    shell_hooks hooks;
    gobject_ptr<GtkApplication> application;
    std::optional<application_context> context;
    /// One web context for every window of the process, made at the first activation.
    gobject_ptr<WebKitWebContext> web_context;
    /// The pages' message handler and the subsystems that answer it (the projector and its
    /// audience window among them); declared after the web context so that its window goes first.
    std::unique_ptr<page_message_router> pages;
    /// Lets the pages of a new view post to the host: the router's attach, set where the router is
    /// made. Views are made through this rather than through the router itself, whose projector
    /// makes views of its own (the audience window's).
    std::function<void(WebKitUserContentManager*)> attach_messages;
    gobject_ptr<GdkPixbuf> window_icon;
    /// Whether the icon theme has the app's installed icon; looked up for the first window.
    std::optional<bool> themed_icon;
    /// Whether the web view's store cannot be written this run; every page is told so at start.
    bool store_unwritable = false;
    /// Why an activation failed; the run then ends and reports it.
    std::string failure;
    /// Keeps a driven application alive until the automation session asks for its first window.
    bool holding_for_automation = false;
    /// While Ctrl+Q waits on the pages: the main windows not yet agreed to close. Empty when no
    /// quit is under way.
    std::set<GtkWidget*> quitting;
};

}  // namespace orvanel
