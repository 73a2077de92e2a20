/*
 * Turns a page's request into a native GTK file dialog and sends back the JSON reply once the user
 * has chosen or cancelled. A handler takes the window from the call, wraps the call as an answer
 * and passes both to a method that describes its dialog in a request; ask() shows it and later
 * runs that method's callback with the paths. Reading or writing happens in that callback, after
 * the handler has returned. Drops take another path: signal handlers store their URIs on the web
 * view, and a later request takes them from there without a dialog.
 */
#include "file_dialogs.hpp"

#include <memory>
#include <stdexcept>
#include <utility>

#include "core/atomic_file.hpp"
#include "core/chosen_files.hpp"
#include "core/file_names.hpp"
#include "glib_ptr.hpp"

namespace orvanel {
namespace {

// A drop's state travels as data attached to the view under these keys, so each window has its own
// and GObject frees it with the view. The first key holds what a drag offers; the other two are
// set together once it is dropped.
const char* const drag_uris_key = "orvanel-drag-uris";
const char* const dropped_key = "orvanel-dropped";
const char* const dropped_at_key = "orvanel-dropped-at";

/// A drop is handed to the page that asks within this long: the page asks as soon as it sees the
/// drop, and a drop nobody asked for is not kept for a later request.
constexpr gint64 drop_lifetime_us = gint64{10} * G_USEC_PER_SEC;

/// The name a path is shown by: the desktop's display form of the file name.
std::string shown(const std::string& path) {
    // The whole path is converted, folders included. The result is valid UTF-8 for display only
    // and may differ from the real bytes, so files are opened by the original path and not by this
    // text.
    const gchar_ptr name{g_filename_display_name(path.c_str())};
    return name != nullptr ? name.get() : path;
}

// Year first and zero-padded, so that file names built from it sort in date order. If GLib gives
// no time or no text the result is empty, and the suggested name is still usable.
std::string today() {
    GDateTime* now = g_date_time_new_now_local();
    const gchar_ptr text{now != nullptr ? g_date_time_format(now, "%Y-%m-%d") : nullptr};
    if (now != nullptr) {
        g_date_time_unref(now);
    }
    return text != nullptr ? text.get() : "";
}

void on_drag_data_received(GtkWidget* view, GdkDragContext* /*context*/, gint /*x*/, gint /*y*/,
                           GtkSelectionData* data, guint /*info*/, guint /*time*/,
                           gpointer /*unused*/) noexcept {
    // WebKit asks for the drag's data as it enters, before the page sees it; the URIs are kept
    // here, and become the drop's only when the user lets go over this window.
    gchar** uris = gtk_selection_data_get_uris(data);
    if (uris == nullptr) {
        return;
    }
    // One string is simpler to attach than an array: a single g_free releases it. The copy is
    // needed because the smart pointer frees its own at the end of this function; setting the key
    // also frees the value it held before.
    const gchar_ptr joined{g_strjoinv("\n", uris)};
    g_strfreev(uris);
    g_object_set_data_full(G_OBJECT(view), drag_uris_key, g_strdup(joined.get()), g_free);
}

gboolean on_drag_drop(GtkWidget* view, GdkDragContext* /*context*/, gint /*x*/, gint /*y*/,
                      guint /*time*/, gpointer /*unused*/) noexcept {
    const auto* uris = static_cast<const gchar*>(g_object_get_data(G_OBJECT(view), drag_uris_key));
    // The text is copied because clearing the drag's key below frees the original. A drop without
    // URIs still stores an empty string, which replaces an earlier drop so that its files cannot
    // be handed over for this one.
    g_object_set_data_full(G_OBJECT(view), dropped_key, g_strdup(uris != nullptr ? uris : ""),
                           g_free);
    // Object data holds only a pointer, so the time needs its own allocation. The monotonic clock
    // keeps the age right even if the system's time is changed between the drop and the request.
    auto* at = g_new(gint64, 1);
    *at = g_get_monotonic_time();
    g_object_set_data_full(G_OBJECT(view), dropped_at_key, at, g_free);
    g_object_set_data(G_OBJECT(view), drag_uris_key, nullptr);
    return FALSE;  // WebKit goes on to hand the drop to the page
}

}  // namespace

// What one dialog needs. It lives on the caller's stack and is gone before the user answers, so
// ask() may use it only until it returns and the response handler must not refer to it. The text
// pointers are borrowed; callers pass string literals.
struct file_dialogs::request {
    request(const char* kind_, const char* title_, GtkFileChooserAction action_,
            const char* accept_, bool multiple_ = false)
        : kind{kind_}, title{title_}, action{action_}, accept{accept_}, multiple{multiple_} {}

