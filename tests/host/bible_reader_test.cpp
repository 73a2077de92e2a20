// The Bible reader on files of our own: what each format gives, the text of its verses, the
// encodings, the refusals, progress and cancel.

#include "core/bible_reader.hpp"

#include <atomic>

#include "bible_collector.hpp"
#include "bible_test_support.hpp"
#include "core/bible_books.hpp"

namespace orvanel {
namespace {

using namespace testing_bible;

// The fallback is the file name without its extension. It shows only where the file gives no name,
// as with opensong-sem-nome.xml; the other fixtures keep their own.
bible_read_result read_fixture(std::string_view name, recording_sink& sink) {
    bible_read_options options;
    options.fallback_name = fs::path{name}.stem().string();
    return read_bible(fixture(name), sink, options);
}

// Flattens the books into one line, so that a table row can hold them, as
// position:id:name:chapters parted by spaces. "1:Gen:Gênesis:2" is a book at position 1 with two
// chapters.
std::string books_of(const bible_read_result& read) {
    std::string out;
    for (const auto& book : read.books) {
        out += (out.empty() ? "" : " ") + std::to_string(book.position) + ":" + book.id + ":" +
               book.name + ":" + std::to_string(book.chapters);
    }
    return out;
}

TEST(bible_formats, each_fixture_reads_as_its_format_with_its_name_and_books) {
    struct format_case {
        const char* file;
        bible_format format;
        const char* name;
        const char* abbreviation;
        const char* language;
        const char* books;
        std::uint64_t verses;
    };
    // The usual books keep their numbers from 1 to 66, so John is 43. Tobit follows at 67, and a
    // book that matches no known one gets 100 here and an id of its own, such as LE.
    const format_case cases[] = {
        {"zefania-pt.xml", bible_format::zefania, "Bíblia de Ensaio", "BEN", "por",
         "1:Gen:Gênesis:2 43:John:João:1 49:Eph:Efésios:1 67:Tob:Tobias:1 "
         "100:LE:Livro de Ensaio:1",
         11},
        {"osis-milestones.xml", bible_format::osis, "Test Bible in Milestones", "TST", "en",
         "1:Gen:The Beginnings:2 67:Tob:Tobit:1", 5},
        {"usfx-utf16.xml", bible_format::usfx, "Sample English Bible", "", "eng",
         "1:Gen:Genesis:2 67:Tob:Tobit:1", 6},
        // No name in the file: its file name. A book named in a language we do not know is
        // found by its place, and one past the others stays a book of its own.
        {"opensong-sem-nome.xml", bible_format::opensong, "opensong-sem-nome", "", "",
         "1:Gen:Mwanzo:1 2:Exod:Êxodo:1 19:Ps:Salmos:1 100:Apócrifo de Ensaio:Apócrifo de "
         "Ensaio:1",
         6},
    };
    for (const auto& c : cases) {
        recording_sink sink;
        const auto read = read_fixture(c.file, sink);
        ASSERT_EQ(read.problem, bible_problem::none) << c.file << ": " << read.detail;
        EXPECT_EQ(read.info.format, c.format) << c.file;
        EXPECT_EQ(read.info.name, c.name) << c.file;
        EXPECT_EQ(sink.info.name, c.name) << c.file;
        EXPECT_EQ(read.info.abbreviation, c.abbreviation) << c.file;
        EXPECT_EQ(read.info.language, c.language) << c.file;
        EXPECT_EQ(books_of(read), c.books) << c.file;
        EXPECT_EQ(read.verses, c.verses) << c.file;
        // The sink keys its verses by book, chapter and number, so a reference handed over twice
        // would leave its map smaller than the reader's count.
        EXPECT_EQ(sink.verses.size(), c.verses) << c.file;
    }
}

TEST(bible_formats, verses_hold_the_words_without_notes_headings_or_numbers) {
    struct verse_case {
        const char* file;
        // The book is given by its position, not its id, since that is part of the sink's key: 67
        // is Tobit, and 100 the book past the known ones.
        int book;
        int chapter;
        int verse;
        const char* text;  // nullptr: the verse is absent
        const char* label = "";
    };
    const verse_case cases[] = {
        // Zefania: Strong's markup keeps its word, a number as text goes; a note, a
        // cross-reference and the heading go; a line break parts words.
        {"zefania-pt.xml", 1, 1, 1, "No princípio Deus fez o céu e a terra."},
        {"zefania-pt.xml", 1, 1, 2, "A terra era vazia, e havia trevas sobre o abismo."},
        {"zefania-pt.xml", 1, 1, 3,
         "E disse Deus: haja luz; e houve luz. E viu Deus que a luz era boa.", "3-4"},
        // The combined verse is kept by its first number; 4 and 5 are not renumbered into it.
        {"zefania-pt.xml", 1, 1, 4, nullptr},
        {"zefania-pt.xml", 1, 1, 5, nullptr},
        {"zefania-pt.xml", 1, 1, 6, "E fez Deus a expansão no meio das águas."},
        {"zefania-pt.xml", 1, 2, 1, "Assim foram acabados os céus e a terra."},
        {"zefania-pt.xml", 100, 1, 1, "Um livro que nenhuma Bíblia tem."},
        // OSIS milestones: a note between two words parts them, a line break too, a note
        // before a full stop leaves none, and the introduction and headings are no verse.
        {"osis-milestones.xml", 1, 1, 1, "In the beginning God created the heavens."},
        {"osis-milestones.xml", 1, 1, 2, "The earth was empty, and dark."},
        {"osis-milestones.xml", 1, 1, 3, "God said, Let there be light. God saw the light.", "3-4"},
        {"osis-milestones.xml", 1, 2, 1, "So the heavens were finished."},
        {"osis-milestones.xml", 67, 1, 1, "The book of the words of Tobit."},
        // USFX: footnotes, cross-references and endnotes go; <ve/> ends a verse, and a verse
        // without one ends at the next.
        {"usfx-utf16.xml", 1, 1, 1, "In the beginning God created the heavens and the earth."},
        {"usfx-utf16.xml", 1, 1, 2, "The earth was formless and empty."},
        {"usfx-utf16.xml", 1, 1, 3, "God said, “Let there be light,” and there was light.", "3-4"},
        {"usfx-utf16.xml", 1, 1, 5, "God called the light Day."},
        {"usfx-utf16.xml", 67, 1, 1, "The book of the words of Tobit."},
        {"opensong-sem-nome.xml", 19, 23, 1, "O Senhor é o meu pastor; nada me faltará."},
    };
    std::map<std::string, recording_sink> sinks;
    for (const auto& c : cases) {
        // Each file is read once, when the first case that names it adds its sink; later cases
        // look into the same one.
        auto [found, added] = sinks.try_emplace(c.file);
        if (added) {
            ASSERT_EQ(read_fixture(c.file, found->second).problem, bible_problem::none) << c.file;
        }
        const auto& verses = found->second.verses;
        const auto key = std::make_tuple(c.book, c.chapter, c.verse);
        const auto where = std::string{c.file} + " " + std::to_string(c.book) + " " +
                           std::to_string(c.chapter) + ":" + std::to_string(c.verse);
        // An absent verse is settled by the count alone and must leave the loop here, before at()
        // would throw for the missing key.
        if (c.text == nullptr) {
            EXPECT_EQ(verses.count(key), 0U) << where;
            continue;
        }
        ASSERT_EQ(verses.count(key), 1U) << where;
        EXPECT_EQ(verses.at(key), c.text) << where;
        const auto& labels = found->second.labels;
        // A verse without a label is compared as one with an empty label, so the rows that name
        // none also check that the reader gave none.
        EXPECT_EQ(labels.count(key) != 0 ? labels.at(key) : "", c.label) << where;
    }
}

// The same Bible in every encoding a file may come in: libxml2 tells them from the bytes.
std::string utf16(std::string_view utf8, bool big_endian) {
    // The lead byte gives the length of a character: from E0 three bytes, from C0 two, else one.
    // For "ç", C3 A7, the low bits 3 and 27 hex join as E7, written E7 00 in little endian and 00
    // E7 in big endian. The input must be valid UTF-8 with nothing past U+FFFF, since each
    // character becomes a single 16-bit unit.
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        unsigned code = c;
        std::size_t length = 1;
        if (c >= 0xE0) {
            code = (c & 0x0FU) << 12U | (static_cast<unsigned char>(utf8[i + 1]) & 0x3FU) << 6U |
                   (static_cast<unsigned char>(utf8[i + 2]) & 0x3FU);
            length = 3;
        } else if (c >= 0xC0) {
            code = (c & 0x1FU) << 6U | (static_cast<unsigned char>(utf8[i + 1]) & 0x3FU);
            length = 2;
        }
        const char high = static_cast<char>(code >> 8U);
        const char low = static_cast<char>(code & 0xFFU);
        out += big_endian ? high : low;
        out += big_endian ? low : high;
        i += length;
    }
    return out;
}

TEST(bible_formats, encodings_are_told_from_the_bytes) {
    auto text = contents(fixture("zefania-pt.xml")).substr(3);  // without its byte-order mark
    // The copy declares the encoding it is then written in. The first "utf-8" in the text, 5
    // characters long, is the one replaced; if the text had none, replace would throw.
    const auto declared = [&](std::string_view encoding) {
        auto copy = text;
        copy.replace(copy.find("utf-8"), 5, encoding);
        return copy;
    };
    struct encoding_case {
        const char* name;
        std::string bytes;
    };
    // With a byte-order mark the declaration says just UTF-16, as the mark tells the order of the
    // bytes. Without one it names LE or BE.
    const encoding_case cases[] = {
        {"UTF-8 without a byte-order mark", text},
        {"UTF-8 with one", "\xEF\xBB\xBF" + text},
        {"UTF-16LE with one", "\xFF\xFE" + utf16(declared("UTF-16"), false)},
        {"UTF-16BE with one", "\xFE\xFF" + utf16(declared("UTF-16"), true)},
        {"UTF-16LE without one", utf16(declared("UTF-16LE"), false)},
        {"UTF-16BE without one", utf16(declared("UTF-16BE"), true)},
    };
    recording_sink expected;
    ASSERT_EQ(read_fixture("zefania-pt.xml", expected).problem, bible_problem::none);
    for (const auto& c : cases) {
        recording_sink sink;
        // No options means no fallback name, so the name checked below can only come from the
        // bytes.
        const auto read = read_bible_bytes(c.bytes, sink, {});
        ASSERT_EQ(read.problem, bible_problem::none) << c.name << ": " << read.detail;
        EXPECT_EQ(sink.verses, expected.verses) << c.name;
        EXPECT_EQ(read.info.name, "Bíblia de Ensaio") << c.name;
    }
}

TEST(bible_refusals, are_codes_and_reach_no_sink) {
    struct refusal_case {
        const char* name;
        std::string bytes;
        bible_problem problem;
    };
    // The rows follow how far the reading gets: no Bible root means not_a_bible, a Bible root with
    // broken markup after it malformed_xml, and a well-formed file without one usable verse
    // no_verses. "um" is no number, and two spaces are no words. The binary row passes its length,
    // 16, because it holds zero bytes at which a plain C string would end.
    const refusal_case cases[] = {
        {"empty", "", bible_problem::not_a_bible},
        {"plain text", "Génesis 1:1 No princípio", bible_problem::not_a_bible},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), bible_problem::not_a_bible},
        {"another XML", "<song><title>Hino</title></song>", bible_problem::not_a_bible},
        {"an OSIS cut short", "<osis><osisText><div type='book' osisID='Gen'><verse osisID",
         bible_problem::malformed_xml},
        {"tags that do not nest",
         "<osis><osisText><div type='book' osisID='Gen'><chapter osisID='Gen.1'>"
         "<verse osisID='Gen.1.1'><note>open <divineName>LORD</note></verse>",
         bible_problem::malformed_xml},
        {"a Bible without verses",
         "<XMLBIBLE biblename='Vazia'><BIBLEBOOK bnumber='1'/></XMLBIBLE>",
         bible_problem::no_verses},
        {"verses of no verse number",
         "<bible><b n='Genesis'><c n='1'><v n='um'>Texto</v></c></b></bible>",
         bible_problem::no_verses},
        {"verses with no words", "<bible><b n='Genesis'><c n='1'><v n='1'>  </v></c></b></bible>",
         bible_problem::no_verses},
    };
    for (const auto& c : cases) {
        recording_sink sink;
        const auto read = read_bible_bytes(c.bytes, sink, {});
        EXPECT_EQ(read.problem, c.problem) << c.name << ": " << problem_code(read.problem);
        if (c.problem != bible_problem::no_verses) {
            EXPECT_TRUE(sink.verses.empty()) << c.name;
        }
    }
}

