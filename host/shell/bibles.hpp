#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/bible_library.hpp"
#include "core/bible_message.hpp"
#include "file_dialogs.hpp"
#include "glib_ptr.hpp"
#include "page_call.hpp"

namespace orvanel {

/// The installed Bibles for the whole process: the pages' questions about them (the list, a
/// Bible's books, a chapter, a passage, a search), answered from databases opened on the first
/// question and kept open, and their import, which runs on a worker thread so that the window
/// answers throughout. Nothing under bibles/ is opened before a page first asks.
///
/// One import at a time, for the process: each file of it in turn, the asking page told how far
/// it has come. A file that names a Bible already installed is held back, with a handle the page
/// answers with "Substituir" or "Manter as duas".
class bibles : public bibles_handler<page_call_ptr> {
  public:
    /// Sends an event's JSON to every main window's page.
    using announcer = std::function<void(const std::string& event_json)>;

    bibles(const std::filesystem::path& data_folder, file_dialogs& dialogs, announcer announce);
    bibles(const bibles&) = delete;
    bibles& operator=(const bibles&) = delete;
    bibles(bibles&&) = delete;
    bibles& operator=(bibles&&) = delete;
    /// Cancels an import running and waits for its thread: nothing of it is kept.
    ~bibles() override;

    void handle(const bibles_request& message, page_call_ptr call) override;
    void handle(const bible_books_request& message, page_call_ptr call) override;
    void handle(const bible_chapter_request& message, page_call_ptr call) override;
    void handle(const bible_passage_request& message, page_call_ptr call) override;
    void handle(const bible_search_request& message, page_call_ptr call) override;
    void handle(const bible_import_files_request& message, page_call_ptr call) override;
    void handle(const bible_import_dropped_request& message, page_call_ptr call) override;
    void handle(const bible_import_again_request& message, page_call_ptr call) override;
    void handle(const bible_import_cancel_message& message, page_call_ptr call) override;
    void handle(const bible_remove_request& message, page_call_ptr call) override;

  private:
    /// A file to import, with the name the page is shown and what to do on a conflict.
    struct import_file {
        std::filesystem::path path;
        std::string shown;
        conflict_choice choice = conflict_choice::ask;
    };
    /// An import under way: the worker writes the progress and the outcomes under the lock, the
    /// main loop reads them at each tick.
    struct import_job {
        std::vector<import_file> files;
        page_call_ptr call;
        std::atomic<bool> cancel{false};
        std::atomic<bool> finished{false};
        std::mutex lock;
        std::size_t current = 0;
        std::uint64_t read = 0;
        std::uint64_t total = 0;
        /// Bumped at each progress, so that a tick with nothing new sends nothing.
        std::uint64_t progress_count = 0;
        std::vector<bible_import_outcome> outcomes;
        std::thread worker;
    };

    bible_library library_;
    file_dialogs& dialogs_;
    announcer announce_;
    /// The databases the pages have asked about, by file name.
    std::map<std::string, std::unique_ptr<bible_database>, std::less<>> open_;
    /// The files held back by a conflict, by handle; each answered once.
    std::map<std::uint64_t, import_file> pending_;
    std::uint64_t next_pending_ = 1;
    std::unique_ptr<import_job> job_;
    std::uint64_t sent_progress_ = 0;
    guint tick_ = 0;

    /// The Bible of that file name, opened on the first question; refuses unknown-bible for a
    /// name that is no Bible of bibles/, unreadable for a file that cannot be opened.
    const bible_database& database(const std::string& file);
    /// Starts importing `files` for `call`, or refuses import-running.
    void start(std::vector<import_file> files, page_call_ptr call);
    static void run(const bible_library& library, import_job& job);
    static gboolean on_tick(gpointer self) noexcept;
    void tick();
    void finish();
};

}  // namespace orvanel