    const char* kind;
    const char* title;
    GtkFileChooserAction action;
    const char* accept;
    bool multiple = false;
    std::string suggested_name;
    /// A filter shown by the dialog: its name and its patterns.
    const char* filter_name = nullptr;
    std::vector<const char*> patterns;
};

file_dialogs::file_dialogs(const shell_hooks& hooks, std::string program, const own_hymns& hymns,
                           usage_recorder& usage)
    : hooks_{hooks}, program_{std::move(program)}, hymns_{hymns}, usage_{usage} {}

void file_dialogs::ask(GtkWindow* parent, const request& how,
                       std::function<void(std::optional<std::vector<std::string>>)> chosen) {
    // Checked before anything is created, so a refusal leaves the open dialog and its callback
    // untouched. The exception passes through the calling method to whoever invoked it, and
    // `chosen` is not run.
    if (open_) {
        throw refusal_error{refusal_code::dialog_open, how.kind};
    }
    // With this hook set no dialog is shown: `chosen` runs before ask() returns, and neither open_
    // nor last_folder_ changes. Callbacks must therefore work both during the call and long after
    // it.
    if (hooks_.choose_paths) {
        chosen(hooks_.choose_paths(how.kind));
        return;
    }
    GtkFileChooserNative* native =
        gtk_file_chooser_native_new(how.title, parent, how.action, how.accept, "Cancelar");
    auto* chooser = GTK_FILE_CHOOSER(native);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
    gtk_file_chooser_set_select_multiple(chooser, how.multiple ? TRUE : FALSE);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    // GTK would start a save dialog in the program's working folder and an open one on "Recent":
    // a user expects where they chose last, or their documents.
    std::string start = last_folder_;
    if (start.empty()) {
        // The string belongs to GLib and is not freed here. The folder may be configured and yet
        // not exist, hence the test before falling back to the home folder.
        const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
        const bool has_documents =
            documents != nullptr && g_file_test(documents, G_FILE_TEST_IS_DIR) == TRUE;
        start = has_documents ? documents : g_get_home_dir();
    }
    gtk_file_chooser_set_current_folder(chooser, start.c_str());
    if (how.action == GTK_FILE_CHOOSER_ACTION_SAVE) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        gtk_file_chooser_set_current_name(chooser, how.suggested_name.c_str());
    }
    if (how.filter_name != nullptr) {
        // A new filter has a floating reference, which the chooser takes over when it is added, so
        // there is nothing to unref here.
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, how.filter_name);
        for (const char* pattern : how.patterns) {
            gtk_file_filter_add_pattern(filter, pattern);
        }
        gtk_file_chooser_add_filter(chooser, filter);
        // Only opening offers the unfiltered view, for files whose extension is missing or not
        // listed.
        if (how.action == GTK_FILE_CHOOSER_ACTION_OPEN) {
            GtkFileFilter* every = gtk_file_filter_new();
            gtk_file_filter_set_name(every, "Todos os ficheiros");
            gtk_file_filter_add_pattern(every, "*");
            gtk_file_chooser_add_filter(chooser, every);
        }
    }
    struct pending {
        file_dialogs* self;
        std::function<void(std::optional<std::vector<std::string>>)> chosen;
    };
    // Attached to the dialog with its own deleter, so the callback, and the page call inside it,
    // live exactly as long as the dialog object does.
    auto* waiting = new pending{this, std::move(chosen)};
    g_object_set_data_full(G_OBJECT(native), "orvanel-pending", waiting,
                           [](gpointer data) { delete static_cast<pending*>(data); });
    g_signal_connect(
        native, "response",
        G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer) noexcept {
            auto* p = static_cast<pending*>(g_object_get_data(G_OBJECT(dialog), "orvanel-pending"));
            // Cleared before the callback runs, so that the callback may open another dialog and
            // an exception from it cannot leave the dialogs blocked.
            p->self->open_ = false;
            std::optional<std::vector<std::string>> paths;
            // Cancelling or closing leaves `paths` without a value. Accepting gives it a list,
            // which can still be empty when no chosen file has a local path; this is why callbacks
            // test for both.
            if (response == GTK_RESPONSE_ACCEPT) {
                paths.emplace();
                GSList* files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(dialog));
                for (GSList* item = files; item != nullptr; item = item->next) {
                    const gchar_ptr path{g_file_get_path(G_FILE(item->data))};
                    if (path != nullptr) {
                        paths->emplace_back(path.get());
                    }
                }
                // The list and the reference held by each item belong to the caller, so both are
                // released.
                g_slist_free_full(files, g_object_unref);
                if (!paths->empty()) {
                    // The parent of the first path is kept: /home/u/hinos/a.xml gives
                    // /home/u/hinos, while choosing the folder /home/u/hinos itself gives /home/u.
                    const gchar_ptr folder{g_path_get_dirname(paths->front().c_str())};
                    p->self->last_folder_ = folder.get();
                }
            }
            try {
                // An exception must not leave this noexcept handler, which GTK's C code calls: it
                // would end the process. It is logged instead.
                p->chosen(std::move(paths));
            } catch (const std::exception& e) {
                g_warning("a file dialog's answer failed: %s", e.what());
            }
            // Gives up the reference from gtk_file_chooser_native_new(). The pending data goes
            // with the dialog, so `p` must not be used after this.
            g_object_unref(dialog);
        }),
        nullptr);
    open_ = true;
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

