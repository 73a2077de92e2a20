// OSIS: books are `<div type="book" osisID="Gen">`, chapters `<chapter osisID="Gen.1">` and
// verses `<verse osisID="Gen.1.1">`, each either an element around its text or a pair of
// milestones (`sID` ... `eID`). A verse's id names its book and chapter, so the verse alone
// says where it belongs.
//
// What real files taught (a SWORD module exported by mod2osis, made well-formed by xmllint
// --recover): a note left open in the export makes the recovered tree nest the next verses
// inside the one before, so a verse ends where the next begins, and text after a nested verse
// ends belongs to the last verse begun, until the outermost verse element closes. The last
// chapter's and book's end milestones sit inside the last verse, with a glossary after them: a
// chapter's or a book's end ends the verse.

#include <array>
#include <string>
#include <string_view>

#include "bible_collector.hpp"

namespace orvanel::bible_detail {
namespace {

// Elements whose text is part of the verse, without parting words.
constexpr std::array<std::string_view, 17> inline_elements{
    "w",           "transChange", "divineName", "q",     "hi",   "seg",
    "foreign",     "name",        "reference",  "rdg",   "abbr", "catchWord",
    "inscription", "mentioned",   "date",       "index", "a"};

// Divisions that hold no Bible text.
constexpr std::array<std::string_view, 8> non_text_divisions{
    "introduction", "glossary", "preface", "titlePage", "front", "back", "colophon", "coverPage"};

// "Gen.1.1", "Bible.KJV:Gen.1.1", "Gen.1.1!a", "Gen.1.3 Gen.1.4": the first reference's book,
// chapter and verse, and "3-4" as the label of a verse that takes in others.
struct osis_id {
    std::string book;
    int chapter = -1;
    parsed_number verse;
};

std::string_view strip_work(std::string_view id) {
    if (const auto colon = id.find(':'); colon != std::string_view::npos) {
        id.remove_prefix(colon + 1);
    }
    if (const auto grain = id.find('!'); grain != std::string_view::npos) {
        id = id.substr(0, grain);
    }
    return id;
}

osis_id parse_osis_id(std::string_view text) {
    osis_id out;
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    const auto space = text.find(' ');
    const auto first = strip_work(text.substr(0, space));
    const auto dot = first.find('.');
    if (dot == std::string_view::npos) {
        out.book = first;
        return out;
    }
    out.book = first.substr(0, dot);
    const auto rest = first.substr(dot + 1);
    const auto second_dot = rest.find('.');
    out.chapter = parse_number(rest.substr(0, second_dot)).number;
    if (second_dot == std::string_view::npos) {
        return out;
    }
    out.verse = parse_number(rest.substr(second_dot + 1));
    if (space != std::string_view::npos) {
        auto last = text.substr(space + 1);
        if (const auto end = last.rfind(' '); end != std::string_view::npos) {
            last = last.substr(end + 1);
        }
        last = strip_work(last);
        const auto last_dot = last.rfind('.');
        const auto to = parse_number(last.substr(last_dot + 1)).number;
        if (last_dot != std::string_view::npos && to > out.verse.number) {
            out.verse.label = std::to_string(out.verse.number) + "-" + std::to_string(to);
        }
    }
    return out;
}

class osis_reader final : public marked_up_reader {
  public:
    explicit osis_reader(verse_collector& target) : marked_up_reader{target, bible_format::osis} {}

    void start(const xml_element& element) override {
        const auto name = element.name();
        const int depth = element.depth();
        if (header_depth_ >= 0) {
            start_in_header(element, name, depth);
            return;
        }
        if (collector().skipping() || !skip_milestone_.empty()) {
            if (name == "div" && !skip_milestone_.empty() &&
                element.attribute("eID") == skip_milestone_) {
                skip_milestone_.clear();
                return;
            }
            // A verse or chapter inside a dropped element means a note left open: the verse
            // is kept, and the rest of the note with it, rather than losing the verse.
            if ((name != "verse" && name != "chapter") || !element.attribute("eID").empty()) {
                return;
            }
            collector().cancel_skip();
            skip_milestone_.clear();
        }
        if (name == "verse") {
            start_verse(element);
        } else if (name == "chapter") {
            start_chapter(element);
        } else if (name == "div") {
            start_division(element, depth);
        } else if (name == "note" || name == "speaker" || name == "figure") {
            collector().begin_skip(depth);
        } else if (name == "title") {
            start_title(element, depth);
        } else if (name == "w") {
            if (!element.empty()) {
                strongs().begin(element.attribute("lemma"), depth);
            }
        } else if (name == "osisText") {
            work_ = element.attribute("osisIDWork");
            collector().info().abbreviation = work_;
            collector().info().language = element.attribute("xml:lang");
        } else if (name == "header") {
            header_depth_ = depth;
        } else if (!is_one_of(name, inline_elements)) {
            collector().boundary();
        }
    }

