/*
 * Converts days between text, clock time and calendar form. The text is zero-padded, year first,
 * so that comparing two texts compares the days; the usage log's BETWEEN and max(day) rely on
 * this.
 */
#include "core/usage_day.hpp"

#include <array>
#include <cstdio>
#include <ctime>

namespace orvanel {
namespace {

// Empty text gives 0 and overflow is not checked, so callers must pass short pieces of known
// length, here four digits at most.
std::optional<unsigned> digits(std::string_view text) {
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

}  // namespace

std::optional<usage_day> parse_usage_day(std::string_view text) {
    // The length is checked first, as the indexing and the substrings below rely on it.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    const auto year = digits(text.substr(0, 4));
    const auto month = digits(text.substr(5, 2));
    const auto day = digits(text.substr(8, 2));
    if (!year || !month || !day || *year == 0) {
        return std::nullopt;
    }
    const usage_day parsed{std::chrono::year{static_cast<int>(*year)}, std::chrono::month{*month},
                           std::chrono::day{*day}};
    // Catches what the digits alone cannot: "2023-02-29" has the right shape but is no day.
    if (!parsed.ok()) {
        return std::nullopt;
    }
    return parsed;
}

std::string format_usage_day(usage_day day) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text.data();
}

usage_day local_day(std::chrono::system_clock::time_point instant) {
    // localtime_r need not look at TZ again on its own; tzset makes it.
    tzset();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(instant);
    std::tm local{};
    localtime_r(&seconds, &local);
    // `tm_year` counts from 1900 and `tm_mon` from 0, hence the two corrections.
    return usage_day{std::chrono::year{local.tm_year + 1900},
                     std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                     std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

// The month is moved first, borrowing from the year if need be, and the day is then cut to that
// month's end: 31 August 2024 gives 29 February 2024, since 31 February would not be a valid day.
usage_day six_months_before(usage_day today) {
    const std::chrono::year_month month = today.year() / today.month() - std::chrono::months{6};
    const std::chrono::day last = (month / std::chrono::last).day();
    return month / (today.day() <= last ? today.day() : last);
}

}  // namespace orvanel
