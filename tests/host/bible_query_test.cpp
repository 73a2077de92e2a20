// The queries of an installed Bible: chapters, passages and word searches, each as a table of
// what is asked and what comes back.

#include <thread>

#include "bible_test_support.hpp"
#include "core/bible_library.hpp"
#include "core/bible_store.hpp"

namespace orvanel {
namespace {

using namespace testing_bible;

// "Gen 1:3 (3-4)": a verse's reference as the tables write it.
std::string reference(const bible_verse& verse) {
    auto out = verse.book + " " + std::to_string(verse.chapter) + ":" + std::to_string(verse.verse);
    if (!verse.label.empty()) {
        out += " (" + verse.label + ")";
    }
    return out;
}

std::vector<std::string> references(const verses_result& result) {
    std::vector<std::string> out;
    for (const auto& verse : result.verses) {
        out.push_back(reference(verse));
    }
    return out;
}

class bible_query_test : public temporary_folder {
  protected:
    // With keep_both a test can install into a folder that already holds a copy without stopping
    // at a conflict. The tests check the pointer for null before using it.
    std::unique_ptr<bible_database> install(const fs::path& source) {
        return install_bible(data, source, conflict_choice::keep_both);
    }
};

TEST_F(bible_query_test, chapters_and_passages_give_the_verses_in_order) {
    const auto bible = install(fixture("zefania-pt.xml"));
    ASSERT_NE(bible, nullptr);
    const auto gen1 = bible->chapter("Gen", 1);
    EXPECT_EQ(references(gen1),
              (std::vector<std::string>{"Gen 1:1", "Gen 1:2", "Gen 1:3 (3-4)", "Gen 1:6"}));
    EXPECT_EQ(gen1.verses[0].book_name, "Gênesis");
    EXPECT_EQ(gen1.verses[0].text, "No princípio Deus fez o céu e a terra.");
    // A chapter the book lacks gives no verses, while a book the Bible lacks is reported as a
    // problem.
    EXPECT_TRUE(bible->chapter("Gen", 9).verses.empty());
    EXPECT_EQ(bible->chapter("Exod", 1).problem, bible_problem::unknown_book);

    struct passage_case {
        const char* name;
        // A range reads book, first chapter, first verse, last chapter, last verse, with both ends
        // included: {"Gen", 1, 3, 2, 1} runs from 1:3 through the end of chapter 1 to 2:1.
        std::vector<passage_range> ranges;
        std::vector<std::string> verses;
        bible_problem problem = bible_problem::none;
    };
    // A combined verse is found by its first number alone: 1 to 3 brings in "Gen 1:3 (3-4)", but 4
    // to 4 brings nothing. Ranges are answered one after another, so Eph 2:9 can come before Gen
    // 2:1, and numbers past the end of a book are no error.
    const passage_case cases[] = {
        {"a range in a chapter", {{"Gen", 1, 1, 1, 3}}, {"Gen 1:1", "Gen 1:2", "Gen 1:3 (3-4)"}},
        {"a verse the file combined, by a number it took in", {{"Gen", 1, 4, 1, 4}}, {}},
        {"across chapters", {{"Gen", 1, 3, 2, 1}}, {"Gen 1:3 (3-4)", "Gen 1:6", "Gen 2:1"}},
        {"a whole chapter", {{"John", 3, 0, 3, whole_chapter_end}}, {"John 3:16", "John 3:17"}},
        {"ranges in the order asked",
         {{"Eph", 2, 9, 2, 9}, {"Gen", 2, 1, 2, 1}, {"Eph", 2, 8, 2, 8}},
         {"Eph 2:9", "Gen 2:1", "Eph 2:8"}},
        {"a book past the 66", {{"Tob", 1, 1, 1, 1}}, {"Tob 1:1"}},
        {"numbers past any verse", {{"Gen", 5, 1, 7, 999}}, {}},
        {"a book the Bible lacks", {{"Rev", 1, 1, 1, 1}}, {}, bible_problem::unknown_book},
    };
    for (const auto& c : cases) {
        const auto result = bible->passage(c.ranges);
        EXPECT_EQ(result.problem, c.problem) << c.name;
        EXPECT_EQ(references(result), c.verses) << c.name;
    }
}

TEST_F(bible_query_test, outlines_count_each_chapters_verses) {
    const auto bible = install(fixture("zefania-pt.xml"));
    ASSERT_NE(bible, nullptr);
    const auto* genesis = bible->book("Gen");
    ASSERT_NE(genesis, nullptr);
    EXPECT_EQ(genesis->book.chapters, 2);
    ASSERT_EQ(genesis->chapters.size(), 2U);
    // Verses 4 and 5 are not in the file: four verses, the last numbered 6.
    EXPECT_EQ(genesis->chapters[0].chapter, 1);
    EXPECT_EQ(genesis->chapters[0].verses, 4);
    EXPECT_EQ(genesis->chapters[0].last_verse, 6);
    EXPECT_EQ(bible->outline().back().book.id, "LE");
    EXPECT_EQ(bible->book("Exod"), nullptr);
}

TEST_F(bible_query_test, searches_are_blind_to_accents_and_case_and_to_fts_syntax) {
    const auto bible = install(fixture("zefania-pt.xml"));
    ASSERT_NE(bible, nullptr);
    struct search_case {
        const char* words;
        std::vector<std::string> verses;  // in any order where bm25 ties are not the point
    };
    // A verse must hold every word: salvos with graca fits two verses, and adding obras leaves
    // one. Operators count as words, so "graça OR terra" finds nothing although terra stands in
    // Gen 1:1, because it also asks for the word "or". Signs the tokenizer drops change nothing,
    // and a search left without words gives an empty answer and no problem.
    const search_case cases[] = {
        {"graca", {"John 3:17", "Eph 2:8"}},
        {"GRAÇA", {"John 3:17", "Eph 2:8"}},
        {"graça salvos obras", {"John 3:17"}},
        {"  salvos   graca  ", {"John 3:17", "Eph 2:8"}},
        {"principio", {"Gen 1:1"}},
        {"Ceu", {"Gen 1:1"}},
        {"tobias", {"Tob 1:1"}},
        // Notes, headings and Strong's numbers were never text.
        {"Nota", {}},
        {"criação", {}},
        {"8064", {}},
        // Words are words, whatever FTS5 would make of them.
        {"graça*", {"John 3:17", "Eph 2:8"}},
        {"\"graça", {"John 3:17", "Eph 2:8"}},
        {"graça\"", {"John 3:17", "Eph 2:8"}},
        {"graça OR terra", {}},
        // "NEAR(graça" is a phrase of two words, and no verse says "near graça".
        {"NEAR(graça salvos)", {}},
        {"-graça", {"John 3:17", "Eph 2:8"}},
        {"text:graça", {}},
        {"^graça", {"John 3:17", "Eph 2:8"}},
        {"( ) * ^ : \" - +", {}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        const auto result = bible->search(c.words);
        EXPECT_EQ(result.problem, bible_problem::none) << c.words;
        auto found = references(result);
        auto expected = c.verses;
        // Only the set of verses is compared here, so both sides are sorted; the ranking is
        // checked once, after the loop.
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << c.words;
        EXPECT_FALSE(result.more) << c.words;
    }
    // The verse where the word weighs most comes first (bm25): the shorter one.
    EXPECT_EQ(reference(bible->search("graca").verses.at(0)), "Eph 2:8");
}

TEST(bible_fts_query, quotes_every_word_as_a_string) {
    struct query_case {
        const char* words;
        const char* query;
    };
    // Each word is wrapped in double quotes, and a quote inside it is doubled as FTS5 strings
    // require: "hi" with its quotes becomes """hi""". Inside a string, NEAR and the bracket are no
    // longer syntax. Pieces made only of signs, such as * - ^, are left out.
    const query_case cases[] = {
        {"graça", "\"graça\""},   {"a  b", "\"a\" \"b\""}, {"say \"hi\"", "\"say\" \"\"\"hi\"\"\""},
        {"NEAR(a", "\"NEAR(a\""}, {"* - ^", ""},           {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fts_query_for_words(c.words), c.query) << c.words;
    }
    std::string many;
    // Forty words, w0 to w39, have no space inside them, so the spaces in the query count the
    // joins between words: 31 joins mean 32 words.
    for (int i = 0; i < 40; ++i) {
        many += 'w';
        many += std::to_string(i);
        many += ' ';
    }
    const auto query = fts_query_for_words(many);
    EXPECT_EQ(std::count(query.begin(), query.end(), ' '), 31) << "at most 32 words";
}

TEST_F(bible_query_test, long_passages_are_refused_and_searches_cut_at_200) {
    const auto source = data / "gerada.xml";
    // Three chapters of 100 verses: the first two fill the limit of a passage exactly.
    put(source, generated_osis(3, 100));
    const auto bible = install(source);
    ASSERT_NE(bible, nullptr);
    // Exactly 200: given; 201: refused whole.
    EXPECT_EQ(bible->passage({{"Gen", 1, 1, 2, 100}}).verses.size(), 200U);
    // The 201st verse comes from a second range, which shows that the limit counts the passage as
    // a whole and not each range.
    const auto over = bible->passage({{"Gen", 1, 1, 2, 100}, {"Gen", 3, 1, 3, 1}});
    EXPECT_EQ(over.problem, bible_problem::passage_too_long);
    EXPECT_TRUE(over.verses.empty());
    EXPECT_EQ(problem_code(over.problem), "passage-too-long");
    EXPECT_EQ(bible->passage({{"Gen", 1, 1, 3, whole_chapter_end}}).problem,
              bible_problem::passage_too_long);

    // The word is in more than 200 verses, so the answer is cut and more is set. A search differs
    // here from a passage, which is refused instead of shortened.
    const auto found = bible->search("palavra");
    EXPECT_EQ(found.verses.size(), 200U);
    EXPECT_TRUE(found.more);
    EXPECT_EQ(bible->search("palavra", 10).verses.size(), 10U);
    EXPECT_FALSE(bible->search("Verse 2:57").more);
}

TEST_F(bible_query_test, one_bible_serves_several_threads_while_another_imports) {
    const auto source = data / "gerada.xml";
    put(source, generated_osis(50, 50));
    const auto bible = install(fixture("zefania-pt.xml"));
    ASSERT_NE(bible, nullptr);
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        // The threads share one bible_database and capture it and the counter by reference, so
        // they must be joined before the test returns. They only count wrong answers; the main
        // thread checks the count after the joins.
        readers.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                if (bible->search("graca").verses.size() != 2 ||
                    bible->chapter("Gen", 1).verses.size() != 4) {
                    ++wrong;
                }
            }
        });
    }
    bible_library library{data};
    bible_import_request request;
    request.source = source;
    // An EXPECT and not an ASSERT: a failed ASSERT would return with the threads still joinable,
    // and destroying a joinable std::thread ends the program.
    EXPECT_EQ(library.import(request).problem, bible_problem::none);
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace orvanel