void file_dialogs::choose_import(GtkWindow* parent, bool folder, answer done) {
    request how{folder ? "import-folder" : "import-files",
                folder ? "Importar uma pasta de cânticos" : "Importar cânticos",
                folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
                "Importar", !folder};
    if (!folder) {
        how.filter_name = "Cânticos (OpenLyrics, ChordPro, texto)";
        // Patterns match case-sensitively, so the common upper-case forms are listed too.
        how.patterns = {"*.xml", "*.XML", "*.cho", "*.chordpro", "*.chopro",
                        "*.crd", "*.pro", "*.txt", "*.TXT"};
    }
    ask(parent, how, [done = std::move(done)](auto paths) {
        std::vector<std::filesystem::path> chosen;
        // A cancelled dialog becomes an empty list and goes through the same reply, so the page
        // gets its answer either way.
        for (const auto& path : paths.value_or(std::vector<std::string>{})) {
            chosen.emplace_back(path);
        }
        done(chosen_files_reply(read_chosen(chosen)));
    });
}

void file_dialogs::export_hymn(GtkWindow* parent, const own_hymn& hymn, answer done) {
    request how{"export-hymn", "Exportar o hino", GTK_FILE_CHOOSER_ACTION_SAVE, "Exportar"};
    how.suggested_name = file_name_for_title(hymn.title, {});
    how.filter_name = "OpenLyrics";
    how.patterns = {"*.xml"};
    // The hymn is captured by value because the caller's copy is gone by the time the user
    // answers.
    ask(parent, how, [this, hymn, done = std::move(done)](auto paths) {
        if (!paths || paths->empty()) {
            done(exported_reply({}));
            return;
        }
        export_outcome outcome;
        outcome.place = shown(paths->front());
        // The dialog asked before a file was replaced.
        if (write_file_atomically(system_file_operations(), paths->front(),
                                  exported_openlyrics(hymn, program_))) {
            // A true result from write_file_atomically() means failure. The reply then names the
            // hymn as failed and the count written stays at zero.
            outcome.failed.push_back(hymn.title);
        } else {
            outcome.written = 1;
        }
        done(exported_reply(outcome));
    });
}

