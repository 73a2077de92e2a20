#pragma once

// Inside the Bible reader: what the four formats share. A format's reader turns the elements it
// meets into calls on a verse_collector (a book starts, a verse starts, text, a heading to drop),
// which assembles each verse's text and hands it to the sink. Not exported: nothing outside
// bible_reader.cpp and the four format files includes this.

#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/bible_books.hpp"
#include "core/bible_sink.hpp"

namespace orvanel::bible_detail {

/// An element the reader is on, with its attributes read only when asked for.
class xml_element {
  public:
    xml_element(const xml_element&) = delete;
    xml_element& operator=(const xml_element&) = delete;
    xml_element(xml_element&&) = delete;
    xml_element& operator=(xml_element&&) = delete;
    virtual ~xml_element() = default;

    /// The local name (without a namespace prefix).
    [[nodiscard]] virtual std::string_view name() const = 0;
    /// Depth in the document: the root is 0.
    [[nodiscard]] virtual int depth() const = 0;
    /// `<v/>` rather than `<v>...</v>`: the reader gives no end for it, the format reader
    /// gets one right after the start.
    [[nodiscard]] virtual bool empty() const = 0;
    /// The attribute's value, or empty when it is missing.
    [[nodiscard]] virtual std::string attribute(const char* attribute_name) const = 0;

  protected:
    xml_element() = default;
};

/// A verse number as a file writes it: "3", "3-4", "3a", "3,4". The first number is the verse;
/// a label is kept when the text says more than that number. number is -1 when there is none
/// that fits below max_bible_number.
struct parsed_number {
    int number = -1;
    std::string label;
};
parsed_number parse_number(std::string_view text);

/// Whether `text` (trimmed) is one of the Strong's numbers of `numbers` ("H430 G2316": as
/// written, or without the letter and leading zeros), so that markup whose text is its own
/// number loses it.
bool is_strongs_text(std::string_view text, std::string_view numbers);

/// A verse's text cleaned for the store: white space collapsed and trimmed, and the USFM markers
/// a conversion left in the text by mistake ("\nd LORD\+nd*") taken out.
std::string clean_verse_text(std::string_view text);

class verse_collector {
  public:
    verse_collector(bible_sink& sink, std::string fallback_name);

    bible_info& info() noexcept { return info_; }

    /// A book starts: a known one, or (known == nullptr) one kept under the file's id and name.
    /// `name` may be empty and set later (a heading of the book).
    void begin_book(const known_book* known, std::string_view file_id, std::string_view name);
    void set_book_name(std::string_view name);
    [[nodiscard]] bool book_has_name() const noexcept;
    [[nodiscard]] bool in_book() const noexcept { return book_ >= 0; }
    /// Whether a known book has been given a place in this file already.
    [[nodiscard]] bool has_book(const known_book& known) const;
    void end_book();

    void begin_chapter(int chapter);
    [[nodiscard]] int chapter() const noexcept { return chapter_; }
    [[nodiscard]] bool verse_seen_in_book() const noexcept { return verse_in_book_; }
    void end_chapter();

    /// A verse starts (and the one before ends). A number of -1 starts a verse whose text is
    /// dropped: the file's number is no verse number.
    void begin_verse(int chapter, const parsed_number& verse);
    /// A verse in a book named by the verse itself (an OSIS id): begins that book when it is
    /// not the current one.
    void begin_verse_in(const known_book* known, std::string_view file_id, int chapter,
                        const parsed_number& verse);
    void end_verse();
    [[nodiscard]] bool in_verse() const noexcept { return in_verse_; }

    void text(std::string_view text);
    /// A place where words part even when the file has no space there: a note dropped between
    /// two words ("God<note>...</note>created"), a line break, a paragraph.
    void boundary() noexcept { boundary_ = true; }

    /// An element whose text is dropped, from its start at `depth` to its end at that depth.
    void begin_skip(int depth);
    /// Whether `depth` is where the dropped element ends; ends the skip then.
    bool end_skip_at(int depth);
    [[nodiscard]] bool skipping() const noexcept { return skip_depth_ >= 0; }
    /// A verse or chapter starts inside a dropped element only when the file is broken (a note
    /// left open): the skip ends there, so that no verse is lost with it.
    void cancel_skip() noexcept { skip_depth_ = -1; }

    /// The sink refused a verse or the info.
    [[nodiscard]] bool stopped() const noexcept { return stopped_; }
    [[nodiscard]] std::uint64_t verses() const noexcept { return verses_; }

    /// At the end of the file: the last verse flushed; the books with verses, in order.
    std::vector<bible_book> finish();

  private:
    struct book_state {
        bible_book book;
        const known_book* known = nullptr;
        std::set<int> chapters;
    };