TEST(bible_refusals, entities_are_never_fetched_nor_expanded) {
    const auto secret = fs::temp_directory_path() / "orvanel-bible-secret.txt";
    // The file really exists and holds a known word, so if the entity were loaded, that word would
    // show up in the verse.
    put(secret, "SEGREDO");
    const auto bible = [](std::string_view declarations, std::string_view text) {
        return "<?xml version='1.0'?><!DOCTYPE XMLBIBLE [" + std::string{declarations} +
               "]><XMLBIBLE biblename='E'><BIBLEBOOK bnumber='1'><CHAPTER cnumber='1'><VERS "
               "vnumber='1'>" +
               std::string{text} + "</VERS></CHAPTER></BIBLEBOOK></XMLBIBLE>";
    };
    // A file's entity names the file: it is neither read nor put into the verse.
    recording_sink outside;
    auto read = read_bible_bytes(
        bible("<!ENTITY outside SYSTEM 'file://" + secret.string() + "'>", "Texto &outside; fim"),
        outside, {});
    // Removed before the ASSERT, so a failed read does not leave the file in the system's
    // temporary folder.
    fs::remove(secret);
    ASSERT_EQ(read.problem, bible_problem::none) << read.detail;
    // The reference leaves nothing behind, and the two spaces around it run together into one.
    EXPECT_EQ(outside.verses.at({1, 1, 1}), "Texto fim");
    // Entities that grow a thousandfold are not expanded: libxml2 refuses the file.
    recording_sink laughs;
    // Each level repeats the one before it ten times: a is 10 letters, b is 100 and c is 1000.
    read = read_bible_bytes(bible("<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;"
                                  "&a;&a;'><!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>",
                                  "Texto &c; fim"),
                            laughs, {});
    EXPECT_EQ(read.problem, bible_problem::malformed_xml);
    EXPECT_TRUE(laughs.verses.empty());
}

