/*
 * Translates between the messages about usage and the usage log's own types. Requests become an
 * entry or a period; outcomes become JSON replies. Replies name a problem by its short name, empty
 * when there is none, and leave out the status's longer reason.
 */
#include "core/usage_message.hpp"

#include "core/json_writer.hpp"
#include "core/utf8.hpp"

namespace orvanel {

// A key that has no canonical form is passed on as it came, so that the log's own check refuses
// the entry as invalid and the sender hears of it.
usage_entry usage_entry_of(const usage_shown_request& message) {
    return {canonical_usage_key(message.hymn).value_or(message.hymn),
            message.number,
            message.title,
            message.authors,
            message.copyright,
            message.ccli};
}

// A missing or unreadable end becomes today, and a missing or unreadable start becomes six months
// before the end, not before today. With only an end of 2024-08-31, the period starts on
// 2024-02-29. Nothing is returned when the start falls after the end.
std::optional<usage_period> usage_period_of(const std::optional<std::string>& from,
                                            const std::optional<std::string>& to, usage_day today) {
    const usage_day last = to ? parse_usage_day(*to).value_or(today) : today;
    const usage_day first =
        from ? parse_usage_day(*from).value_or(six_months_before(last)) : six_months_before(last);
    if (first > last) {
        return std::nullopt;
    }
    return usage_period{first, last};
}

std::string usage_recorded_reply(const usage_status& status) {
    json_writer out;
    out.begin_object().string_member("problem", usage_problem_name(status.problem)).end_object();
    return out.take();
}

// Rows keep the order the report sorted them in. After a failed report the list is present but
// empty, so `problem` is what tells failure from a period without use.
std::string usage_report_reply(const usage_period& period, const usage_report& report) {
    json_writer out;
    out.begin_object()
        .string_member("from", format_usage_day(period.from))
        .string_member("to", format_usage_day(period.to))
        .string_member("problem", usage_problem_name(report.status.problem))
        .key("rows")
        .begin_array();
    for (const usage_row& row : report.rows) {
        out.begin_object()
            .string_member("hymn", row.hymn)
            .string_member("number", row.number)
            .string_member("title", row.title)
            .string_member("authors", row.authors)
            .string_member("copyright", row.copyright)
            .string_member("ccli", row.ccli)
            .integer_member("days", row.days)
            .end_object();
    }
    out.end_array().end_object();
    return out.take();
}

std::string usage_exported_reply(bool saved, std::string_view place, std::size_t hymns,
                                 const usage_status& status) {
    json_writer out;
    out.begin_object()
        .boolean_member("saved", saved)
        .string_member("place", to_utf8_lossy(place))
        .integer_member("hymns", static_cast<std::int64_t>(hymns))
        .string_member("problem", usage_problem_name(status.problem))
        .end_object();
    return out.take();
}

}  // namespace orvanel