    bible_sink& sink_;
    std::string fallback_name_;
    bible_info info_;
    bool info_sent_ = false;
    std::vector<book_state> books_;
    int book_ = -1;
    int next_unknown_position_ = first_unknown_position;
    int chapter_ = 0;
    bool verse_in_book_ = false;
    bool in_verse_ = false;
    bool verse_dropped_ = false;
    int verse_chapter_ = 0;
    int verse_number_ = 0;
    std::string verse_label_;
    std::string text_;
    bool boundary_ = false;
    bool pending_space_ = false;
    int skip_depth_ = -1;
    bool stopped_ = false;
    std::uint64_t verses_ = 0;

    void flush();
    void send_info();
};

/// The text of one element gathered as it is read: a Bible's title in a header, a book's name.
class text_capture {
  public:
    /// Gathers the text until the end at `depth`, into `target` if that is still empty then.
    void begin(std::string& target, int depth) {
        if (target_ == nullptr) {
            target_ = &target;
            depth_ = depth;
            text_.clear();
        }
    }
    void text(std::string_view text) {
        if (target_ != nullptr) {
            text_ += text;
        }
    }
    /// Whether the gathering ended here.
    bool end_at(int depth) {
        if (target_ == nullptr || depth != depth_) {
            return false;
        }
        if (target_->empty()) {
            *target_ = std::move(text_);
        }
        target_ = nullptr;
        return true;
    }

  private:
    std::string* target_ = nullptr;
    int depth_ = -1;
    std::string text_;
};

/// Markup for a Strong's number around a word (`<w lemma="strong:H430">`, `<gr str="430">`):
/// the word stays, and text that is only the markup's own number goes.
class strongs_markup {
  public:
    /// An element with the numbers `numbers` starts at `depth` (nothing when empty).
    void begin(std::string numbers, int depth) {
        if (!numbers.empty()) {
            numbers_ = std::move(numbers);
            depth_ = depth;
        }
    }
    void end_at(int depth) noexcept {
        if (depth == depth_) {
            depth_ = -1;
        }
    }
    /// Whether `text` is to be left out.
    [[nodiscard]] bool hides(std::string_view text) const {
        return depth_ >= 0 && is_strongs_text(text, numbers_);
    }

  private:
    std::string numbers_;
    int depth_ = -1;
};

/// One format: told the elements and the text in order. An empty element (`<v/>`) gets its end
/// right after its start, with `was_empty` set.
class format_reader {
  public:
    format_reader() = default;
    format_reader(const format_reader&) = delete;
    format_reader& operator=(const format_reader&) = delete;
    format_reader(format_reader&&) = delete;
    format_reader& operator=(format_reader&&) = delete;
    virtual ~format_reader() = default;

    virtual void start(const xml_element& element) = 0;
    virtual void end(std::string_view name, int depth, bool was_empty) = 0;
    virtual void text(std::string_view text) = 0;
};

/// What OSIS, Zefania and USFX share: the collector, a capture of headers' and names' text, and
/// Strong's markup, the text going to the capture and, unless it is a number, to the verse.
class marked_up_reader : public format_reader {
  public:
    marked_up_reader(verse_collector& collector, bible_format format) : collector_{collector} {
        collector_.info().format = format;
    }

    void text(std::string_view text) override {
        capture_.text(text);
        if (!strongs_.hides(text)) {
            collector_.text(text);
        }
    }

  protected:
    verse_collector& collector() noexcept { return collector_; }
    text_capture& capture() noexcept { return capture_; }
    strongs_markup& strongs() noexcept { return strongs_; }

  private:
    verse_collector& collector_;
    text_capture capture_;
    strongs_markup strongs_;
};

/// The format of a root element's local name ("osis", "XMLBIBLE", "usfx", "bible"), or a
/// reader of none.
bool is_bible_root(std::string_view root) noexcept;
std::unique_ptr<format_reader> reader_for_root(std::string_view root, verse_collector& collector);

std::unique_ptr<format_reader> make_osis_reader(verse_collector& collector);
std::unique_ptr<format_reader> make_zefania_reader(verse_collector& collector);
std::unique_ptr<format_reader> make_usfx_reader(verse_collector& collector);
std::unique_ptr<format_reader> make_opensong_reader(verse_collector& collector);

/// The id of a book that has none: "x" and a number.
std::string made_book_id(int number);

/// ASCII case-blind equality, for element names that files spell in either case.
bool same_name(std::string_view a, std::string_view b) noexcept;

/// Whether `name` is one of `names` (ASCII case-blind when `any_case`).
bool is_one_of(std::string_view name, std::span<const std::string_view> names,
               bool any_case = false) noexcept;

}  // namespace orvanel::bible_detail
