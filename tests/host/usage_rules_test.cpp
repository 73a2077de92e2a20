// The usage log's pure rules: the days it counts by, the keys it names hymns by, and the period a
// page's report asks for.
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/usage_day.hpp"
#include "core/usage_log.hpp"
#include "core/usage_message.hpp"

namespace orvanel {
namespace {

using namespace std::chrono;

usage_day day(int y, unsigned m, unsigned d) {
    return year{y} / month{m} / std::chrono::day{d};
}

TEST(usage_day, is_read_only_in_its_one_form_and_only_when_the_date_exists) {
    const struct {
        const char* text;
        std::optional<usage_day> expected;
    } cases[] = {
        {"2025-03-09", day(2025, 3, 9)},
        {"2024-02-29", day(2024, 2, 29)},
        {"0001-01-01", day(1, 1, 1)},
        {"9999-12-31", day(9999, 12, 31)},
        {"2025-02-29", std::nullopt},  // not a leap year
        {"2025-04-31", std::nullopt},
        {"2025-13-01", std::nullopt},
        {"2025-00-10", std::nullopt},
        {"0000-01-01", std::nullopt},
        {"2025-3-09", std::nullopt},
        {"2025-03-9", std::nullopt},
        {"2025/03/09", std::nullopt},
        {"2025-03-09T10:00", std::nullopt},
        {" 2025-03-09", std::nullopt},
        {"+025-03-09", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_usage_day(c.text), c.expected) << c.text;
        if (c.expected) {
            EXPECT_EQ(format_usage_day(*c.expected), c.text);
        }
    }
}

// The process's zone, set for one test and put back after it.
class usage_zone : public testing::Test {
  protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        saved_ = zone != nullptr ? std::optional<std::string>{zone} : std::nullopt;
    }
    void TearDown() override {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    static void zone(const char* rule) { setenv("TZ", rule, 1); }

  private:
    std::optional<std::string> saved_;
};

sys_seconds utc(int y, unsigned m, unsigned d, int h, int min, int s) {
    return sys_days{day(y, m, d)} + hours{h} + minutes{min} + seconds{s};
}

// Lisbon's rule, written out so that no time-zone database is needed: UTC in winter, UTC+1 from
// the last Sunday of March to the last Sunday of October.
constexpr const char* lisbon = "WET0WEST,M3.5.0/1,M10.5.0";

TEST_F(usage_zone, a_day_is_the_local_calendar_day_not_the_utc_one) {
    zone(lisbon);
    const struct {
        sys_seconds instant;
        usage_day expected;
    } cases[] = {
        // Summer: local midnight is 23:00 UTC of the day before.
        {utc(2025, 6, 1, 22, 59, 59), day(2025, 6, 1)},
        {utc(2025, 6, 1, 23, 0, 0), day(2025, 6, 2)},
        // Winter: local time is UTC.
        {utc(2025, 12, 24, 23, 59, 59), day(2025, 12, 24)},
        {utc(2025, 12, 25, 0, 0, 0), day(2025, 12, 25)},
        // The night the clocks go forward (01:00 UTC, 30 March 2025) and back (26 October).
        {utc(2025, 3, 29, 23, 30, 0), day(2025, 3, 29)},
        {utc(2025, 3, 30, 0, 30, 0), day(2025, 3, 30)},
        {utc(2025, 10, 25, 23, 30, 0), day(2025, 10, 26)},
        {utc(2025, 10, 26, 23, 30, 0), day(2025, 10, 26)},
        // The year's end.
        {utc(2025, 12, 31, 23, 59, 59), day(2025, 12, 31)},
        {utc(2026, 1, 1, 0, 0, 0), day(2026, 1, 1)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(local_day(c.instant), c.expected) << format_usage_day(c.expected);
    }
}

TEST_F(usage_zone, a_zone_changed_while_running_dates_the_next_presentation) {
    const sys_seconds evening = utc(2025, 6, 1, 20, 0, 0);
    zone(lisbon);
    EXPECT_EQ(local_day(evening), day(2025, 6, 1));
    zone("NZST-12NZDT,M9.5.0,M4.1.0/3");  // Auckland: already the next morning
    EXPECT_EQ(local_day(evening), day(2025, 6, 2));
    zone("HST10");  // Honolulu: still the same day
    EXPECT_EQ(local_day(evening), day(2025, 6, 1));
}

TEST(usage_day, the_default_period_starts_six_months_back_at_the_same_day_or_the_months_last) {
    const struct {
        usage_day today;
        usage_day expected;
    } cases[] = {
        {day(2025, 9, 15), day(2025, 3, 15)},
        {day(2025, 1, 10), day(2024, 7, 10)},  // across the year
        {day(2025, 8, 31), day(2025, 2, 28)},
        {day(2024, 8, 31), day(2024, 2, 29)},  // a leap year's February
        {day(2025, 3, 31), day(2024, 9, 30)},
        {day(2025, 12, 31), day(2025, 6, 30)},
        {day(2025, 7, 1), day(2025, 1, 1)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(six_months_before(c.today), c.expected) << format_usage_day(c.today);
    }
}

TEST(usage_key, names_a_collection_hymn_by_its_id_and_an_own_hymn_by_its_identity) {
    const struct {
        const char* text;
        std::optional<std::string> expected;
    } cases[] = {
        {"hino:12", "hino:12"},
        {"hino:1", "hino:1"},
        {"hino:999999", "hino:999999"},
        {"1B4E28BA-2FA1-41D2-883F-0016D3CCA427", "1b4e28ba-2fa1-41d2-883f-0016d3cca427"},
        {"1b4e28ba-2fa1-41d2-883f-0016d3cca427", "1b4e28ba-2fa1-41d2-883f-0016d3cca427"},
        {"hino:0", std::nullopt},
        {"hino:012", std::nullopt},      // one hymn, one key
        {"hino:1000000", std::nullopt},  // an own hymn's store number, not an id
        {"hino:", std::nullopt},
        {"hino:-3", std::nullopt},
        {"hino:12 ", std::nullopt},
        {"Hino:12", std::nullopt},
        {"12", std::nullopt},
        {"1b4e28ba2fa141d2883f0016d3cca427", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(canonical_usage_key(c.text), c.expected) << c.text;
    }
    EXPECT_EQ(collection_usage_key(12), "hino:12");
}

TEST(usage_period, fills_the_days_a_page_leaves_out_from_the_hosts_today) {
    const usage_day today = day(2025, 8, 31);
    const struct {
        std::optional<std::string> from;
        std::optional<std::string> to;
        std::optional<std::string> expected;
    } cases[] = {
        {std::nullopt, std::nullopt, "2025-02-28 2025-08-31"},  // the six months up to today
        {std::nullopt, "2025-03-09", "2024-09-09 2025-03-09"},  // six months before the last day
        {"2025-01-01", std::nullopt, "2025-01-01 2025-08-31"},
        {"2024-02-29", "2025-03-09", "2024-02-29 2025-03-09"},
        {"2025-03-09", "2025-03-09", "2025-03-09 2025-03-09"},  // one day
        {"2025-03-10", "2025-03-09", std::nullopt},
        {"2025-09-01", std::nullopt, std::nullopt},  // a first day after today
    };
    for (const auto& c : cases) {
        const auto period = usage_period_of(c.from, c.to, today);
        const std::optional<std::string> got =
            period
                ? std::optional{format_usage_day(period->from) + " " + format_usage_day(period->to)}
                : std::nullopt;
        EXPECT_EQ(got, c.expected) << c.from.value_or("-") << " " << c.to.value_or("-");
    }
}

TEST(usage_entry, of_a_page_message_keeps_its_fields_and_puts_an_identity_in_lower_case) {
    const usage_shown_request shown{"1B4E28BA-2FA1-41D2-883F-0016D3CCA427",
                                    "S12",
                                    "Grande é o Senhor",
                                    {"Ana", "João"},
                                    "© 2020",
                                    "1234567"};
    const usage_entry entry = usage_entry_of(shown);
    EXPECT_EQ(entry.hymn, "1b4e28ba-2fa1-41d2-883f-0016d3cca427");
    EXPECT_EQ(entry.number, "S12");
    EXPECT_EQ(entry.title, "Grande é o Senhor");
    EXPECT_EQ(entry.authors, (std::vector<std::string>{"Ana", "João"}));
    EXPECT_EQ(entry.copyright, "© 2020");
    EXPECT_EQ(entry.ccli, "1234567");
}

}  // namespace
}  // namespace orvanel
