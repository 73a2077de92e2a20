#include "usage_recorder.hpp"

#include <chrono>
#include <exception>
#include <stdexcept>
#include <utility>

#include "core/atomic_file.hpp"
#include "core/refusal.hpp"
#include "core/usage_csv.hpp"

namespace orvanel {
namespace {

/// A job's reply, handed back to the main loop, where the pages' calls live.
struct delivery {
    usage_recorder::answer done;
    std::optional<std::string> reply;
};

gboolean on_delivery(gpointer data) noexcept {
    auto* back = static_cast<delivery*>(data);
    try {
        back->done(std::move(back->reply));
    } catch (const std::exception& e) {
        g_warning("a usage log answer failed: %s", e.what());
    } catch (...) {
        g_warning("a usage log answer failed");
    }
    return G_SOURCE_REMOVE;
}

void free_delivery(gpointer data) noexcept {
    delete static_cast<delivery*>(data);
}

/// Where a job's reply goes: to the page that asked, or "host-failed" when the job failed.
usage_recorder::answer to(page_call_ptr call) {
    return [call = std::move(call)](std::optional<std::string> reply) {
        if (reply) {
            call->reply(*reply);
        } else {
            call->refuse(refusal_code::host_failed, "the usage log failed");
        }
    };
}

usage_day today() {
    return local_day(std::chrono::system_clock::now());
}

}  // namespace

struct usage_recorder::job {
    std::function<std::string(usage_log&)> work;
    /// Made with the job, on the main loop, so that the worker needs no memory to answer.
    std::unique_ptr<delivery> back;
};

usage_recorder::usage_recorder(const std::string& data_folder)
    : file_{std::filesystem::path{data_folder} / usage_log_file_name} {
    GError* error = nullptr;
    // One thread, so that the jobs run one at a time in the order they came.
    worker_ = g_thread_pool_new(run_job, this, 1, FALSE, &error);
    if (worker_ == nullptr) {
        const std::string reason = error != nullptr ? error->message : "no thread";
        g_clear_error(&error);
        throw std::runtime_error{"cannot start the usage log's thread: " + reason};
    }
}

usage_recorder::~usage_recorder() {
    g_thread_pool_free(worker_, FALSE, TRUE);
}

void usage_recorder::run(std::function<std::string(usage_log&)> work, answer done) {
    auto next = std::make_unique<job>(
        job{std::move(work), std::make_unique<delivery>(delivery{std::move(done), std::nullopt})});
    GError* error = nullptr;
    if (g_thread_pool_push(worker_, next.get(), &error) == FALSE) {
        g_clear_error(&error);
        next->back->done(std::nullopt);
        return;
    }
    // The worker owns it now.
    static_cast<void>(next.release());
}

void usage_recorder::run_job(gpointer data, gpointer self) noexcept {
    std::unique_ptr<job> next{static_cast<job*>(data)};
    auto& me = *static_cast<usage_recorder*>(self);
    std::optional<std::string> reply;
    try {
        if (!me.log_) {
            me.log_ = std::make_unique<usage_log>(me.file_);
        }
        reply = next->work(*me.log_);
    } catch (const std::exception& e) {
        g_warning("the usage log failed: %s", e.what());
    } catch (...) {
        g_warning("the usage log failed");
    }
    // The answer, and the page's call it holds, belong to the main loop.
    next->back->reply = std::move(reply);
    g_idle_add_full(G_PRIORITY_DEFAULT, on_delivery, next->back.release(), free_delivery);
}

void usage_recorder::tell(const usage_status& status) {
    if (status.ok() || status.problem == usage_problem::invalid) {
        said_.clear();
        return;
    }
    if (status.detail != said_) {
        said_ = status.detail;
        g_warning("the usage log is %s: %s",
                  std::string{usage_problem_name(status.problem)}.c_str(), status.detail.c_str());
    }
}

void usage_recorder::handle(const usage_shown_request& message, page_call_ptr call) {
    // Dated now, as the page shows the slide, whatever the worker still has to do before it.
    const usage_day day = today();
    run(
        [this, entry = usage_entry_of(message), day](usage_log& log) {
            const usage_recorded recorded = log.record(entry, day);
            tell(recorded.status);
            return usage_recorded_reply(recorded.status);
        },
        to(std::move(call)));
}

void usage_recorder::handle(const usage_report_request& message, page_call_ptr call) {
    const auto period = usage_period_of(message.from, message.to, today());
    if (!period) {
        throw refusal_error{refusal_code::out_of_range, "from: a day not after to"};
    }
    run(
        [period = *period](usage_log& log) {
            usage_report report = log.report(period.from, period.to);
            // Rows read from a log that refuses its records: the page says they are not counted.
            if (report.status.ok() && log.status().problem == usage_problem::unwritable) {
                report.status = log.status();
            }
            return usage_report_reply(period, report);
        },
        to(std::move(call)));
}

void usage_recorder::export_csv(usage_period period, std::filesystem::path target,
                                std::string place, answer done) {
    run(
        [period, target = std::move(target), place = std::move(place)](usage_log& log) {
            const usage_report report = log.report(period.from, period.to);
            if (!report.status.ok()) {
                return usage_exported_reply(false, place, 0, report.status);
            }
            // The save dialog asked before a file there was replaced.
            const std::error_code error =
                write_usage_csv(system_file_operations(), target, report.rows);
            if (error) {
                g_warning("cannot write the usage report %s: %s", target.c_str(),
                          error.message().c_str());
            }
            return usage_exported_reply(!error, place, error ? 0 : report.rows.size(), {});
        },
        std::move(done));
}

}  // namespace orvanel