TEST(bible_reading, reports_progress_to_the_end_and_stops_when_cancelled) {
    const auto bytes = generated_osis(200, 50);  // about 1 MiB
    std::vector<std::uint64_t> seen;
    bible_read_options options;
    // This is what a progress callback may rely on: the total is the size of the input at each
    // call, and the bytes read neither pass it nor go back.
    options.progress = [&](std::uint64_t read, std::uint64_t total) {
        EXPECT_EQ(total, bytes.size());
        EXPECT_LE(read, total);
        EXPECT_TRUE(seen.empty() || read >= seen.back());
        seen.push_back(read);
    };
    recording_sink sink;
    ASSERT_EQ(read_bible_bytes(bytes, sink, options).problem, bible_problem::none);
    ASSERT_GE(seen.size(), 3U) << "progress now and then, not only at the end";
    EXPECT_EQ(seen.back(), bytes.size());
    EXPECT_EQ(sink.verses.size(), 10000U);

    std::atomic<bool> cancel{false};
    recording_sink cancelled;
    options.cancel = &cancel;
    // Setting the flag is not enough; the callback is replaced as well, because the first one
    // would see the count start again below seen.back() and fail. This one cancels at the first
    // report.
    options.progress = [&](std::uint64_t, std::uint64_t) { cancel = true; };
    const auto read = read_bible_bytes(bytes, cancelled, options);
    EXPECT_EQ(read.problem, bible_problem::cancelled);
    // Verses handed over before the cancel took effect stay in the sink, so the check is for fewer
    // than the full number, not for none. Undoing them is not the reader's work.
    EXPECT_LT(cancelled.verses.size(), 10000U);
}

