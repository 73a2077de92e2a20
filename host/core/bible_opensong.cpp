// OpenSong's Bible XML: `<bible n="...">`, `<b n="Genesis">`, `<c n="1">`, `<v n="1">`, and
// nothing else. Books carry only a name, in the Bible's language: a name we know gives the
// book; any other name takes the canonical book of its place in the file when the books before
// it are the canonical ones in order (a whole Bible named in a language we do not know), and
// else stays a book of its own.

#include <string>
#include <string_view>

#include "bible_collector.hpp"

namespace orvanel::bible_detail {
namespace {

class opensong_reader final : public format_reader {
  public:
    explicit opensong_reader(verse_collector& collector) : collector_{collector} {
        collector_.info().format = bible_format::opensong;
    }

    void start(const xml_element& element) override {
        const auto name = element.name();
        if (name == "v") {
            collector_.begin_verse(collector_.chapter(), parse_number(element.attribute("n")));
        } else if (name == "c") {
            collector_.begin_chapter(parse_number(element.attribute("n")).number);
        } else if (name == "b") {
            start_book(element.attribute("n"));
        } else if (name == "bible" && element.depth() == 0) {
            collector_.info().name = element.attribute("n");
        } else {
            collector_.boundary();
        }
    }

    void end(std::string_view name, int /*depth*/, bool was_empty) override {
        if (was_empty) {
            return;
        }
        if (name == "v") {
            collector_.end_verse();
        } else if (name == "c") {
            collector_.end_chapter();
        } else if (name == "b") {
            collector_.end_book();
        } else {
            collector_.boundary();
        }
    }

    void text(std::string_view text) override { collector_.text(text); }

  private:
    verse_collector& collector_;
    int books_ = 0;
    int previous_position_ = 0;

    void start_book(const std::string& name) {
        ++books_;
        const known_book* known = book_by_name(name);
        if (known == nullptr && previous_position_ == books_ - 1) {
            const known_book* by_place = book_by_number(books_);
            if (by_place != nullptr && !collector_.has_book(*by_place)) {
                known = by_place;
            }
        }
        previous_position_ = known != nullptr ? known->position : -1;
        collector_.begin_book(known, name.empty() ? made_book_id(books_) : name, name);
    }
};

}  // namespace

std::unique_ptr<format_reader> make_opensong_reader(verse_collector& collector) {
    return std::make_unique<opensong_reader>(collector);
}

}  // namespace orvanel::bible_detail
