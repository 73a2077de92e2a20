#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/own_hymn.hpp"
#include "own_hymns.hpp"
#include "page_call.hpp"
#include "shell/hooks.hpp"
#include "usage_recorder.hpp"

namespace orvanel {

/// The desktop's file dialogs, opened for a page's request, and the files dropped on a window.
/// These are the only ways a file outside the data folder is read or written: the user names
/// every one of them, in a dialog or by dropping it. A dialog's message is answered when the
/// user has chosen or cancelled; one dialog at a time.
class file_dialogs : public file_dialogs_handler<page_call_ptr> {
  public:
    /// Receives the reply's JSON once the user has chosen or cancelled.
    using answer = std::function<void(const std::string& reply_json)>;

    /// `program` names this program in the files it writes ("Orvanel 0.1.0"); `hymns` are what
    /// an export writes, `usage` the log whose report "Exportar CSV…" writes.
    file_dialogs(const shell_hooks& hooks, std::string program, const own_hymns& hymns,
                 usage_recorder& usage);
    file_dialogs(const file_dialogs&) = delete;
    file_dialogs& operator=(const file_dialogs&) = delete;
    file_dialogs(file_dialogs&&) = delete;
    file_dialogs& operator=(file_dialogs&&) = delete;
    ~file_dialogs() override = default;

    void handle(const choose_import_request& message, page_call_ptr call) override;
    void handle(const import_dropped_request& message, page_call_ptr call) override;
    void handle(const export_hymn_request& message, page_call_ptr call) override;
    void handle(const export_hymns_request& message, page_call_ptr call) override;
    void handle(const save_service_request& message, page_call_ptr call) override;
    void handle(const open_service_request& message, page_call_ptr call) override;
    void handle(const usage_export_request& message, page_call_ptr call) override;

    /// "Importar…": several song files, or one folder with its sub-folders; answers with the
    /// files read (chosen_files_reply).
    void choose_import(GtkWindow* parent, bool folder, answer done);
    /// One hymn into a file the user names (the dialog confirms a replacement).
    void export_hymn(GtkWindow* parent, const own_hymn& hymn, answer done);
    /// Every hymn into a folder the user chooses, each under a name free there.
    /// `hymns` is called once the user has chosen the folder.
    void export_hymns(GtkWindow* parent, std::function<std::vector<own_hymn>()> hymns, answer done);
    /// The service order's file (`.culto`), where the user says (the dialog confirms a
    /// replacement).
    void save_service(GtkWindow* parent, std::string text, answer done);
    /// A service order's file to open; answers with its bytes as a chosen file.
    void open_service(GtkWindow* parent, answer done);
    /// The usage report of `period` as CSV, where the user says (the dialog confirms a
    /// replacement); the log is read and the file written off the main loop.
    void export_usage(GtkWindow* parent, usage_period period, answer done);
    /// "Importar Bíblia…": several Bible files, which the Bibles' import reads itself (a Bible is
    /// far larger than a song file); answers with their paths, none when the user cancelled.
    void choose_bibles(GtkWindow* parent,
                       std::function<void(const std::vector<std::string>&)> chosen);

    /// Keeps the files of each drop on `view`'s window, from the drop itself, for the page's
    /// `import-dropped` that follows it.
    static void watch_drops(WebKitWebView* view);
    /// The files of the drop just made on `view`, read; none when no drop was made there within
    /// the last seconds. Each drop is handed over once.
    static std::string take_dropped(WebKitWebView* view);
    /// The paths of the drop just made on `view`, unread, for the Bibles' import; taken as
    /// take_dropped() takes them, once and within the same seconds.
    static std::vector<std::filesystem::path> take_dropped_paths(WebKitWebView* view);

  private:
    const shell_hooks& hooks_;
    std::string program_;
    const own_hymns& hymns_;
    usage_recorder& usage_;
    /// One dialog at a time: a second request while one is open is refused.
    bool open_ = false;
    /// The folder of the last file chosen in this run, where the next dialog starts; before the
    /// first, the user's documents folder (or home).
    std::string last_folder_;

    struct request;
    void ask(GtkWindow* parent, const request& how,
             std::function<void(std::optional<std::vector<std::string>>)> chosen);
};

}  // namespace orvanel
