/*
 * Checks the two ways song files cross the host's boundary. Inward, read_chosen() turns chosen
 * paths into files read and files skipped, and chosen_files_reply() writes that result as JSON;
 * local_paths_of_uri_list() gets such paths out of a URI list. Outward, export_into_folder()
 * writes hymns as OpenLyrics and reports which were written and which failed. Each
 * chosen_files_test case gets a temporary folder of its own, so none sees another's files, while
 * the final test compares the writer's text with a fixture kept in the source tree.
 */
#include "core/chosen_files.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "core/json_reader.hpp"
#include "core/openlyrics.hpp"
#include "core/own_hymn_message.hpp"
#include "temporary_folder.hpp"

namespace orvanel {
namespace {

namespace fs = std::filesystem;

class chosen_files_test : public testing::Test {
  protected:
    testing_support::temporary_folder temporary{"orvanel-chosen"};
    // Members are initialised in the order they are declared, so this must stay below `temporary`,
    // whose path it copies.
    const fs::path root = temporary.path();

    void put(const fs::path& relative, std::string_view text) const {
        testing_support::temporary_folder::write(root / relative, text);
    }
    static std::string contents(const fs::path& path) {
        return testing_support::temporary_folder::read(path);
    }
    static std::vector<std::string> names(const chosen_files& chosen) {
        std::vector<std::string> out;
        for (const auto& f : chosen.files) {
            out.push_back(f.name);
        }
        return out;
    }
    // Joins name and reason, as in "grande.txt: too-large", so that one comparison checks both
    // along with the order of the entries.
    static std::vector<std::string> skipped(const chosen_files& chosen) {
        std::vector<std::string> out;
        for (const auto& f : chosen.skipped) {
            out.push_back(f.name + ": " + f.reason);
        }
        return out;
    }
};

TEST_F(chosen_files_test, a_folder_gives_its_song_files_below_it_and_follows_no_link) {
    put("Hinos/b.cho", "{title: B}");
    put("Hinos/a.XML", "<song/>");
    put("Hinos/Natal/noite.txt", "Noite\n\nfeliz");
    put("Hinos/Natal/Fundo/z.chordpro", "z");
    put("Hinos/capa.jpg", "\xff\xd8");
    put("Hinos/LEIA-ME.md", "# leia");
    // The extension is a song's, so nothing but the leading dot can keep this one out.
    put("Hinos/.escondido.txt", "x");
    put("Fora/segredo.txt", "não é para ler");
    // Both links lead to a file that is otherwise fit to be read, and this one ends in .txt too:
    // if links were followed, "não é para ler" would turn up among the files.
    fs::create_symlink(root / "Fora/segredo.txt", root / "Hinos/ligado.txt");
    fs::create_directory_symlink(root / "Fora", root / "Hinos/pasta-ligada");
    const auto chosen = read_chosen({root / "Hinos"});
    // The comparison includes the order, which is by bytes: "Natal" comes before "a.XML" because
    // capitals sort below small letters, and "Fundo" before "noite.txt" likewise. Each name starts
    // with the chosen folder's own.
    EXPECT_EQ(names(chosen),
              (std::vector<std::string>{"Hinos/Natal/Fundo/z.chordpro", "Hinos/Natal/noite.txt",
                                        "Hinos/a.XML", "Hinos/b.cho"}));
    // Files of other formats found in a folder are passed over silently; they are not reported as
    // skipped.
    EXPECT_TRUE(chosen.skipped.empty());
    EXPECT_EQ(chosen.files[1].bytes, "Noite\n\nfeliz");
}

TEST_F(chosen_files_test, a_chosen_file_is_read_whatever_its_name_but_not_a_link_or_a_large_one) {
    put("notas.md", "# não é canção");
    // One byte over the limit is refused, while justo.txt below, of exactly the limit, is read:
    // the bound is inclusive.
    put("grande.txt", std::string(max_chosen_file_bytes + 1, 'a'));
    put("justo.txt", std::string(max_chosen_file_bytes, 'a'));
    put("alvo.txt", "x");
    // The target is an ordinary small file, so the refusal can come from the link alone.
    fs::create_symlink(root / "alvo.txt", root / "ligado.txt");
    const auto chosen = read_chosen({root / "notas.md", root / "grande.txt", root / "justo.txt",
                                     root / "ligado.txt", root / "sumido.txt"});
    // The page refuses a file of another format with its reason; the host only reads.
    EXPECT_EQ(names(chosen), (std::vector<std::string>{"notas.md", "justo.txt"}));
    // Skipped entries keep the order of the choice. A link and a path that does not exist share
    // the reason "unreadable".
    EXPECT_EQ(skipped(chosen),
              (std::vector<std::string>{"grande.txt: too-large", "ligado.txt: unreadable",
                                        "sumido.txt: unreadable"}));
}

TEST_F(chosen_files_test, a_choice_past_the_bounds_is_read_up_to_them) {
    // Two files more than the cap, so that each one left over must have its own skipped entry.
    for (std::size_t i = 0; i < max_chosen_files + 2; ++i) {
        put("Muitos/" + std::to_string(100000 + i) + ".txt", "a");
    }
    const auto chosen = read_chosen({root / "Muitos"});
    EXPECT_EQ(chosen.files.size(), max_chosen_files);
    // Stops here on a wrong count, since the next line indexes the first entry.
    ASSERT_EQ(chosen.skipped.size(), 2U);
    EXPECT_EQ(chosen.skipped[0].reason, "too-many");

    // A folder nested deeper than the walk goes is left out, not followed for ever.
    fs::path deep = "Fundo";
    // Runs max_folder_depth + 2 times: with a depth of 3, i goes from 0 to 4 and makes five nested
    // folders, which puts the file below the deepest level walked.
    for (int i = 0; i <= max_folder_depth + 1; ++i) {
        deep /= "d";
    }
    put(deep / "fundo.txt", "a");
    // A shallow file beside the deep branch shows that the rest of the folder is still read.
    put("Fundo/raso.txt", "a");
    EXPECT_EQ(names(read_chosen({root / "Fundo"})), (std::vector<std::string>{"Fundo/raso.txt"}));
}

TEST(song_extensions, are_the_formats_the_page_reads_in_any_case) {
    for (const char* name :
         {"a.xml", "A.XML", "b.cho", "c.chordpro", "d.chopro", "e.crd", "f.pro", "g.TXT"}) {
        EXPECT_TRUE(has_song_extension(name)) << name;
    }
    // Near misses: no dot at all, a song extension that is not the last one, and ".proc", which a
    // match on the beginning ".pro" would wrongly accept.
    for (const char* name : {"a.md", "xml", "a.xml.bak", "a.proc", ".txt~", "a.pdf"}) {
        EXPECT_FALSE(has_song_extension(name)) << name;
    }
}

TEST(uri_lists, give_the_local_paths_only) {
    // Three of the lines give a path. Escapes are decoded as bytes, so %C3%A7 becomes the two
    // UTF-8 bytes of "ç"; the host may be empty or localhost. The comment, the https address, the
    // other host, the cut-off escape %2 and the escaped null byte give nothing. The last line
    // counts without a line end.
    EXPECT_EQ(
        local_paths_of_uri_list("# a comment\r\nfile:///home/ana/Hinos%20novos/a%C3%A7.cho\r\n"
                                "https://example.invalid/x.txt\r\nfile://localhost/tmp/b.txt\r\n"
                                "file://outro/c.txt\r\nfile:///bad%2\r\nfile:///nul%00.txt\r\n"
                                "file:///d.txt"),
        (std::vector<fs::path>{"/home/ana/Hinos novos/aç.cho", "/tmp/b.txt", "/d.txt"}));
    EXPECT_TRUE(local_paths_of_uri_list("").empty());
}

TEST(chosen_replies, carry_the_bytes_in_base64_and_any_name_as_text) {
    EXPECT_EQ(base64(""), "");
    EXPECT_EQ(base64("f"), "Zg==");
    EXPECT_EQ(base64("fo"), "Zm8=");
    EXPECT_EQ(base64("foo"), "Zm9v");
    // The length is passed because the text starts with a null byte, at which a plain literal
    // would end. Its 24 bits split into 0, 15, 63 and 62, which reaches both "/" and "+".
    EXPECT_EQ(base64(std::string{"\x00\xff\xfe", 3}), "AP/+");
    chosen_files chosen;
    // A name in Latin-1: JSON must be UTF-8, so each of the two stray bytes becomes a replacement
    // character of its own.
    chosen.files.push_back({"Cora\xe7\xe3o.txt", "a"});
    chosen.skipped.push_back({"x\"y.txt", "too-large"});
    EXPECT_EQ(chosen_files_reply(chosen),
              "{\"files\":[{\"name\":\"Cora\xef\xbf\xbd\xef\xbf\xbdo.txt\",\"data\":\"YQ==\"}],"
              "\"skipped\":[{\"name\":\"x\\\"y.txt\",\"reason\":\"too-large\"}]}");
}

// Each hymn made here has the same identity, so the titles alone tell the exported files apart.
own_hymn exported_hymn(std::string title) {
    own_hymn hymn;
    hymn.identity = "0b1e9a5c-3f2d-4e6a-9b7c-1d2e3f405162";
    hymn.title = std::move(title);
    hymn.parts = {{part_kind::verse, "v1", "", {"Uma linha"}}};
    return hymn;
}

TEST_F(chosen_files_test, an_export_into_a_folder_never_replaces_a_file) {
    put("Saida/Castelo forte.xml", "de outro programa");
    // The existing file holds the plain name, so the first hymn takes "(2)" and the second "(3)":
    // names given earlier in the same export count as taken too.
    const auto outcome =
        export_into_folder(system_file_operations(), root / "Saida",
                           {exported_hymn("Castelo forte"), exported_hymn("Castelo forte"),
                            exported_hymn("Rio/da vida")},
                           "Orvanel 0.1.0");
    EXPECT_EQ(outcome.written, 3U);
    EXPECT_TRUE(outcome.failed.empty());
    EXPECT_EQ(contents(root / "Saida/Castelo forte.xml"), "de outro programa");
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator{root / "Saida"}) {
        written.push_back(entry.path().filename().string());
    }
    // A directory iterator gives entries in no set order. Sorted by bytes, "Castelo forte (2).xml"
    // precedes "Castelo forte.xml", as a space is lower than a dot.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"Castelo forte (2).xml", "Castelo forte (3).xml",
                                                 "Castelo forte.xml", "Rio da vida.xml"}));
    // What is written is the host's own OpenLyrics, identity and all.
    const auto read = read_openlyrics(contents(root / "Saida/Rio da vida.xml"));
    ASSERT_TRUE(std::holds_alternative<openlyrics_song>(read));
    EXPECT_EQ(std::get<openlyrics_song>(read).hymn.identity,
              "0b1e9a5c-3f2d-4e6a-9b7c-1d2e3f405162");
    // The slash was changed for the file name alone; the title inside the file keeps it.
    EXPECT_EQ(std::get<openlyrics_song>(read).hymn.title, "Rio/da vida");
}

