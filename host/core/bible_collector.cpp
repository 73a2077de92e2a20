/*
 * Turns the calls of a format's reader into finished verses for the sink. begin_book,
 * begin_chapter and begin_verse set where the text belongs, text() gathers it piece by piece, and
 * flush() cleans and sends the verse when the next one, a new chapter or book, or the end of the
 * file closes it. The Bible's info goes to the sink just before the first verse that has text.
 * Once the sink refuses something, stopped_ is set and no more verses are sent. The free functions
 * read verse numbers, Strong's numbers and stray USFM markers, and pick the reader for a root
 * element.
 */
#include "bible_collector.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <utility>

#include "core/ascii.hpp"
#include "core/utf8.hpp"

namespace orvanel::bible_detail {
namespace {

constexpr std::size_t max_label_bytes = 200;
constexpr std::size_t max_verse_label_bytes = 16;

bool is_space(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Returns a view into the caller's text, which must outlive it.
std::string_view trim(std::string_view text) noexcept {
    while (!text.empty() && is_space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Punctuation that follows a word without a space: a dropped note before it parts nothing.
bool closes_word(std::string_view rest) noexcept {
    // With nothing after the gap there is no word to join, so this is no closing mark.
    if (rest.empty()) {
        return false;
    }
    if (std::string_view{".,;:!?)]}'\""}.find(rest.front()) != std::string_view::npos) {
        return true;
    }
    // ’ ” … – — and », in UTF-8.
    constexpr std::array<std::string_view, 6> marks{"\u2019", "\u201D", "\u2026",
                                                    "\u2013", "\u2014", "\u00BB"};
    return std::ranges::any_of(marks,
                               [&](std::string_view mark) { return rest.starts_with(mark); });
}

// Punctuation that opens: a dropped note after it parts nothing either.
bool opens_word(std::string_view before) noexcept {
    // At the start of a text there is nothing to part from, so no space is wanted.
    if (before.empty()) {
        return true;
    }
    if (std::string_view{"([{"}.find(before.back()) != std::string_view::npos) {
        return true;
    }
    constexpr std::array<std::string_view, 3> marks{"\u201C", "\u2018", "\u00AB"};
    return std::ranges::any_of(marks,
                               [&](std::string_view mark) { return before.ends_with(mark); });
}

// Spaces collapsed, controls gone, and at most max_label_bytes, cut at a character: for names
// the file gives, which the page shows and the store keeps.
std::string tidy_label(std::string_view text, std::size_t limit = max_label_bytes) {
    std::string out;
    bool space = false;
    for (const char c : text) {
        // Through unsigned char, as a plain char may be signed and the bytes of UTF-8 letters
        // would then be negative and count as controls.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == ' ') {
            space = true;
            continue;
        }
        // A space is written only once a further character follows, so leading and trailing ones
        // vanish: " Song\n of  Songs " becomes "Song of Songs".
        if (space && !out.empty()) {
            out += ' ';
        }
        space = false;
        out += c;
    }
    out.resize(utf8_prefix(out, limit).size());
    return out;
}

// "H0430" and "430" alike: the digits without leading zeros, or empty when `text` is no number.
std::string strongs_digits(std::string_view text) {
    if (!text.empty() && (text.front() == 'H' || text.front() == 'G' || text.front() == 'h' ||
                          text.front() == 'g')) {
        text.remove_prefix(1);
    }
    if (text.empty() || !std::all_of(text.begin(), text.end(), is_ascii_digit)) {
        return {};
    }
    // Stops at one digit, so that "000" gives "0" and not the empty string that means no number.
    while (text.size() > 1 && text.front() == '0') {
        text.remove_prefix(1);
    }
    return std::string{text};
}

}  // namespace

std::string made_book_id(int number) {
    // "x" and the digits, built in a buffer: GCC 12 warns wrongly of a concatenation here.
    std::array<char, 16> buffer{'x'};
    // An int takes at most 11 characters with its sign, so after the "x" it fits the buffer and
    // to_chars cannot run out of room.
    auto* const end = std::to_chars(buffer.data() + 1, buffer.data() + buffer.size(), number).ptr;
    return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

bool same_name(std::string_view a, std::string_view b) noexcept {
    return equal_ascii_case(a, b);
}

bool is_one_of(std::string_view name, std::span<const std::string_view> names,
               bool any_case) noexcept {
    return std::ranges::any_of(names, [&](std::string_view candidate) {
        return any_case ? same_name(candidate, name) : candidate == name;
    });
}

// "3" gives number 3 and no label; "3-4" gives number 3 and the label "3-4"; "a3" gives -1. Text
// after the digits is not checked, just kept in the label.
parsed_number parse_number(std::string_view text) {
    text = trim(text);
    parsed_number out;
    std::size_t digits = 0;
    int value = 0;
    // Stops as soon as the value reaches max_bible_number, so a long run of digits cannot go on to
    // overflow the int; such a number is then rejected below.
    while (digits < text.size() && is_ascii_digit(text[digits]) && value < max_bible_number) {
        value = value * 10 + (text[digits] - '0');
        ++digits;
    }
    if (digits == 0 || value >= max_bible_number ||
        (digits < text.size() && is_ascii_digit(text[digits]))) {
        return out;
    }
    out.number = value;
    if (digits < text.size()) {
        out.label = tidy_label(text, max_verse_label_bytes);
    }
    return out;
}

bool is_strongs_text(std::string_view text, std::string_view numbers) {
    const auto digits = strongs_digits(trim(text));
    if (digits.empty()) {
        return false;
    }
    // Takes the list token by token, parted by spaces or commas. For "strong:H0430 strong:H7225"
    // the first token loses its prefix up to the last colon, then "H0430" becomes "430", which
    // matches the texts "430" and "H430". The letter is not compared, so "G430" matches too.
    while (!numbers.empty()) {
        const auto end = numbers.find_first_of(" ,");
        auto token = numbers.substr(0, end);
        numbers = end == std::string_view::npos ? std::string_view{} : numbers.substr(end + 1);
        if (const auto colon = token.rfind(':'); colon != std::string_view::npos) {
            token.remove_prefix(colon + 1);
        }
        if (!token.empty() && strongs_digits(token) == digits) {
            return true;
        }
    }
    return false;
}

// For "the \nd LORD\nd*'s" the opening marker leaves a space due and the closing one does not,
// giving "the LORD's". A space before closing punctuation is dropped, so "LORD ," becomes "LORD,".
std::string clean_verse_text(std::string_view text) {
    std::string out;
    bool space = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            // A USFM marker: "\nd " opens, "\nd*" and "\+nd*" close; none is text.
            std::size_t j = i + 1;
            if (j < text.size() && text[j] == '+') {
                ++j;
            }
            const std::size_t letters = j;
            while (j < text.size() && is_ascii_lower(text[j])) {
                ++j;
            }
            // A backslash without lowercase letters after it is no marker and stays as text.
            if (j > letters) {
                while (j < text.size() && is_ascii_digit(text[j])) {
                    ++j;
                }
                if (j < text.size() && text[j] == '*') {
                    ++j;
                } else {
                    // An opening marker parts words even without a space around it: "said\q1 he"
                    // becomes "said he".
                    space = true;
                }
                // The loop's own increment then lands on the first character after the marker.
                i = j - 1;
                continue;
            }
        }
        if (is_space(c)) {
            space = true;
            continue;
        }
        if (space && !out.empty() && !closes_word(text.substr(i))) {
            out += ' ';
        }
        space = false;
        out += c;
    }
    return out;
}

verse_collector::verse_collector(bible_sink& sink, std::string fallback_name)
    : sink_{sink}, fallback_name_{std::move(fallback_name)} {}

void verse_collector::begin_book(const known_book* known, std::string_view file_id,
                                 std::string_view name) {
    // Before book_ changes, since the verse still open belongs to the book before.
    flush();
    // A book that comes back later in the file continues its earlier entry, so its chapters are
    // counted together. Known books are compared by address, so callers must pass pointers to the
    // same known_book objects each time.
    const auto found = std::find_if(books_.begin(), books_.end(), [&](const book_state& state) {
        return known != nullptr ? state.known == known
                                : state.known == nullptr && state.book.id == file_id;
    });
    if (found != books_.end()) {
        book_ = static_cast<int>(found - books_.begin());
        if (found->book.name.empty()) {
            found->book.name = tidy_label(name);
        }
    } else {
        book_state state;
        state.known = known;
        // A known book has its fixed position; the others are numbered in the order they are met,
        // from first_unknown_position up.
        state.book.position = known != nullptr ? known->position : next_unknown_position_++;
        state.book.id = known != nullptr ? std::string{known->id} : tidy_label(file_id, 32);
        if (state.book.id.empty()) {
            state.book.id = made_book_id(state.book.position);
        }
        state.book.name = tidy_label(name);
        books_.push_back(std::move(state));
        // An index and not a pointer, because adding a book may move the whole vector.
        book_ = static_cast<int>(books_.size()) - 1;
    }
    chapter_ = 0;
    verse_in_book_ = false;
}

void verse_collector::set_book_name(std::string_view name) {
    if (book_ >= 0) {
        books_.at(static_cast<std::size_t>(book_)).book.name = tidy_label(name);
    }
}

bool verse_collector::book_has_name() const noexcept {
    return book_ >= 0 && !books_[static_cast<std::size_t>(book_)].book.name.empty();
}

bool verse_collector::has_book(const known_book& known) const {
    return std::any_of(books_.begin(), books_.end(),
                       [&](const book_state& state) { return state.known == &known; });
}

void verse_collector::end_book() {
    // Flushed while book_ still points at the book; after that a verse is dropped until another
    // book begins.
    flush();
    book_ = -1;
    chapter_ = 0;
}

void verse_collector::begin_chapter(int chapter) {
    flush();
    cancel_skip();
    chapter_ = chapter;
}

void verse_collector::end_chapter() {
    flush();
}

void verse_collector::begin_verse(int chapter, const parsed_number& verse) {
    // Must come before the fields below are overwritten: flush() sends the previous verse with its
    // own chapter, number and label.
    flush();
    cancel_skip();
    in_verse_ = true;
    // A verse without a usable place is still opened, so that its text is swallowed here and does
    // not run on into the verse before.
    verse_dropped_ = verse.number < 0 || chapter < 1 || chapter >= max_bible_number || book_ < 0;
    verse_chapter_ = chapter;
    verse_number_ = verse.number;
    verse_label_ = verse.label;
    text_.clear();
    boundary_ = false;
    verse_in_book_ = true;
}

void verse_collector::begin_verse_in(const known_book* known, std::string_view file_id, int chapter,
                                     const parsed_number& verse) {
    const bool same_book =
        book_ >= 0 && (known != nullptr ? books_[static_cast<std::size_t>(book_)].known == known
                                        : books_[static_cast<std::size_t>(book_)].book.id ==
                                              tidy_label(file_id, 32));
    // Beginning the book anew for each verse would reset chapter_ and verse_in_book_, so it
    // happens only on a change.
    if (!same_book) {
        begin_book(known, file_id, {});
    }
    chapter_ = chapter;
    begin_verse(chapter, verse);
}

void verse_collector::end_verse() {
    flush();
}

// The text of one verse may come in many pieces. White space is not written when it is met but
// when the next character follows, which collapses runs and trims both ends, even across calls:
// "In the " and " beginning" give "In the beginning".
void verse_collector::text(std::string_view text) {
    if (!in_verse_ || verse_dropped_ || skip_depth_ >= 0) {
        return;
    }
    bool space = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (is_space(c)) {
            space = true;
            continue;
        }
        // Real white space always parts. A boundary parts only words: "God", boundary, "created"
        // gives "God created", while "God", boundary, ", who" gives "God, who".
        if (!text_.empty() && text_.back() != ' ' &&
            ((space || pending_space_) ||
             (boundary_ && !closes_word(text.substr(i)) && !opens_word(text_)))) {
            text_ += ' ';
        }
        space = false;
        pending_space_ = false;
        boundary_ = false;
        text_ += c;
    }
    // Remembered for the next piece; flush() forgets it if the verse ends first.
    if (space) {
        pending_space_ = true;
    }
}

void verse_collector::begin_skip(int depth) {
    // Inside a dropped element a further one changes nothing: with a note at depth 5 and a
    // reference at 6, the end at 6 returns false and the skip lasts until the end at 5.
    if (skip_depth_ < 0) {
        skip_depth_ = depth;
    }
    boundary_ = true;
}

bool verse_collector::end_skip_at(int depth) {
    if (skip_depth_ != depth) {
        return false;
    }
    skip_depth_ = -1;
    boundary_ = true;
    return true;
}

void verse_collector::send_info() {
    if (info_sent_) {
        return;
    }
    // Sent once, so what a reader writes to info() after the first verse with text no longer
    // reaches the sink. A file without such a verse sends no info at all.
    info_sent_ = true;
    info_.name = tidy_label(info_.name);
    info_.abbreviation = tidy_label(info_.abbreviation, 32);
    info_.language = tidy_label(info_.language, 32);
    if (info_.name.empty()) {
        info_.name = tidy_label(fallback_name_);
    }
    if (info_.name.empty()) {
        info_.name = "Bíblia";
    }
    if (!sink_.on_info(info_)) {
        stopped_ = true;
    }
}

// Ends the open verse and sends it if it has text. Calling it again does nothing, because
// in_verse_ is cleared first, so the begin and end methods can all call it freely.
void verse_collector::flush() {
    if (!in_verse_) {
        return;
    }
    in_verse_ = false;
    pending_space_ = false;
    if (verse_dropped_ || book_ < 0 || stopped_) {
        return;
    }
    // text() has already collapsed the white space, so the slower cleaning is needed only when a
    // marker may be present.
    const auto cleaned =
        text_.find('\\') == std::string::npos ? std::move(text_) : clean_verse_text(text_);
    text_.clear();
    // A verse with no text is not sent or counted, and does not put its chapter in the book.
    if (cleaned.empty()) {
        return;
    }
    send_info();
    if (stopped_) {
        return;
    }
    auto& state = books_[static_cast<std::size_t>(book_)];
    if (!sink_.on_verse(state.book.position, verse_chapter_, verse_number_, verse_label_,
                        cleaned)) {
        stopped_ = true;
        return;
    }
    // Recorded only after the sink took the verse. The set keeps a chapter once however many
    // verses it has, while verses_ counts each verse sent, so one in two parts counts twice.
    state.chapters.insert(verse_chapter_);
    ++verses_;
}

std::vector<bible_book> verse_collector::finish() {
    flush();
    std::vector<bible_book> out;
    for (auto& state : books_) {
        // A book that was begun but gave no verse, such as a preface, is left out.
        if (state.chapters.empty()) {
            continue;
        }
        // The number of different chapters, not the highest: a book with just chapters 1 and 3
        // gets 2.
        state.book.chapters = static_cast<int>(state.chapters.size());
        // Left until now because a heading may name the book after it begins, and the default name
        // depends on the file's language.
        if (state.book.name.empty()) {
            state.book.name = state.known != nullptr
                                  ? std::string{book_default_name(*state.known, info_.language)}
                                  : state.book.id;
        }
        out.push_back(state.book);
    }
    std::sort(out.begin(), out.end(),
              [](const bible_book& a, const bible_book& b) { return a.position < b.position; });
    return out;
}

// Must accept the same names as reader_for_root, with the same case rules: XMLBIBLE in either
// case, the others exactly as written.
bool is_bible_root(std::string_view root) noexcept {
    return root == "osis" || same_name(root, "XMLBIBLE") || root == "usfx" || root == "bible";
}

std::unique_ptr<format_reader> reader_for_root(std::string_view root, verse_collector& collector) {
    if (root == "osis") {
        return make_osis_reader(collector);
    }
    if (same_name(root, "XMLBIBLE")) {
        return make_zefania_reader(collector);
    }
    if (root == "usfx") {
        return make_usfx_reader(collector);
    }
    if (root == "bible") {
        return make_opensong_reader(collector);
    }
    // No reader for an unknown root, so the caller has to check for null unless is_bible_root has
    // accepted the name.
    return nullptr;
}

}  // namespace orvanel::bible_detail