void file_dialogs::export_hymns(GtkWindow* parent, std::function<std::vector<own_hymn>()> hymns,
                                answer done) {
    request how{"export-hymns", "Exportar os hinos para uma pasta",
                GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "Exportar"};
    ask(parent, how, [this, hymns = std::move(hymns), done = std::move(done)](auto paths) {
        if (!paths || paths->empty()) {
            done(exported_reply({}));
            return;
        }
        auto outcome =
            export_into_folder(system_file_operations(), paths->front(), hymns(), program_);
        // Set after the export because the outcome is a new object returned by it.
        outcome.place = shown(paths->front());
        done(exported_reply(outcome));
    });
}

void file_dialogs::save_service(GtkWindow* parent, std::string text, answer done) {
    request how{"save-service", "Guardar o culto", GTK_FILE_CHOOSER_ACTION_SAVE, "Guardar"};
    how.suggested_name = "Culto " + today() + ".culto";
    how.filter_name = "Culto";
    how.patterns = {"*.culto"};
    ask(parent, how, [text = std::move(text), done = std::move(done)](auto paths) {
        if (!paths || paths->empty()) {
            done(saved_file_reply(false, ""));
            return;
        }
        // Negated because the write returns its error: no error means saved. The place is sent in
        // both cases.
        const bool saved = !write_file_atomically(system_file_operations(), paths->front(), text);
        done(saved_file_reply(saved, shown(paths->front())));
    });
}

void file_dialogs::open_service(GtkWindow* parent, answer done) {
    request how{"open-service", "Abrir um culto", GTK_FILE_CHOOSER_ACTION_OPEN, "Abrir"};
    how.filter_name = "Culto";
    how.patterns = {"*.culto"};
    ask(parent, how, [done = std::move(done)](auto paths) {
        std::vector<std::filesystem::path> chosen;
        if (paths && !paths->empty()) {
            chosen.emplace_back(paths->front());
        }
        done(chosen_files_reply(read_chosen(chosen)));
    });
}

void file_dialogs::export_usage(GtkWindow* parent, usage_period period, answer done) {
    request how{"export-usage", "Exportar o relatório de utilização", GTK_FILE_CHOOSER_ACTION_SAVE,
                "Exportar"};
    how.suggested_name = "Utilização " + format_usage_day(period.from) + " a " +
                         format_usage_day(period.to) + ".csv";
    how.filter_name = "CSV";
    how.patterns = {"*.csv", "*.CSV"};
    ask(parent, how, [this, period, done = std::move(done)](auto paths) {
        if (!paths || paths->empty()) {
            done(usage_exported_reply(false, "", 0, {}));
            return;
        }
        // The reply comes from a later callback, so `done` is copied into it and outlives the
        // dialog's own. No reply from the recorder is answered as a cancelled export is.
        usage_.export_csv(period, paths->front(), shown(paths->front()),
                          [done](std::optional<std::string> reply) {
                              done(reply ? *reply : usage_exported_reply(false, "", 0, {}));
                          });
    });
}

// The handlers need no file_dialogs object, since they keep their state on the view. They must be
// connected before a drop for it to be recorded.
void file_dialogs::watch_drops(WebKitWebView* view) {
    g_signal_connect(view, "drag-data-received", G_CALLBACK(on_drag_data_received), nullptr);
    g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), nullptr);
}