    void end(std::string_view name, int depth, bool was_empty) override {
        if (capture().end_at(depth) && capturing_book_name_) {
            capturing_book_name_ = false;
            collector().set_book_name(book_name_);
        }
        if (header_depth_ >= 0) {
            if (depth == header_depth_) {
                header_depth_ = -1;
            } else if (depth == work_depth_) {
                work_depth_ = -1;
            }
            return;
        }
        if (collector().end_skip_at(depth) || collector().skipping()) {
            return;
        }
        if (was_empty) {
            return;
        }
        if (name == "verse") {
            // Only the outermost verse element's end ends the verse (see the top of the file).
            if (--open_verses_ <= 0) {
                open_verses_ = 0;
                collector().end_verse();
            }
        } else if (name == "chapter") {
            collector().end_chapter();
        } else if (name == "div" && depth == book_depth_) {
            book_depth_ = -1;
            collector().end_book();
        } else if (name == "w") {
            strongs().end_at(depth);
        } else if (!is_one_of(name, inline_elements)) {
            collector().boundary();
        }
    }

  private:
    std::string work_;
    int header_depth_ = -1;
    int work_depth_ = -1;
    bool title_taken_ = false;
    std::string book_name_;
    bool capturing_book_name_ = false;
    int book_depth_ = -1;
    int open_verses_ = 0;
    std::string skip_milestone_;

    // The header's <work> for this text (osisWork equal to osisIDWork, or the first one)
    // gives the Bible's name and language.
    void start_in_header(const xml_element& element, std::string_view name, int depth) {
        if (name == "work" && work_depth_ < 0 && !title_taken_) {
            const auto id = element.attribute("osisWork");
            if (work_.empty() || id == work_) {
                work_depth_ = depth;
                title_taken_ = true;
            }
        } else if (work_depth_ >= 0 && depth == work_depth_ + 1) {
            if (name == "title") {
                capture().begin(collector().info().name, depth);
            } else if (name == "language" && collector().info().language.empty()) {
                capture().begin(collector().info().language, depth);
            }
        }
    }

    void start_verse(const xml_element& element) {
        if (!element.attribute("eID").empty()) {
            collector().end_verse();
            return;
        }
        auto id = element.attribute("osisID");
        if (id.empty()) {
            id = element.attribute("sID");
        }
        const auto parsed = parse_osis_id(id);
        collector().begin_verse_in(book_by_osis_id(parsed.book), parsed.book, parsed.chapter,
                                   parsed.chapter < 0 ? parsed_number{} : parsed.verse);
        if (!element.empty()) {
            ++open_verses_;
        }
    }

    void start_chapter(const xml_element& element) {
        if (!element.attribute("eID").empty()) {
            collector().end_chapter();
            return;
        }
        auto id = element.attribute("osisID");
        if (id.empty()) {
            id = element.attribute("sID");
        }
        const auto parsed = parse_osis_id(id);
        if (!collector().in_book() && !parsed.book.empty()) {
            collector().begin_book(book_by_osis_id(parsed.book), parsed.book, {});
        }
        collector().begin_chapter(parsed.chapter);
    }

    void start_division(const xml_element& element, int depth) {
        const auto type = element.attribute("type");
        if (type == "book") {
            if (!element.attribute("eID").empty()) {
                collector().end_book();
                return;
            }
            const auto id = element.attribute("osisID");
            collector().begin_book(book_by_osis_id(id), id, {});
            if (!element.empty()) {
                book_depth_ = depth;
            }
        } else if (is_one_of(type, non_text_divisions)) {
            if (!element.empty()) {
                collector().begin_skip(depth);
            } else if (const auto start = element.attribute("sID"); !start.empty()) {
                skip_milestone_ = start;
                collector().boundary();
            }
        } else {
            collector().boundary();
        }
    }

    // A heading is no verse; the first main title of a book, before its first chapter, is the
    // book's name in the file.
    void start_title(const xml_element& element, int depth) {
        const auto type = element.attribute("type");
        if (collector().in_book() && collector().chapter() <= 0 &&
            !collector().verse_seen_in_book() && !collector().book_has_name() &&
            (type.empty() || type == "main")) {
            if (const auto short_name = element.attribute("short"); !short_name.empty()) {
                collector().set_book_name(short_name);
            } else if (!element.empty()) {
                book_name_.clear();
                capturing_book_name_ = true;
                capture().begin(book_name_, depth);
            }
        }
        if (!element.empty()) {
            collector().begin_skip(depth);
        }
    }
};

}  // namespace

std::unique_ptr<format_reader> make_osis_reader(verse_collector& collector) {
    return std::make_unique<osis_reader>(collector);
}

}  // namespace orvanel::bible_detail
