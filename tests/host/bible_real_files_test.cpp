// Real Bibles: Debian's World English Bible (with the deuterocanonical books) and King James
// Version, exported to OSIS by mod2osis at the tests' set-up (tests/host/bible_exports.sh). The
// facts below were checked by hand against the exports: verse counts of chapters, verses the
// translation leaves out, the notes and Strong's numbers the export carries, and the places
// where the export is broken and xmllint --recover mended it.

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include "bible_test_support.hpp"
#include "core/bible_library.hpp"

namespace orvanel {
namespace {

using namespace testing_bible;

const fs::path exports{ORVANEL_BIBLE_EXPORTS};
const auto web = exports / "engWEB2015eb.xml";
const auto kjv = exports / "engKJV2006eb.xml";
constexpr std::uint64_t web_verses = 37457;

#define REQUIRE_EXPORT(path)                                                           \
    if (!fs::exists(path)) {                                                           \
        GTEST_SKIP() << (path) << " is missing: the bible_exports set-up was skipped " \
                     << "(mod2osis, xmllint or the SWORD modules are not installed)";  \
    }

class real_bible_test : public temporary_folder {
  protected:
    std::unique_ptr<bible_database> install(const fs::path& source) {
        return install_bible(data, source);
    }

    static std::string text_of(const bible_database& bible, const char* book, int chapter,
                               int verse) {
        const auto found = bible.passage({{book, chapter, verse, chapter, verse}});
        return found.verses.empty() ? "(absent)" : found.verses[0].text;
    }
};

TEST_F(real_bible_test, the_world_english_bible_with_its_deuterocanon) {
    REQUIRE_EXPORT(web);
    const auto bible = install(web);
    ASSERT_NE(bible, nullptr);
    EXPECT_EQ(bible->info().name, "World English Bible with Deuterocanon");
    EXPECT_EQ(bible->info().abbreviation, "engWEB2015eb");
    EXPECT_EQ(bible->info().language, "en");
    // 37,496 verse elements, 39 of which hold only a note saying the verse is left out.
    EXPECT_EQ(bible->verse_count(), web_verses);
    EXPECT_EQ(bible->outline().size(), 80U) << "66 books and 14 deuterocanonical ones";
    const auto chapter_verses = [&](const char* book, int chapter) {
        return bible->chapter(book, chapter).verses.size();
    };
    EXPECT_EQ(chapter_verses("John", 3), 36U);
    EXPECT_EQ(chapter_verses("Ps", 119), 176U);
    ASSERT_NE(bible->book("Tob"), nullptr);
    EXPECT_EQ(bible->book("Tob")->book.position, 67);
    EXPECT_EQ(bible->book("Tob")->book.chapters, 14);
    EXPECT_EQ(bible->book("Sir")->book.name, "Sirach");
    // Acts 8:37 is a note only ("TR adds ..."): absent, and 38 keeps its number.
    EXPECT_EQ(text_of(*bible, "Acts", 8, 37), "(absent)");
    const auto& acts8 = bible->book("Acts")->chapters.at(7);
    EXPECT_EQ(acts8.verses, 39);
    EXPECT_EQ(acts8.last_verse, 40);

    struct text_case {
        const char* book;
        int chapter;
        int verse;
        const char* text;
    };
    const text_case texts[] = {
        // The note on "God" sat between two words with no space: they are parted.
        {"Gen", 1, 1, "In the beginning, God created the heavens and the earth."},
        // The psalm's title is a heading, not the verse.
        {"Ps", 3, 1,
         "Yahweh, how my adversaries have increased! Many are those who rise up "
         "against me."},
        {"Matt", 17, 21, "But this kind doesn’t go out except by prayer and fasting.”"},
        // The export puts the glossary inside the last verse, after the book's end.
        {"Rev", 22, 21, "The grace of the Lord Jesus Christ be with all the saints. Amen."},
        // mod2osis left a list open here, and the recovered tree nests Ezra 8:3-14 in 8:2.
        {"Ezra", 8, 2,
         "Of the sons of Phinehas, Gershom. Of the sons of Ithamar, Daniel. Of the sons of "
         "David, Hattush."},
        {"Ezra", 8, 14, "Of the sons of Bigvai, Uthai and Zabbud; and with them seventy males."},
        {"Tob", 1, 1,
         "The book of the words of Tobit, the son of Tobiel, the son of Ananiel, the son of "
         "Aduel, the son of Gabael, of the seed of Asiel, of the tribe of Naphtali;"},
    };
    for (const auto& c : texts) {
        EXPECT_EQ(text_of(*bible, c.book, c.chapter, c.verse), c.text)
            << c.book << " " << c.chapter << ":" << c.verse;
    }
    // Words of the notes, of the glossary and the Strong's numbers are nowhere in the text.
    for (const auto* words : {"Elohim", "Abaddon Hebrew destruction", "H0430", "strong:H0430"}) {
        EXPECT_TRUE(bible->search(words).verses.empty()) << words;
    }
    const auto fasting = bible->search("prayer fasting");
    EXPECT_EQ(fasting.verses.size(), 7U);
    EXPECT_TRUE(std::any_of(fasting.verses.begin(), fasting.verses.end(), [](const auto& v) {
        return v.book == "Matt" && v.chapter == 17 && v.verse == 21;
    }));
}

TEST_F(real_bible_test, the_king_james_version_with_its_broken_notes_mended) {
    REQUIRE_EXPORT(kjv);
    const auto bible = install(kjv);
    ASSERT_NE(bible, nullptr);
    EXPECT_EQ(bible->info().name, "King James Version");
    EXPECT_EQ(bible->verse_count(), 31102U);
    EXPECT_EQ(bible->outline().size(), 66U) << "this KJV has no Apocrypha";
    EXPECT_EQ(bible->book("Tob"), nullptr);
    EXPECT_EQ(bible->chapter("John", 3).verses.size(), 36U);
    EXPECT_EQ(bible->chapter("Ps", 119).verses.size(), 176U);
    // 27 notes of the export leave a <divineName> open and a raw USFM marker in the text
    // ("\nd LORD\+nd*"); the recovered tree ends Exod 17:16 early and nests it in 17:15.
    EXPECT_EQ(text_of(*bible, "Exod", 17, 15),
              "And Moses built an altar, and called the name of it Jehovah-nissi:");
    EXPECT_EQ(text_of(*bible, "Exod", 17, 16),
              "For he said, Because the LORD hath sworn that the LORD will have war with Amalek "
              "from generation to generation.");
    EXPECT_EQ(text_of(*bible, "Gen", 1, 4),
              "And God saw the light, that it was good: and God divided the light from the "
              "darkness.");
    EXPECT_EQ(text_of(*bible, "Ps", 3, 1),
              "LORD, how are they increased that trouble me! many are they that rise up against "
              "me.");
    // "Heb." begins many of its notes and is no word of its text.
    EXPECT_TRUE(bible->search("Heb").verses.empty());
    EXPECT_TRUE(bible->search("\\nd").verses.empty());
}

TEST_F(real_bible_test, the_raw_exports_are_malformed_and_leave_nothing) {
    for (const auto* module : {"engWEB2015eb", "engKJV2006eb"}) {
        const auto raw = exports / (std::string{module} + ".raw.xml");
        REQUIRE_EXPORT(raw);
        bible_library library{data};
        bible_import_request request;
        request.source = raw;
        const auto out = library.import(request);
        EXPECT_EQ(out.problem, bible_problem::malformed_xml) << module;
        EXPECT_NE(out.detail.find("mismatch"), std::string::npos) << out.detail;
        EXPECT_TRUE(tree(data / "bibles").empty()) << module;
    }
}

// A child imports the WEB and is killed at a point of the import: before its first progress,
// half-way, and once the file is read (while the index is merged and the database committed,
// flushed and renamed). Whatever the point, bibles/ then holds no Bible or the whole one, and
// the next start sweeps what the child left.
TEST_F(real_bible_test, a_kill_during_an_import_leaves_no_half_bible) {
    REQUIRE_EXPORT(web);
    for (const double point : {0.0, 0.5, 1.0}) {
        fs::remove_all(data / "bibles");
        std::array<int, 2> pipe_ends{};
        ASSERT_EQ(::pipe(pipe_ends.data()), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe_ends[0]);
            bible_library library{data};
            bible_import_request request;
            request.source = web;
            request.progress = [&](std::uint64_t read, std::uint64_t total) {
                const double done = static_cast<double>(read) / static_cast<double>(total);
                (void)!::write(pipe_ends[1], &done, sizeof done);
            };
            const auto out = library.import(request);
            ::_exit(out.problem == bible_problem::none ? 0 : 1);
        }
        ::close(pipe_ends[1]);
        double done = -1;
        while (done < point && ::read(pipe_ends[0], &done, sizeof done) == sizeof done) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipe_ends[0]);

        bible_library library{data};
        const auto listing = library.list();
        EXPECT_TRUE(listing.unreadable.empty()) << "killed at " << point;
        ASSERT_LE(listing.bibles.size(), 1U);
        for (const auto& bible : listing.bibles) {
            EXPECT_EQ(bible.verses, web_verses) << "a Bible is there whole, killed at " << point;
        }
        std::error_code error;
        const auto swept = library.prepare(error);
        if (point < 1.0) {
            EXPECT_TRUE(listing.bibles.empty()) << "killed at " << point << " while reading";
            EXPECT_EQ(swept.size(), 1U) << "the killed import's temporary file, at " << point;
        }
        for (const auto& name : tree(data / "bibles")) {
            EXPECT_TRUE(name.ends_with(".sqlite") && !name.starts_with('.'))
                << name << " left after a kill at " << point;
        }
    }
}

}  // namespace
}  // namespace orvanel
