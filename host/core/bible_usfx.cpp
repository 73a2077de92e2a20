// USFX, the XML form of USFM: `<usfx>` with a `<languageCode>`, then `<book id="GEN">`, whose
// `<id id="GEN">` holds the Bible's description and whose `<h>` and `<toc level="2">` name the
// book. Chapters and verses are milestones: `<c id="1"/>`, `<v id="1"/>`, ended by `<ve/>` (or
// by the next verse, where a file has no `<ve/>`), inside the paragraphs `<p>` and `<q>`.

#include <array>
#include <string>
#include <string_view>

#include "bible_collector.hpp"

namespace orvanel::bible_detail {
namespace {

// Dropped with their text: notes (f, fe, ef), cross-references (x, ex), headings (s, ms, mr, r,
// d, sp, cl, mt), the book's identification and table of contents, remarks, published and
// alternative numbers (vp, va, cp, ca), figures, the introductions (i...).
constexpr std::array<std::string_view, 45> dropped{
    "f",   "fe",  "ef",  "x",   "ex",  "s",   "ms",   "mr",  "r",     "d",  "sp",  "cl",
    "mt",  "mte", "h",   "toc", "id",  "ide", "rem",  "sts", "vp",    "va", "cp",  "ca",
    "fig", "sr",  "cat", "ip",  "is",  "imt", "io",   "iot", "ipr",   "iq", "ili", "ib",
    "im",  "imq", "ipi", "ipq", "ior", "iex", "imte", "ie",  "periph"};

// Character styles: part of the verse's text, without parting words.
constexpr std::array<std::string_view, 29> inline_elements{
    "w",  "wj", "nd", "add",  "qt",  "tl",    "sc",  "bk",  "k",  "pn",
    "em", "it", "bd", "bdit", "no",  "sig",   "ord", "ref", "qs", "qac",
    "dc", "wg", "wh", "wa",   "png", "addpn", "rb",  "sup", "jmp"};

class usfx_reader final : public marked_up_reader {
  public:
    explicit usfx_reader(verse_collector& target) : marked_up_reader{target, bible_format::usfx} {}

    void start(const xml_element& element) override {
        const auto name = element.name();
        const int depth = element.depth();
        if (collector().skipping() && name != "v" && name != "c") {
            return;
        }
        if (name == "v") {
            collector().begin_verse(collector().chapter(), parse_number(element.attribute("id")));
        } else if (name == "ve") {
            collector().end_verse();
        } else if (name == "c") {
            collector().begin_chapter(parse_number(element.attribute("id")).number);
        } else if (name == "book") {
            const auto code = element.attribute("id");
            const known_book* known = book_by_code(code);
            collector().begin_book(known != nullptr ? known : book_by_osis_id(code), code, {});
        } else if (name == "w") {
            if (!element.empty()) {
                strongs().begin(element.attribute("s"), depth);
            }
        } else if (is_one_of(name, dropped)) {
            start_dropped(element, name, depth);
        } else if (name == "languageCode") {
            capture().begin(collector().info().language, depth);
        } else if (!is_one_of(name, inline_elements)) {
            collector().boundary();
        }
    }

    void end(std::string_view name, int depth, bool /*was_empty*/) override {
        if (capture().end_at(depth) && capturing_ != nullptr) {
            // The table of contents' short name wins over the running header.
            if (capturing_ == &short_name_ || !collector().book_has_name()) {
                collector().set_book_name(*capturing_);
            }
            capturing_ = nullptr;
        }
        if (collector().end_skip_at(depth) || collector().skipping()) {
            return;
        }
        if (name == "book") {
            collector().end_book();
        } else if (name == "w") {
            strongs().end_at(depth);
        } else if (!is_one_of(name, inline_elements)) {
            collector().boundary();
        }
    }

  private:
    std::string* capturing_ = nullptr;
    std::string header_name_;
    std::string short_name_;

    void start_dropped(const xml_element& element, std::string_view name, int depth) {
        if (element.empty()) {
            collector().boundary();
            return;
        }
        collector().begin_skip(depth);
        if (name == "id" && collector().info().name.empty()) {
            // "<id id="GEN">World English Bible</id>": the first book's describes the Bible.
            capture().begin(collector().info().name, depth);
        } else if (name == "h") {
            header_name_.clear();
            capturing_ = &header_name_;
            capture().begin(header_name_, depth);
        } else if (name == "toc" && element.attribute("level") == "2") {
            short_name_.clear();
            capturing_ = &short_name_;
            capture().begin(short_name_, depth);
        }
    }
};

}  // namespace

std::unique_ptr<format_reader> make_usfx_reader(verse_collector& collector) {
    return std::make_unique<usfx_reader>(collector);
}

}  // namespace orvanel::bible_detail
