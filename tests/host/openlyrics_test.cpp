#include "core/openlyrics.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "core/own_hymn_message.hpp"

namespace orvanel {
namespace {

using namespace std::chrono_literals;

const openlyrics_stamp stamp{"Orvanel 0.1.0", "Orvanel 0.1.0",
                             std::chrono::system_clock::time_point{1'700'000'000s}};

openlyrics_song read_ok(std::string_view bytes) {
    auto read = read_openlyrics(bytes);
    if (const auto* reason = std::get_if<unreadable_reason>(&read)) {
        ADD_FAILURE() << "refused: " << reason_code(*reason) << "\n" << bytes;
        return {};
    }
    return std::get<openlyrics_song>(read);
}

std::string reason_of(std::string_view bytes) {
    auto read = read_openlyrics(bytes);
    if (const auto* reason = std::get_if<unreadable_reason>(&read)) {
        return std::string{reason_code(*reason)};
    }
    return "read";
}

own_hymn full_hymn() {
    own_hymn hymn;
    hymn.identity = "1b4e28ba-2fa1-41d2-883f-0016d3cca427";
    hymn.title = "Castelo forte é nosso Deus";
    hymn.other_titles = {"A mighty fortress", "Ein feste Burg"};
    hymn.number = "S12";
    hymn.reference = "12 – Castelo forte (HCC)";
    hymn.parts = {
        {part_kind::verse, "v1", "", {"Castelo forte é nosso Deus,", "Escudo e bom escape"}},
        {part_kind::chorus, "c", "", {"Coro, coro"}},
        {part_kind::verse, "v2", "", {"Segunda", "estrofe"}},
        {part_kind::bridge, "b", "", {"Ponte"}},
        {part_kind::other, "p1", "", {"Pré-coro"}},
    };
    hymn.order = {"v1", "c", "v2", "c", "b", "c"};
    hymn.authors = {{"Martinho Lutero", author_role::words, ""},
                    {"Martinho Lutero", author_role::music, ""},
                    {"J. E. von Hafe", author_role::translation, "pt"},
                    {"Anónimo", author_role::unspecified, ""}};
    hymn.copyright = "Domínio público";
    hymn.ccli = "42964";
    hymn.release_date = "1529";
    hymn.publisher = "Igreja local";
    hymn.key = "C";
    hymn.tempo = "96";
    hymn.songbooks = {{"Harpa Cristã", "581"}, {"Sem número", ""}};
    hymn.themes = {"Confiança", "Reforma"};
    hymn.keywords = "fortaleza, refúgio";
    hymn.notes = {"Cantar de pé", "orvanel-id: não é uma identidade"};
    return hymn;
}

struct round_trip_case {
    const char* name;
    void (*change)(own_hymn&);
};

class openlyrics_round_trip : public testing::TestWithParam<round_trip_case> {};

TEST_P(openlyrics_round_trip, gives_back_every_field) {
    auto hymn = full_hymn();
    GetParam().change(hymn);
    ASSERT_EQ(hymn_problem(hymn), "");
    const auto written = write_openlyrics(hymn, stamp);
    const auto read = read_ok(written);
    EXPECT_EQ(read.hymn, hymn) << written;
    EXPECT_EQ(read.created_in, "Orvanel 0.1.0");
    EXPECT_EQ(read.modified_in, "Orvanel 0.1.0");
}

INSTANTIATE_TEST_SUITE_P(
    cases, openlyrics_round_trip,
    testing::Values(
        round_trip_case{"every_field", [](own_hymn&) {}},
        round_trip_case{"markup_characters",
                        [](own_hymn& h) {
                            h.title = "Tu & eu <sempre> \"juntos\" 'aqui' ]]>";
                            h.parts[0].lines = {"a & b < c > d", "<br/> &amp; &#224;"};
                            h.songbooks = {{"A&B \"livro\" <x>", "1 & 2"}};
                            h.reference = "<ref> & \"aspas\"";
                        }},
        round_trip_case{"a_literal_backslash_n_stays_one_line",
                        [](own_hymn& h) {
                            h.parts[0].lines = {"C:\\nada", "fim \\", "\\"};
                        }},
        round_trip_case{"spaces_and_tabs_kept_inside_lines",
                        [](own_hymn& h) {
                            h.parts[0].lines = {"  recuado", "fim com espaço ", "a\t\tb", "   "};
                        }},
        round_trip_case{"empty_lines_between_lines",
                        [](own_hymn& h) {
                            h.parts[0].lines = {"", "meio", "", ""};
                        }},
        round_trip_case{"a_part_with_no_lines", [](own_hymn& h) { h.parts[1].lines.clear(); }},
        round_trip_case{"empty_optional_fields",
                        [](own_hymn& h) {
                            const auto identity = h.identity;
                            const auto title = h.title;
                            h = own_hymn{};
                            h.identity = identity;
                            h.title = title;
                            h.parts = {{part_kind::verse, "v1", "", {}}};
                        }},
        round_trip_case{"no_identity", [](own_hymn& h) { h.identity.clear(); }},
        round_trip_case{"tempos_that_are_text",
                        [](own_hymn& h) {
                            h.tempo = "300";
                            h.notes.emplace_back("Allegro");
                        }},
        round_trip_case{"every_kind_of_part",
                        [](own_hymn& h) {
                            h.parts = {{part_kind::verse, "v1a", "", {"a"}},
                                       {part_kind::chorus, "c1", "", {"b"}},
                                       {part_kind::chorus, "c2", "", {"c"}},
                                       {part_kind::bridge, "b1", "", {"d"}},
                                       {part_kind::other, "p", "", {"e"}},
                                       {part_kind::other, "e", "", {"f"}}};
                            h.order = {"p", "v1a", "c1", "c2", "b1", "e"};
                        }},
        round_trip_case{"many_parts",
                        [](own_hymn& h) {
                            h.parts.clear();
                            h.order.clear();
                            for (int i = 1; i <= 40; ++i) {
                                std::string name{'v'};
                                name += std::to_string(i);
                                std::string line{"Linha "};
                                line += name;
                                h.parts.push_back({part_kind::verse, name, "", {line}});
                                h.order.push_back(name);
                                h.order.emplace_back("v1");
                            }
                        }},
        round_trip_case{"parts_in_two_languages",
                        [](own_hymn& h) {
                            h.parts = {{part_kind::verse, "v1", "pt", {"Castelo forte"}},
                                       {part_kind::verse, "v1", "en", {"A mighty fortress"}}};
                            h.order = {"v1"};
                        }},
        round_trip_case{"accents_and_symbols_everywhere",
                        [](own_hymn& h) {
                            h.title = "Ó Jesus, à tua voz — “Ámen” ’ç’ 🎵";
                            h.number = "Ç1";
                            h.parts[0].lines = {"ãõáéíóúâêôàç ÃÕÁÉÍÓÚÂÊÔÀÇ", "Wuyelelo!"};
                        }}),
    [](const testing::TestParamInfo<round_trip_case>& info) { return info.param.name; });

TEST(openlyrics_writer, writes_an_ordinary_openlyrics_0_9_song) {
    const auto written = write_openlyrics(full_hymn(), stamp);
    for (const std::string_view expected :
         {R"(<?xml version="1.0" encoding="UTF-8"?>)",
          R"(<song xmlns="http://openlyrics.info/namespace/2009/song" version="0.9" )"
          R"(createdIn="Orvanel 0.1.0" modifiedIn="Orvanel 0.1.0" )"
          R"(modifiedDate="2023-11-14T22:13:20+00:00">)",
          "<lines>Castelo forte é nosso Deus,<br/>Escudo e bom escape</lines>",
          R"(<verseOrder>v1 c v2 c b c</verseOrder>)",
          R"(<songbook name="Meus hinos" entry="S12"/>)",
          "<comment>orvanel-id: 1b4e28ba-2fa1-41d2-883f-0016d3cca427</comment>",
          "<comment>orvanel-reference: 12 – Castelo forte (HCC)</comment>",
          R"(<author type="translation" lang="pt">J. E. von Hafe</author>)",
          R"(<tempo type="bpm">96</tempo>)", R"(<released>1529</released>)",
          R"(<verse name="b">)"}) {
        EXPECT_NE(written.find(expected), std::string::npos) << expected << "\n" << written;
    }
    auto hymn = full_hymn();
    hymn.parts[0].lines = {"a & b < c"};
    EXPECT_NE(write_openlyrics(hymn, stamp).find("<lines>a &amp; b &lt; c</lines>"),
              std::string::npos);
}

// The page's song readers (song-files/) must read what this writer writes as the page's own hymn
// (page_hymn_json) has it. These files are what they are checked against: each is written here
// and compared with the copy kept beside those readers' tests, so a change to the writer shows up
// here first. ORVANEL_WRITE_FIXTURES=1 writes the copies anew.
std::string read_whole(const std::filesystem::path& path) {
    std::ifstream in{path, std::ios::binary};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(openlyrics_writer, writes_the_files_the_page_readers_are_tested_on) {
    own_hymn plain;
    plain.title = "Só um verso";
    plain.parts = {{part_kind::verse, "v1", "", {"Uma linha", "e outra"}}};

    auto marked = full_hymn();
    marked.parts[0].lines = {"  recuado & <marcado>", "C:\\nada", "", "fim com espaço "};
    marked.parts.push_back({part_kind::other, "e", "", {"Ámen"}});
    marked.order.emplace_back("e");

    const auto folder = std::filesystem::path{ORVANEL_SONG_FIXTURES} / "host";
    for (const auto& [name, hymn] :
         {std::pair{"castelo-forte", marked}, std::pair{"um-verso", plain}}) {
        const auto xml = write_openlyrics(hymn, stamp);
        // The page sees the hymn as the host reads the file back, not as it was handed over.
        const auto json = page_hymn_json(read_ok(xml).hymn) + "\n";
        const auto xml_path = folder / (std::string{name} + ".xml");
        const auto json_path = folder / (std::string{name} + ".json");
        if (std::getenv("ORVANEL_WRITE_FIXTURES") != nullptr) {
            std::ofstream{xml_path, std::ios::binary} << xml;
            std::ofstream{json_path, std::ios::binary} << json;
        }
        EXPECT_EQ(read_whole(xml_path), xml) << xml_path << ": run with ORVANEL_WRITE_FIXTURES=1";
        EXPECT_EQ(read_whole(json_path), json)
            << json_path << ": run with ORVANEL_WRITE_FIXTURES=1";
    }
}

// Other XML writers' copies of the host's own files (fixtures/README.md says which writer made
// each): another prefix for the namespace, canonical XML, UTF-16. Each must read as the very hymn
// the host's own file holds, every field the host keeps, and as the .json the page's reader is
// checked against too (song-files/fixtures.test.ts), so that both readers agree on every file.
TEST(openlyrics_reader, reads_other_xml_writers_copies_as_the_same_hymn) {
    const std::filesystem::path fixtures{ORVANEL_SONG_FIXTURES};
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator{fixtures / "other-writers"}) {
        const auto path = entry.path();
        // castelo-forte.utf16.xml is a copy of host/castelo-forte.xml.
        const auto stem = path.filename().string().substr(0, path.filename().string().find('.'));
        ++files;
        SCOPED_TRACE(path.filename().string());
        const auto own = read_ok(read_whole(fixtures / "host" / (stem + ".xml")));
        const auto other = read_ok(read_whole(path));
        EXPECT_EQ(other.hymn, own.hymn);
        EXPECT_EQ(other.created_in, own.created_in);
        EXPECT_EQ(other.modified_in, own.modified_in);
        EXPECT_EQ(page_hymn_json(other.hymn) + "\n",
                  read_whole(fixtures / "host" / (stem + ".json")));
    }
    EXPECT_EQ(files, 3);
}

TEST(openlyrics_writer, refuses_a_hymn_that_cannot_be_kept) {
    auto hymn = full_hymn();
    hymn.parts[0].lines[0] = "two\nlines";
    EXPECT_THROW(write_openlyrics(hymn, stamp), std::invalid_argument);
}

// A song as other programs write it: pretty-printed, with chords, comments and formatting tags
// inside the lines, names in capitals, an order naming a part that is not there.
constexpr std::string_view foreign_song = R"(<?xml version='1.0' encoding='UTF-8'?>
<song xmlns="http://openlyrics.info/namespace/2009/song" version="0.9"
      createdIn="Another 2.4" modifiedIn="Another 2.4" modifiedDate="2020-01-01T10:00:00">
  <properties>
    <titles>
      <title>
        Amazing Grace
      </title>
      <title lang="pt">Graça Sublime</title>
    </titles>
    <authors><author type="words">John Newton</author><author>  </author>
      <author type="translation">No language</author><author type="music" lang="en">W</author>
    </authors>
    <ccliNo>22025 (CCLI)</ccliNo>
    <releaseDate>1779</releaseDate>
    <verseOrder>V1 C V2 C X9</verseOrder>
    <songbooks><songbook name="Hinos" entry="48"/><songbook name="Meus hinos" entry="7"/></songbooks>
    <comments><comment>A note
      over two lines</comment></comments>
  </properties>
  <lyrics>
    <verse name="V1">
      <lines>
        <chord root="G"/>Amazing <chord root="C">grace</chord>, how sweet<br/>
        <comment>softly</comment>the <tag name="it">sound</tag>
      </lines>
      <lines part="men">That saved a wretch</lines>
    </verse>
    <verse name="c"><lines><![CDATA[I once was lost & found]]></lines></verse>
    <verse name="v2"><lines/></verse>
    <verse name="v2"><lines>A second v2</lines></verse>
    <verse><lines>No name</lines></verse>
    <verse name="o1" lang="pt_BR"><lines>Other</lines></verse>
    <instrument name="i"><beat><chord root="D"/></beat></instrument>
  </lyrics>
</song>
)";

TEST(openlyrics_reader, reads_another_programs_song_for_what_it_says) {
    const auto read = read_ok(foreign_song);
    const auto& hymn = read.hymn;
    EXPECT_EQ(read.created_in, "Another 2.4");
    EXPECT_FALSE(written_by_this_program(read));
    EXPECT_EQ(hymn.identity, "");
    EXPECT_EQ(hymn.title, "Amazing Grace");
    EXPECT_EQ(hymn.other_titles, std::vector<std::string>{"Graça Sublime"});
    EXPECT_EQ(hymn.authors, (std::vector<hymn_author>{
                                {"John Newton", author_role::words, ""},
                                {"No language", author_role::unspecified, ""},
                                {"W", author_role::music, ""},
                            }));
    EXPECT_EQ(hymn.release_date, "1779");
    EXPECT_EQ(hymn.ccli, "");
    EXPECT_EQ(hymn.number, "7");
    EXPECT_EQ(hymn.songbooks, (std::vector<songbook_entry>{{"Hinos", "48"}}));
    EXPECT_EQ(hymn.notes,
              (std::vector<std::string>{"A note over two lines", "CCLI: 22025 (CCLI)"}));

    ASSERT_EQ(hymn.parts.size(), 6U);
    const std::vector<std::string> first_lines{"Amazing grace, how sweet", "the sound",
                                               "That saved a wretch"};
    EXPECT_EQ(hymn.parts[0], (hymn_part{part_kind::verse, "v1", "", first_lines}));
    EXPECT_EQ(hymn.parts[1].lines, std::vector<std::string>{"I once was lost & found"});
    EXPECT_EQ(hymn.parts[2], (hymn_part{part_kind::verse, "v2", "", {}}));
    // A second part of one name, a part with none, and one with a name OpenLyrics 0.9 lacks
    // become parts of their own; a language that is none is dropped.
    EXPECT_EQ(hymn.parts[3], (hymn_part{part_kind::other, "e1", "", {"A second v2"}}));
    EXPECT_EQ(hymn.parts[4], (hymn_part{part_kind::other, "e2", "", {"No name"}}));
    EXPECT_EQ(hymn.parts[5], (hymn_part{part_kind::other, "e3", "", {"Other"}}));
    EXPECT_EQ(hymn.order, (std::vector<std::string>{"v1", "c", "v2", "c"}));
    EXPECT_EQ(hymn_problem(hymn), "") << "what is read can be written";
}

TEST(openlyrics_reader, reads_the_0_8_form_of_lines) {
    const auto read = read_ok(R"(<song xmlns="http://openlyrics.info/namespace/2009/song"
      version="0.8"><properties><titles><title>Old</title></titles></properties>
      <lyrics><verse name="v1"><lines>
        <line>First line</line>
        <line>Second<br/>and third</line>
      </lines></verse></lyrics></song>)");
    EXPECT_EQ(read.hymn.parts.at(0).lines,
              (std::vector<std::string>{"First line", "Second", "and third"}));
}

TEST(openlyrics_reader, knows_its_own_files_only_by_identity_and_program) {
    struct program_case {
        const char* modified_in;
        bool with_identity;
        bool ours;
    };
    const program_case cases[] = {
        {"Orvanel 0.1.0", true, true},   {"Orvanel", true, true},
        {"Orvanel 0.1.0", false, false}, {"OrvanelPlus 1.0", true, false},
        {"Another 2.4", true, false},    {"", true, false},
    };
    for (const auto& c : cases) {
        auto hymn = full_hymn();
        if (!c.with_identity) {
            hymn.identity.clear();
        }
        const auto read =
            read_ok(write_openlyrics(hymn, {"Another 1.0", c.modified_in, stamp.modified}));
        EXPECT_EQ(written_by_this_program(read), c.ours) << c.modified_in << " " << c.with_identity;
        EXPECT_EQ(read.created_in, "Another 1.0");
    }
}

constexpr std::string_view song_open =
    R"(<song xmlns="http://openlyrics.info/namespace/2009/song" version="0.9">)";
constexpr std::string_view minimal_body =
    R"(<properties><titles><title>T</title></titles></properties>)"
    R"(<lyrics><verse name="v1"><lines>x</lines></verse></lyrics></song>)";

std::string minimal_song() {
    return std::string{song_open} + std::string{minimal_body};
}

// Text of one byte a character as UTF-16BE, with its byte order mark.
std::string utf16be(std::string_view ascii) {
    std::string out{"\xfe\xff"};
    for (const char c : ascii) {
        out += '\0';
        out += c;
    }
    return out;
}

TEST(openlyrics_reader, refuses_what_is_not_a_song_it_can_read) {
    // A file the reader must not open, to show that no external entity is ever fetched.
    const auto secret = std::filesystem::temp_directory_path() / "orvanel-openlyrics-secret.txt";
    std::ofstream{secret} << "secret";

    const std::string too_large = minimal_song() + std::string(max_openlyrics_bytes, ' ');
    std::string just_fits = minimal_song();
    just_fits += std::string(max_openlyrics_bytes - just_fits.size(), '\n');

    struct refusal_case {
        std::string name;
        std::string bytes;
        const char* reason;
    };
    const refusal_case cases[] = {
        {"a minimal song", minimal_song(), "read"},
        {"exactly 1 MiB", just_fits, "read"},
        {"a byte over 1 MiB", too_large, "too-large"},
        {"Windows-1252",
         std::string{song_open} + "<properties><titles><title>Cora\xe7\xe3o</title></titles>"
                                  "</properties><lyrics/></song>",
         "not-utf8"},
        // UTF-16 is read by its byte order mark (other-writers/ holds a whole song so), and only
        // when what follows the mark is UTF-16.
        {"UTF-16BE with a byte order mark", utf16be(minimal_song()), "read"},
        {"UTF-16 with a mark and an odd byte", std::string{"\xff\xfe<\0s", 5}, "not-utf8"},
        {"UTF-16 with a lone surrogate",
         utf16be(minimal_song()).replace(utf16be(std::string{song_open}).size(), 2, "\xdc\x00"),
         "not-utf8"},
        {"UTF-16 with a NUL after the song", utf16be(minimal_song()) + std::string(2, '\0'),
         "not-utf8"},
        {"UTF-16 without one", std::string{"<\0s\0o\0n\0g\0>\0", 12}, "malformed"},
        {"an internal DOCTYPE",
         R"(<?xml version="1.0"?><!DOCTYPE song [<!ENTITY a "aaaaaaaaaa">)"
         R"(<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;">]>)" +
             std::string{song_open} +
             R"(<properties><titles><title>&c;</title></titles></properties><lyrics/></song>)",
         "doctype"},
        {"an external entity",
         "<!DOCTYPE song [<!ENTITY x SYSTEM \"file://" + secret.string() + "\">]>" +
             std::string{song_open} +
             R"(<properties><titles><title>&x;</title></titles></properties><lyrics/></song>)",
         "doctype"},
        {"a DOCTYPE alone", "<!DOCTYPE song>" + minimal_song(), "doctype"},
        {"an undeclared entity",
         std::string{song_open} +
             R"(<properties><titles><title>&nbsp;</title></titles></properties><lyrics/></song>)",
         "malformed"},
        {"an unclosed element", std::string{song_open} + "<properties>", "malformed"},
        {"text", "Castelo forte é nosso Deus", "malformed"},
        {"nothing", "", "malformed"},
        {"another namespace",
         R"(<song xmlns="http://example.org/song">)" + std::string{minimal_body}, "not-openlyrics"},
        {"no namespace", "<song>" + std::string{minimal_body}, "not-openlyrics"},
        {"another root element", R"(<hymn xmlns="http://openlyrics.info/namespace/2009/song"/>)",
         "not-openlyrics"},
        {"no title",
         std::string{song_open} + "<properties><titles><title> </title></titles></properties>"
                                  "<lyrics/></song>",
         "not-openlyrics"},
        {"no lyrics",
         std::string{song_open} + "<properties><titles><title>T</title></titles></properties>"
                                  "</song>",
         "not-openlyrics"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reason_of(c.bytes), c.reason) << c.name;
    }
    EXPECT_EQ(read_ok(just_fits).hymn.title, "T");
    std::filesystem::remove(secret);
}

TEST(openlyrics_reader, reads_xml_escapes_as_usual) {
    const auto read = read_ok(std::string{song_open} +
                              R"(<properties><titles><title>&amp;&#224;&lt;&#x1F3B5;</title>)"
                              R"(</titles></properties><lyrics/></song>)");
    EXPECT_EQ(read.hymn.title, "&à<🎵");
}

}  // namespace
}  // namespace orvanel
