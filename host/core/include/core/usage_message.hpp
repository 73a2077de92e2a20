#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/usage_log.hpp"
#include "protocol/messages.hpp"

namespace orvanel {

// The usage log as the pages see it: the hymn a page says it shows, the period a report asks for,
// and the host's replies. The page never dates a count: the host does, when the message comes.

/// The entry of a page's usage-shown, for usage_log::record(); the key in its canonical form.
usage_entry usage_entry_of(const usage_shown_request& message);

/// A report's days, both included.
struct usage_period {
    usage_day from;
    usage_day to;
};

/// The period `from` to `to` (days the table's format has checked); without `to`, `today`;
/// without `from`, six_months_before(to). Nothing when `from` comes after `to`.
std::optional<usage_period> usage_period_of(const std::optional<std::string>& from,
                                            const std::optional<std::string>& to, usage_day today);

/// {"problem":""}, or the problem's word (usage_problem_name()).
std::string usage_recorded_reply(const usage_status& status);

/// The period, the log's problem and the report's rows.
std::string usage_report_reply(const usage_period& period, const usage_report& report);

/// Whether the CSV was written, where (the name as the desktop shows it; "" when the user
/// cancelled), how many hymns it holds, and the log's problem when it could not be read.
std::string usage_exported_reply(bool saved, std::string_view place, std::size_t hymns,
                                 const usage_status& status);

}  // namespace orvanel