TEST(bible_reading, a_sink_that_refuses_stops_the_read) {
    recording_sink conflict;
    conflict.refuse_info = true;
    auto read = read_fixture("zefania-pt.xml", conflict);
    EXPECT_TRUE(read.stopped_by_sink);
    EXPECT_TRUE(conflict.verses.empty()) << "the info comes before any verse";

    recording_sink full;
    // The sink refuses after two verses, and a count of exactly 2 shows that nothing more is
    // stored after the refusal.
    full.refuse_after = 2;
    read = read_fixture("zefania-pt.xml", full);
    EXPECT_TRUE(read.stopped_by_sink);
    EXPECT_EQ(full.verses.size(), 2U);
}

TEST(bible_text, numbers_and_leftovers_are_read_as_files_write_them) {
    struct number_case {
        const char* text;
        int number;
        const char* label;
    };
    // -1 means no number. Once outer spaces are gone the text must start with a digit, and 999 is
    // still accepted, so "1000" and "-3" give -1 while "0" is kept. A label is the whole text, set
    // only when something follows the digits: "3-4" gives 3 with the label "3-4", and " 12 " gives
    // 12 with none.
    const number_case numbers[] = {
        {"3", 3, ""},     {" 12 ", 12, ""}, {"3-4", 3, "3-4"}, {"3a", 3, "3a"}, {"0", 0, ""},
        {"999", 999, ""}, {"1000", -1, ""}, {"", -1, ""},      {"iv", -1, ""},  {"-3", -1, ""},
    };
    for (const auto& c : numbers) {
        const auto parsed = bible_detail::parse_number(c.text);
        EXPECT_EQ(parsed.number, c.number) << '"' << c.text << '"';
        EXPECT_EQ(parsed.label, c.label) << '"' << c.text << '"';
    }
    // A USFM marker left in the text by a conversion is no word.
    EXPECT_EQ(bible_detail::clean_verse_text("Because the \\nd LORD\\+nd*, therefore"),
              "Because the LORD, therefore");
    // A backslash followed by a space is no marker and stays. Runs of spaces become one, and the
    // ends are trimmed.
    EXPECT_EQ(bible_detail::clean_verse_text("  a\\wj*  b \\ c  "), "a b \\ c");
    // The text must equal one of the listed numbers, with the letter H and leading zeros ignored:
    // "853" fits H0853, the second of its list. The whole number has to agree, so "3" does not fit
    // H7969.
    EXPECT_TRUE(bible_detail::is_strongs_text(" 430 ", "430"));
    EXPECT_TRUE(bible_detail::is_strongs_text("H0430", "strong:H430 strong:H853"));
    EXPECT_TRUE(bible_detail::is_strongs_text("853", "strong:H430 strong:H0853"));
    EXPECT_FALSE(bible_detail::is_strongs_text("3", "strong:H7969"))
        << "a numeral that is the verse's word stays";
    EXPECT_FALSE(bible_detail::is_strongs_text("Deus", "430"));
}

