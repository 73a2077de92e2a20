// Zefania XML: `<XMLBIBLE biblename="...">`, an `<INFORMATION>` with the Bible's title,
// identifier and language, then `<BIBLEBOOK bnumber="1" bname="Genesis">`, `<CHAPTER
// cnumber="1">` and `<VERS vnumber="1">`. Books 1 to 66 are numbered in the canonical order;
// the numbers past 66 are not the same in every file, so those books are found by their name.
// Element names are compared without regard to case: files written by hand vary.

#include <array>
#include <string>
#include <string_view>

#include "bible_collector.hpp"

namespace orvanel::bible_detail {
namespace {

// Dropped with their text: notes, remarks, cross-references, pictures, a book's prologue and
// the headings.
constexpr std::array<std::string_view, 6> dropped{"NOTE",  "REMARK", "XREF",
                                                  "MEDIA", "PROLOG", "CAPTION"};
// Part of the verse's text, without parting words.
constexpr std::array<std::string_view, 3> inline_elements{"gr", "STYLE", "SUP"};

class zefania_reader final : public marked_up_reader {
  public:
    explicit zefania_reader(verse_collector& target)
        : marked_up_reader{target, bible_format::zefania} {}

    void start(const xml_element& element) override {
        const auto name = element.name();
        const int depth = element.depth();
        if (information_depth_ >= 0) {
            if (depth == information_depth_ + 1) {
                auto& info = collector().info();
                if (same_name(name, "title")) {
                    capture().begin(title_, depth);
                } else if (same_name(name, "identifier")) {
                    capture().begin(info.abbreviation, depth);
                } else if (same_name(name, "language")) {
                    capture().begin(info.language, depth);
                }
            }
            return;
        }
        if (collector().skipping()) {
            if (!same_name(name, "VERS")) {
                return;
            }
            collector().cancel_skip();
        }
        if (same_name(name, "VERS")) {
            collector().begin_verse(collector().chapter(),
                                    parse_number(element.attribute("vnumber")));
        } else if (same_name(name, "CHAPTER")) {
            collector().begin_chapter(parse_number(element.attribute("cnumber")).number);
        } else if (same_name(name, "BIBLEBOOK")) {
            start_book(element);
        } else if (same_name(name, "gr")) {
            if (!element.empty()) {
                strongs().begin(element.attribute("str"), depth);
            }
        } else if (is_one_of(name, dropped, true)) {
            if (!element.empty()) {
                collector().begin_skip(depth);
            }
        } else if (same_name(name, "XMLBIBLE")) {
            collector().info().name = element.attribute("biblename");
        } else if (same_name(name, "INFORMATION")) {
            information_depth_ = depth;
        } else if (!is_one_of(name, inline_elements, true)) {
            collector().boundary();
        }
    }

    void end(std::string_view name, int depth, bool was_empty) override {
        capture().end_at(depth);
        if (information_depth_ >= 0) {
            if (depth == information_depth_) {
                information_depth_ = -1;
                // The title names the Bible when the root does not.
                if (collector().info().name.empty()) {
                    collector().info().name = title_;
                }
            }
            return;
        }
        if (collector().end_skip_at(depth) || collector().skipping() || was_empty) {
            if (was_empty && !is_one_of(name, inline_elements, true)) {
                collector().boundary();
            }
            return;
        }
        if (same_name(name, "VERS")) {
            collector().end_verse();
        } else if (same_name(name, "CHAPTER")) {
            collector().end_chapter();
        } else if (same_name(name, "BIBLEBOOK")) {
            collector().end_book();
        } else if (same_name(name, "gr")) {
            strongs().end_at(depth);
        } else if (!is_one_of(name, inline_elements, true)) {
            collector().boundary();
        }
    }

  private:
    int information_depth_ = -1;
    std::string title_;
    int books_ = 0;

    void start_book(const xml_element& element) {
        ++books_;
        const auto number = parse_number(element.attribute("bnumber")).number;
        const auto name = element.attribute("bname");
        const auto short_name = element.attribute("bsname");
        const known_book* known = book_by_number(number);
        if (known == nullptr) {
            known = book_by_name(name);
        }
        if (known == nullptr) {
            known = book_by_name(short_name);
        }
        std::string id = short_name.empty() ? name : short_name;
        if (id.empty()) {
            id = "Zef" + std::to_string(number > 0 ? number : books_);
        }
        collector().begin_book(known, id, name);
    }
};

}  // namespace

std::unique_ptr<format_reader> make_zefania_reader(verse_collector& collector) {
    return std::make_unique<zefania_reader>(collector);
}

}  // namespace orvanel::bible_detail