std::vector<std::filesystem::path> file_dialogs::take_dropped_paths(WebKitWebView* view) {
    const auto* uris = static_cast<const gchar*>(g_object_get_data(G_OBJECT(view), dropped_key));
    const auto* at = static_cast<const gint64*>(g_object_get_data(G_OBJECT(view), dropped_at_key));
    std::vector<std::filesystem::path> paths;
    // The age must be strictly below the limit: a drop at 5,000,000 µs is still handed over at
    // 14,999,999 and no longer at 15,000,000.
    if (uris != nullptr && at != nullptr && g_get_monotonic_time() - *at < drop_lifetime_us) {
        paths = local_paths_of_uri_list(uris);
    }
    // Clearing frees the text and the time, so it has to follow their last use above. It happens
    // for an expired drop too.
    g_object_set_data(G_OBJECT(view), dropped_key, nullptr);
    g_object_set_data(G_OBJECT(view), dropped_at_key, nullptr);
    return paths;
}

std::string file_dialogs::take_dropped(WebKitWebView* view) {
    return chosen_files_reply(read_chosen(take_dropped_paths(view)));
}

void file_dialogs::choose_bibles(GtkWindow* parent,
                                 std::function<void(const std::vector<std::string>&)> chosen) {
    request how{"import-bibles", "Importar Bíblia", GTK_FILE_CHOOSER_ACTION_OPEN, "Importar", true};
    // OpenSong's Bibles often have no extension at all: "Todos os ficheiros" is beside the filter.
    how.filter_name = "Bíblias (OSIS, Zefania, USFX, OpenSong)";
    how.patterns = {"*.xml", "*.XML", "*.osis", "*.usfx", "*.zef", "*.xmm"};
    // Cancelling passes an empty list, so the callback runs in either case.
    ask(parent, how, [chosen = std::move(chosen)](auto paths) {
        chosen(paths.value_or(std::vector<std::string>{}));
    });
}

namespace {

/// Where a dialog's answer goes: to the page that asked.
file_dialogs::answer to(page_call_ptr call) {
    // The closure owns the call until the dialog is answered. std::function requires what it holds
    // to be copyable, so page_call_ptr must be too.
    return [call = std::move(call)](const std::string& reply_json) { call->reply(reply_json); };
}

}  // namespace

void file_dialogs::handle(const choose_import_request& message, page_call_ptr call) {
    // Read into a variable first: the order in which arguments are evaluated is unspecified, so
    // `call` could already be moved from if window() were asked for in the same call. The other
    // handlers that open a dialog do the same.
    GtkWindow* parent = call->window();
    choose_import(parent, message.what == "folder", to(std::move(call)));
}

void file_dialogs::handle(const import_dropped_request& /*message*/, page_call_ptr call) {
    call->reply(take_dropped(call->from()));
}

void file_dialogs::handle(const export_hymn_request& message, page_call_ptr call) {
    // Looked up before the dialog opens, so an unknown handle is refused at once and not after the
    // user has picked a file.
    auto hymn = hymns_.hymn(message.handle);
    if (!hymn) {
        throw refusal_error{refusal_code::unknown_file};
    }
    GtkWindow* parent = call->window();
    export_hymn(parent, *hymn, to(std::move(call)));
}

void file_dialogs::handle(const export_hymns_request& /*message*/, page_call_ptr call) {
    GtkWindow* parent = call->window();
    // Read from their files once the folder is chosen: the host keeps no hymn's words.
    export_hymns(
        parent, [this] { return hymns_.hymns(); }, to(std::move(call)));
}

void file_dialogs::handle(const save_service_request& message, page_call_ptr call) {
    GtkWindow* parent = call->window();
    save_service(parent, message.text, to(std::move(call)));
}

void file_dialogs::handle(const open_service_request& /*message*/, page_call_ptr call) {
    GtkWindow* parent = call->window();
    open_service(parent, to(std::move(call)));
}

void file_dialogs::handle(const usage_export_request& message, page_call_ptr call) {
    // Checked before any dialog too. The same parsed period then gives both the suggested file
    // name and the report's range.
    const auto period = usage_period_of(message.from, message.to, usage_day{});
    if (!period) {
        throw refusal_error{refusal_code::out_of_range, "from: a day not after to"};
    }
    GtkWindow* parent = call->window();
    export_usage(parent, *period, to(std::move(call)));
}

}  // namespace orvanel
