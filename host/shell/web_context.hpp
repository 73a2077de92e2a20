#pragma once

#include <string>

#include <webkit2/webkit2.h>

#include "glib_ptr.hpp"

namespace orvanel {

struct shell_state;

/// The per-user folder where the web view keeps its data (the document's key/value store among
/// it): $XDG_DATA_HOME/org.orvanel.Orvanel.
std::string app_data_folder();

/// The process's one web context: persistent data and cache folders named after the app, and
/// the app's scheme serving the UI bundle from the context's asset table.
gobject_ptr<WebKitWebContext> create_web_context(shell_state& state);

}  // namespace orvanel