TEST(bible_books, are_found_by_the_names_files_give_them) {
    struct name_case {
        const char* name;
        const char* id;  // nullptr: no book
    };
    const name_case cases[] = {
        {"Genesis", "Gen"},
        {"Gênesis", "Gen"},
        {"Génesis", "Gen"},
        {"GEN", "Gen"},
        {"gen", "Gen"},
        {"I Samuel", "1Sam"},
        {"1 Samuel", "1Sam"},
        {"1Sam", "1Sam"},
        {"II Kings", "2Kgs"},
        {"2 Reis", "2Kgs"},
        {"III João", "3John"},
        {"1st John", "1John"},
        {"Isaías", "Isa"},
        {"Isaiah", "Isa"},
        {"Song of Songs", "Song"},
        {"Cântico dos Cânticos", "Song"},
        {"Psalm", "Ps"},
        {"Salmos", "Ps"},
        {"Revelation of John", "Rev"},
        {"Apocalipse", "Rev"},
        {"Atos dos Apóstolos", "Acts"},
        {"Tobias", "Tob"},
        {"Tobit", "Tob"},
        {"2 Macabeus", "2Macc"},
        {"Eclesiástico", "Sir"},
        {"Ecclesiastes", "Eccl"},
        {"Ester (grego)", "EsthGr"},
        {"JHN", "John"},
        {"1MA", "1Macc"},
        {"Mwanzo", nullptr},
        {"", nullptr},
        {"...", nullptr},
    };
    for (const auto& c : cases) {
        const auto* book = book_by_name(c.name);
        if (c.id == nullptr) {
            EXPECT_EQ(book, nullptr) << c.name << " gave " << (book ? book->id : "");
        } else {
            ASSERT_NE(book, nullptr) << c.name;
            EXPECT_EQ(book->id, c.id) << c.name;
        }
    }
    EXPECT_EQ(book_by_number(66)->id, "Rev");
    EXPECT_EQ(book_by_number(67), nullptr) << "past 66 a number means different books";
    // A tag with a region works as well: "pt-BR" gives the Portuguese name. The lookup is
    // dereferenced unchecked, which holds only because John is a known id.
    EXPECT_EQ(book_default_name(*book_by_osis_id("John"), "pt-BR"), "João");
    EXPECT_EQ(book_default_name(*book_by_osis_id("John"), "en"), "John");
}

}  // namespace
}  // namespace orvanel
