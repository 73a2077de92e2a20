/*
 * Maps the format and problem enums to fixed text codes, with no state and no allocation. The
 * views point at string literals, so they stay valid for the whole run.
 */
#include "core/bible_model.hpp"

namespace orvanel {

std::string_view format_code(bible_format format) noexcept {
    switch (format) {
        case bible_format::osis:
            return "osis";
        case bible_format::zefania:
            return "zefania";
        case bible_format::usfx:
            return "usfx";
        case bible_format::opensong:
            return "opensong";
    }
    // Reached only by a value outside the named formats, since each case above returns.
    return "osis";
}

// Success is the empty string, so a caller can test the code for emptiness.
std::string_view problem_code(bible_problem problem) noexcept {
    switch (problem) {
        case bible_problem::none:
            return "";
        case bible_problem::not_a_bible:
            return "not-a-bible";
        case bible_problem::malformed_xml:
            return "malformed-xml";
        case bible_problem::no_verses:
            return "no-verses";
        case bible_problem::too_large:
            return "too-large";
        case bible_problem::unreadable:
            return "unreadable";
        case bible_problem::disk_full:
            return "disk-full";
        case bible_problem::io:
            return "io";
        case bible_problem::cancelled:
            return "cancelled";
        case bible_problem::conflict:
            return "conflict";
        case bible_problem::unknown_bible:
            return "unknown-bible";
        case bible_problem::unknown_book:
            return "unknown-book";
        case bible_problem::passage_too_long:
            return "passage-too-long";
    }
    // A value outside the named problems still reads as a failure, never as the empty success
    // code.
    return "io";
}

}  // namespace orvanel
