#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace orvanel {

// The calendar days of the usage log. A hymn counts once per local calendar day on which its first
// slide was shown, so the day is read where the presentation is recorded: in the host, from the
// system clock and the process's time zone (TZ, else /etc/localtime), the zone the desktop's own
// clock shows.

using usage_day = std::chrono::year_month_day;

/// A day written as the log and the page write it, "2025-03-09": four digits of year (0001 to
/// 9999), two of month, two of day, and a date that exists (no 2025-02-29). Nothing otherwise.
std::optional<usage_day> parse_usage_day(std::string_view text);

/// The day as "2025-03-09". Its text sorts as the days do.
std::string format_usage_day(usage_day day);

/// The local calendar day of `instant` in the process's time zone, read anew at each call (tzset),
/// so that a laptop moved to another zone while running dates its next presentation there.
usage_day local_day(std::chrono::system_clock::time_point instant);

/// The first day of the report's default period, the six months up to `today`: the same day of the
/// month six months earlier, or that month's last day when it is shorter (31 August gives 28 or
/// 29 February).
usage_day six_months_before(usage_day today);

}  // namespace orvanel
