#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glib.h>

#include "core/usage_log.hpp"
#include "core/usage_message.hpp"
#include "page_call.hpp"

namespace orvanel {

/// The usage log of the licence report for the whole process: usage.sqlite in the data folder,
/// and the pages' messages about it. Every call to the log runs on one worker thread of its own,
/// in the order the pages asked: a count is flushed to the disk before it is answered, which
/// takes tens of milliseconds on a slow disk, and the main loop draws the presentation meanwhile.
/// The log is opened (its file read and checked) by the worker's first job, not at start.
class usage_recorder : public usage_handler<page_call_ptr> {
  public:
    /// Receives a reply's JSON on the main loop; nothing when the job failed.
    using answer = std::function<void(std::optional<std::string> reply_json)>;

    explicit usage_recorder(const std::string& data_folder);
    usage_recorder(const usage_recorder&) = delete;
    usage_recorder& operator=(const usage_recorder&) = delete;
    usage_recorder(usage_recorder&&) = delete;
    usage_recorder& operator=(usage_recorder&&) = delete;
    /// Waits for the jobs asked for: a count the page sent before the end reaches the disk.
    ~usage_recorder() override;

    /// Dates the hymn shown now, with the local day as the message comes, and counts it.
    void handle(const usage_shown_request& message, page_call_ptr call) override;
    void handle(const usage_report_request& message, page_call_ptr call) override;

    /// Writes the report of `period` as CSV to `target`, atomically over a file there, and
    /// answers with usage_exported_reply(), `place` naming the file.
    void export_csv(usage_period period, std::filesystem::path target, std::string place,
                    answer done);

  private:
    struct job;
    std::filesystem::path file_;
    /// The worker's alone: made by its first job.
    std::unique_ptr<usage_log> log_;
    /// The last problem written to the standard error stream, so that a log that keeps failing
    /// says so once, not at every hymn. The worker's alone.
    std::string said_;
    GThreadPool* worker_ = nullptr;

    /// Runs `work` on the worker with the log, then `done` with its reply on the main loop.
    void run(std::function<std::string(usage_log&)> work, answer done);
    static void run_job(gpointer data, gpointer self) noexcept;
    /// Says a problem of the log once, until another comes or the log works again.
    void tell(const usage_status& status);
};

}  // namespace orvanel