TEST_F(chosen_files_test, an_export_into_a_folder_that_is_not_there_fails_each_hymn) {
    const auto outcome = export_into_folder(system_file_operations(), root / "nao-existe",
                                            {exported_hymn("A")}, "Orvanel 0.1.0");
    EXPECT_EQ(outcome.written, 0U);
    EXPECT_EQ(outcome.failed, (std::vector<std::string>{"A"}));
    // Position 1 is just after the opening brace, so "exported" has to be the first member.
    EXPECT_EQ(exported_reply(outcome).find("\"exported\":0"), 1U);
}

}  // namespace
}  // namespace orvanel

namespace orvanel {
namespace {

// The file the export writes for a hymn of every field, kept beside the page's import test, which
// reads it back (ui/views/importer.test.ts): the two ends of the round trip meet at this file.
TEST(exported_file, is_the_fixture_the_page_reads_back) {
    const fs::path folder = fs::path{ORVANEL_SOURCE_DIR} / "tests/host/fixtures";
    std::ifstream json_in{folder / "exported-hymn.json", std::ios::binary};
    const std::string json{std::istreambuf_iterator<char>{json_in}, {}};
    const auto value = parse_json(json);
    ASSERT_TRUE(value.has_value());
    own_hymn hymn;
    ASSERT_FALSE(read_structure(*value, hymn).has_value());
    // A fixed moment instead of the clock's, so that the text compared below byte for byte cannot
    // vary with the time of the run.
    const auto when = std::chrono::system_clock::time_point{std::chrono::seconds{1'767'225'600}};
    const std::string written = exported_openlyrics(hymn, "Orvanel 0.1.0", when);
    const fs::path fixture = folder / "exported-hymn.xml";
    // Merely being set is enough, even to nothing. The fixture is then rewritten before it is
    // read, so the comparison checks the new file against its own source.
    if (std::getenv("ORVANEL_WRITE_FIXTURES") != nullptr) {
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the file is opened again below.
        std::ofstream{fixture, std::ios::binary} << written;
    }
    std::ifstream xml_in{fixture, std::ios::binary};
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>{xml_in}, {}), written)
        << "the writer changed: ORVANEL_WRITE_FIXTURES=1 writes " << fixture << " anew";
    // And the host reads back what it wrote.
    const auto read = read_openlyrics(written);
    ASSERT_TRUE(std::holds_alternative<openlyrics_song>(read));
    EXPECT_EQ(std::get<openlyrics_song>(read).hymn, hymn);
}

}  // namespace
}  // namespace orvanel
