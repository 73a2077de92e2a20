/*
 * Writes Bible listings, book outlines, verses, import results and events as JSON text. Each reply
 * or event builds its own json_writer, closes every array and object it opened in reverse order,
 * and ends with take(), which yields the string; nothing is shared between calls. Keys stay
 * present when a value is missing, with an empty string, 0 or null in its place.
 */
#include "core/bible_message.hpp"

#include <algorithm>

#include "core/json_writer.hpp"

namespace orvanel {
namespace {

// The view points into `info`, which must outlive it. With both fields empty the result is empty.
std::string_view name_shown(const bible_info& info) {
    return info.name.empty() ? std::string_view{info.abbreviation} : std::string_view{info.name};
}

}  // namespace

// Ranges are converted one for one in the same order, without merging or checking them.
std::vector<passage_range> passage_ranges(const std::vector<bible_range>& ranges) {
    std::vector<passage_range> out;
    out.reserve(ranges.size());
    for (const auto& range : ranges) {
        out.push_back({range.book, static_cast<int>(range.from.chapter),
                       static_cast<int>(range.from.verse), static_cast<int>(range.to.chapter),
                       static_cast<int>(range.to.verse)});
    }
    return out;
}

// A file in the unreadable list gets a word even if its problem was left at none.
std::string_view unreadable_word(bible_file_problem problem) noexcept {
    return problem == bible_file_problem::none ? "unreadable" : file_problem_code(problem);
}

std::string bibles_reply(const bible_listing& listing) {
    json_writer out;
    out.begin_object().key("bibles").begin_array();
    for (const auto& bible : listing.bibles) {
        out.begin_object()
            .string_member("file", bible.file_name)
            .string_member("name", name_shown(bible.info))
            .string_member("abbreviation", bible.info.abbreviation)
            .string_member("language", bible.info.language)
            .integer_member("verses", static_cast<std::int64_t>(bible.verses))
            .end_object();
    }
    out.end_array().key("unreadable").begin_array();
    for (const auto& file : listing.unreadable) {
        out.begin_object()
            .string_member("file", file.file_name)
            .string_member("problem", unreadable_word(file.problem))
            .end_object();
    }
    return out.end_array().end_object().take();
}

// Each book's "verses" array is indexed by chapter minus one and holds that chapter's last verse.
// Chapters 1 and 3 ending at verses 31 and 24 give [31,0,24], where 0 marks the chapter the
// outline lacks; a book without chapters gives [].
std::string bible_books_reply(const bible_info& info, const std::vector<book_outline>& outline) {
    json_writer out;
    out.begin_object().string_member("name", name_shown(info)).key("books").begin_array();
    for (const auto& book : outline) {
        // The array is sized by the highest chapter number, not by how many there are, so the
        // outline may have gaps or be out of order.
        int chapters = 0;
        for (const auto& chapter : book.chapters) {
            chapters = std::max(chapters, chapter.chapter);
        }
        std::vector<int> last(static_cast<std::size_t>(chapters), 0);
        for (const auto& chapter : book.chapters) {
            // Chapter 0 or below has no slot and is left out; the maximum found above keeps the
            // index in range. If a chapter number repeats, the later entry wins.
            if (chapter.chapter >= 1) {
                last.at(static_cast<std::size_t>(chapter.chapter - 1)) = chapter.last_verse;
            }
        }
        out.begin_object()
            .string_member("id", book.book.id)
            .string_member("name", book.book.name)
            .key("verses")
            .begin_array();
        for (const int verse : last) {
            out.integer(verse);
        }
        out.end_array().end_object();
    }
    return out.end_array().end_object().take();
}

std::string bible_verses_reply(const verses_result& result) {
    json_writer out;
    out.begin_object().key("verses").begin_array();
    for (const auto& verse : result.verses) {
        out.begin_object()
            .string_member("book", verse.book)
            .integer_member("chapter", verse.chapter)
            .integer_member("verse", verse.verse)
            .string_member("label", verse.label)
            .string_member("text", verse.text)
            .end_object();
    }
    return out.end_array().boolean_member("more", result.more).end_object().take();
}

std::string bible_imported_reply(const std::vector<bible_import_file>& files) {
    json_writer out;
    out.begin_object().key("files").begin_array();
    for (const auto& file : files) {
        out.begin_object()
            .string_member("file", file.file)
            .string_member("problem", file.problem)
            .string_member("name", file.name)
            .key("pending");
        // Tests whether a value is present, not what it is, so a pending 0 is written as 0 and
        // stays distinct from null.
        if (file.pending) {
            out.integer(static_cast<std::int64_t>(*file.pending));
        } else {
            out.null();
        }
        out.end_object();
    }
    return out.end_array().end_object().take();
}

std::string bible_removed_reply(std::string_view trashed) {
    json_writer out;
    return out.begin_object().string_member("trashed", trashed).end_object().take();
}

// `read` and `total` are written as signed numbers, so they must stay below 2^63 to keep their
// value.
std::string bible_import_progress_event(std::string_view file, std::int64_t done,
                                        std::int64_t files, std::uint64_t read,
                                        std::uint64_t total) {
    json_writer out;
    return out.begin_object()
        .string_member("type", "bible-import-progress")
        .string_member("file", file)
        .integer_member("done", done)
        .integer_member("files", files)
        .integer_member("read", static_cast<std::int64_t>(read))
        .integer_member("total", static_cast<std::int64_t>(total))
        .end_object()
        .take();
}

// Carries nothing but its type, so a receiver has to request the listing to learn what changed.
std::string bibles_changed_event() {
    json_writer out;
    return out.begin_object().string_member("type", "bibles-changed").end_object().take();
}

}  // namespace orvanel
