// The installed Bibles on disk: an import that lands whole or not at all, the conflicts, the
// trash, and what the listing says of files it cannot open.

#include "core/bible_library.hpp"

#include <atomic>

#include <sqlite3.h>

#include "bible_test_support.hpp"

namespace orvanel {
namespace {

using namespace testing_bible;

class bible_library_test : public temporary_folder {
  protected:
    // Each test starts from a library whose prepare has already run. The check is an EXPECT
    // because GoogleTest's ASSERT macros return without a value, which does not compile in a
    // function that returns one.
    bible_library prepared() {
        bible_library library{data};
        std::error_code error;
        library.prepare(error);
        EXPECT_FALSE(error) << error.message();
        return library;
    }

    static bible_import_outcome import(const bible_library& library, const fs::path& source,
                                       conflict_choice choice = conflict_choice::ask) {
        bible_import_request request;
        request.source = source;
        request.choice = choice;
        return library.import(request);
    }

    // Dot files are listed too, as the sweep test shows with .other-dot-file, so comparing this
    // list with the expected names also catches a temporary file left behind by an import.
    [[nodiscard]] std::vector<std::string> bibles() const { return tree(data / "bibles"); }
};

// What SQLite says of a database, for the checks of the schema.
std::string query_one(const fs::path& path, const char* sql) {
    // This connection is separate from the library's and read-only, so it sees what reached the
    // disk and cannot create a missing file. A failed open or query, a result without rows and an
    // SQL NULL come back as an empty string, which fails the comparisons made below.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement, 0);
        out = text == nullptr ? "" : reinterpret_cast<const char*>(text);
    }
    // SQLite will not close a connection that still has an open statement, so the order matters.
    // Both calls accept a null pointer, so a failed prepare needs no branch of its own.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return out;
}

TEST_F(bible_library_test, an_import_lands_whole_under_a_name_of_ours_and_lists) {
    const auto library = prepared();
    const auto out = import(library, fixture("zefania-pt.xml"));
    ASSERT_EQ(out.problem, bible_problem::none) << out.detail;
    EXPECT_EQ(out.bible.file_name, "BEN.sqlite");
    EXPECT_EQ(bibles(), std::vector<std::string>{"BEN.sqlite"});

    const auto listing = library.list();
    ASSERT_EQ(listing.bibles.size(), 1U);
    EXPECT_TRUE(listing.unreadable.empty());
    const auto& bible = listing.bibles[0];
    EXPECT_EQ(bible.file_name, "BEN.sqlite");
    EXPECT_EQ(bible.info.name, "Bíblia de Ensaio");
    EXPECT_EQ(bible.info.abbreviation, "BEN");
    EXPECT_EQ(bible.info.language, "por");
    EXPECT_EQ(bible.info.format, bible_format::zefania);
    EXPECT_EQ(bible.verses, 11U);
    ASSERT_EQ(bible.books.size(), 5U);
    EXPECT_EQ(bible.books[4].id, "LE") << "a book past the known ones comes last";

    // The database is ours, with the index kept by the database itself.
    const auto path = data / "bibles/BEN.sqlite";
    // These two header values are how a listing sorts files: another application id makes a file
    // no Bible database, and a user_version of 2 makes it a newer one, as the test of unreadable
    // files shows.
    EXPECT_EQ(query_one(path, "PRAGMA application_id"), std::to_string(bible_application_id));
    EXPECT_EQ(query_one(path, "PRAGMA user_version"), "1");
    // With remove_diacritics 2 FTS5 drops accents as it indexes, which is why the next query finds
    // "graça" when asked for graca. Its two rows are John 3:17 and Eph 2:8.
    EXPECT_NE(query_one(path, "SELECT sql FROM sqlite_schema WHERE name = 'verses_fts'")
                  .find("unicode61 remove_diacritics 2"),
              std::string::npos);
    EXPECT_EQ(query_one(path, "SELECT count(*) FROM verses_fts WHERE verses_fts MATCH 'graca'"),
              "2");
    EXPECT_EQ(query_one(path, "SELECT source_file FROM bible"), "zefania-pt.xml");
}

TEST_F(bible_library_test, names_from_the_file_never_leave_bibles) {
    const auto library = prepared();
    const auto source = data / "nome.xml";
    // This root gives no abbreviation, so the file is named after n. The slashes become spaces
    // between words and the dots go: ../../.config/autostart/x ends as "config autostart x", with
    // nothing left that could lead to another folder.
    put(source,
        "<bible n='../../.config/autostart/x'><b n='Genesis'><c n='1'><v n='1'>Texto</v></c></b>"
        "</bible>");
    const auto out = import(library, source);
    ASSERT_EQ(out.problem, bible_problem::none);
    EXPECT_EQ(out.bible.file_name, "config autostart x.sqlite");
    EXPECT_EQ(bibles(), std::vector<std::string>{"config autostart x.sqlite"});
}

TEST_F(bible_library_test, refused_files_leave_nothing_written) {
    const auto library = prepared();
    struct refused_case {
        const char* name;
        std::string bytes;
        bible_problem problem;
    };
    // cut.xml keeps the first 2000 bytes of a good file, enough for the reader to know it as a
    // Bible, so it fails as malformed XML and not as an unknown kind of file.
    const refused_case cases[] = {
        {"not-xml.xml", "Isto não é XML", bible_problem::not_a_bible},
        {"song.xml", "<song><title>Um hino</title></song>", bible_problem::not_a_bible},
        {"cut.xml", contents(fixture("zefania-pt.xml")).substr(0, 2000),
         bible_problem::malformed_xml},
        {"empty-bible.xml", "<XMLBIBLE biblename='Vazia'></XMLBIBLE>", bible_problem::no_verses},
    };
    for (const auto& c : cases) {
        const auto source = data / c.name;
        put(source, c.bytes);
        const auto out = import(library, source);
        EXPECT_EQ(out.problem, c.problem) << c.name << ": " << problem_code(out.problem);
        EXPECT_TRUE(bibles().empty()) << c.name;
        fs::remove(source);
    }
    EXPECT_EQ(import(library, data / "missing.xml").problem, bible_problem::unreadable);
    EXPECT_EQ(import(library, data).problem, bible_problem::unreadable) << "a folder";
    // Over 64 MiB: refused by its size, unread (a sparse file holds no data to read).
    const auto large = data / "large.xml";
    put(large, "<bible>");
    fs::resize_file(large, max_bible_file_bytes + 1);
    EXPECT_EQ(import(library, large).problem, bible_problem::too_large);
    EXPECT_TRUE(bibles().empty());
    EXPECT_TRUE(tree(data / "trash").empty());
}

TEST_F(bible_library_test, cancel_and_a_full_disk_leave_nothing) {
    const auto library = prepared();
    const auto source = data / "gerada.xml";
    put(source, generated_osis(200, 50));

    std::atomic<bool> cancel{false};
    bible_import_request request;
    request.source = source;
    request.cancel = &cancel;
    // The flag is raised from inside the import, once more than half the source is read, so
    // cancelling has to undo work already begun. The request only points at cancel, which must
    // outlive the import.
    request.progress = [&](std::uint64_t read, std::uint64_t total) {
        if (read > total / 2) {
            cancel = true;
        }
    };
    EXPECT_EQ(library.import(request).problem, bible_problem::cancelled);
    EXPECT_TRUE(bibles().empty());

    bible_import_request full;
    full.source = source;
    // A limit of 64 KiB on the database plays the full disk: the 10000 verses of the source
    // outgrow it while they are being written.
    full.max_database_bytes = 64 * 1024;
    const auto out = library.import(full);
    EXPECT_EQ(out.problem, bible_problem::disk_full) << out.detail;
    EXPECT_TRUE(bibles().empty());
}

TEST_F(bible_library_test, a_bible_already_there_asks_then_replaces_or_keeps_both) {
    const auto library = prepared();
    ASSERT_EQ(import(library, fixture("zefania-pt.xml")).problem, bible_problem::none);

    const auto asked = import(library, fixture("zefania-pt.xml"));
    EXPECT_EQ(asked.problem, bible_problem::conflict);
    ASSERT_EQ(asked.conflicts.size(), 1U);
    EXPECT_EQ(asked.conflicts[0].file_name, "BEN.sqlite");
    EXPECT_EQ(bibles(), std::vector<std::string>{"BEN.sqlite"}) << "nothing written on asking";

    const auto both = import(library, fixture("zefania-pt.xml"), conflict_choice::keep_both);
    ASSERT_EQ(both.problem, bible_problem::none);
    EXPECT_EQ(both.bible.file_name, "BEN (2).sqlite");
    // The names are compared in byte order, where the space in "BEN (2).sqlite" comes before the
    // dot in "BEN.sqlite".
    EXPECT_EQ(bibles(), (std::vector<std::string>{"BEN (2).sqlite", "BEN.sqlite"}));

    // Another Bible is no conflict of this one.
    ASSERT_EQ(import(library, fixture("osis-milestones.xml")).problem, bible_problem::none);

    const auto old_bytes = contents(data / "bibles/BEN.sqlite");
    const auto replaced = import(library, fixture("zefania-pt.xml"), conflict_choice::replace);
    ASSERT_EQ(replaced.problem, bible_problem::none);
    // Both earlier copies go to the trash, yet the new file becomes "BEN (3).sqlite": its name is
    // chosen while the old ones still count as taken.
    EXPECT_EQ(replaced.bible.file_name, "BEN (3).sqlite");
    EXPECT_EQ(replaced.trashed, (std::vector<std::string>{"BEN (2).sqlite", "BEN.sqlite"}));
    EXPECT_EQ(bibles(), (std::vector<std::string>{"BEN (3).sqlite", "TST.sqlite"}));
    EXPECT_EQ(contents(data / "trash/BEN.sqlite"), old_bytes) << "moved, never deleted";
}

TEST_F(bible_library_test, remove_moves_to_the_trash_and_names_only_bibles) {
    const auto library = prepared();
    // The name is already taken in the trash, so the removal further down must land there as "BEN
    // (2).sqlite" and leave this file alone.
    put(data / "trash/BEN.sqlite", "a hymn's trash may hold a file of that name");
    ASSERT_EQ(import(library, fixture("zefania-pt.xml")).problem, bible_problem::none);
    put(data / "bibles/.hidden.sqlite", "x");
    put(data / "bibles/notes.txt", "x");
    // The first three names point at files that exist, so they are refused for what they are, not
    // for being absent: a path out of the folder, a dot file and another extension. The last adds
    // a slash to the name of an installed Bible, which must survive the loop for the removal after
    // it.
    for (const auto* name : {"../trash/BEN.sqlite", ".hidden.sqlite", "notes.txt", "none.sqlite",
                             "", ".sqlite", "BEN.sqlite/"}) {
        EXPECT_EQ(library.remove(name).problem, bible_problem::unknown_bible) << name;
        bible_file_problem problem = bible_file_problem::none;
        EXPECT_EQ(library.open(name, problem), nullptr) << name;
    }
    const auto removed = library.remove("BEN.sqlite");
    ASSERT_EQ(removed.problem, bible_problem::none);
    EXPECT_EQ(removed.trashed, "BEN (2).sqlite");
    EXPECT_EQ(tree(data / "trash"), (std::vector<std::string>{"BEN (2).sqlite", "BEN.sqlite"}));
    EXPECT_TRUE(library.list().bibles.empty());
}

TEST_F(bible_library_test, files_it_cannot_open_are_named_with_the_reason_and_left_alone) {
    const auto library = prepared();
    ASSERT_EQ(import(library, fixture("osis-milestones.xml")).problem, bible_problem::none);
    put(data / "bibles/random.sqlite", std::string(8192, 'x'));
    // SQLite accepts a zero-length file as an empty database, so opening without an error does not
    // prove that a file is a Bible.
    put(data / "bibles/empty.sqlite", "");
    {
        sqlite3* db = nullptr;
        sqlite3_open((data / "bibles/other.sqlite").c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE t (x); PRAGMA application_id = 7;", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
    }
    // The copy has our application id and tables; only its user_version is raised to 2, one past
    // the 1 that an import writes.
    fs::copy_file(data / "bibles/TST.sqlite", data / "bibles/newer.sqlite");
    {
        sqlite3* db = nullptr;
        sqlite3_open((data / "bibles/newer.sqlite").c_str(), &db);
        sqlite3_exec(db, "PRAGMA user_version = 2;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // Damaged: the header of our database kept, the pages after it overwritten.
    auto damaged = contents(data / "bibles/TST.sqlite");
    // The application id and user_version lie in the first 100 bytes, so the file still passes for
    // ours and the damage shows only when later pages are read.
    std::fill(damaged.begin() + 4096, damaged.end(), '\x5a');
    put(data / "bibles/damaged.sqlite", damaged);
    // The target is a good Bible, but the link is still reported as unreadable: links are not
    // followed.
    fs::create_symlink(data / "bibles/TST.sqlite", data / "bibles/link.sqlite");

    // Opening a database can leave journal files beside it, so the names are noted first and
    // compared after the listing.
    const auto before = tree(data / "bibles");
    const auto listing = library.list();
    ASSERT_EQ(listing.bibles.size(), 1U);
    EXPECT_EQ(listing.bibles[0].file_name, "TST.sqlite");
    std::map<std::string, std::string> reasons;
    for (const auto& file : listing.unreadable) {
        reasons[file.file_name] = file_problem_code(file.problem);
    }
    EXPECT_EQ(reasons, (std::map<std::string, std::string>{
                           {"damaged.sqlite", "damaged"},
                           {"empty.sqlite", "not-a-bible-database"},
                           {"link.sqlite", "unreadable"},
                           {"newer.sqlite", "newer-version"},
                           {"other.sqlite", "not-a-bible-database"},
                           {"random.sqlite", "not-a-bible-database"},
                       }));
    EXPECT_EQ(tree(data / "bibles"), before);
    EXPECT_EQ(contents(data / "bibles/empty.sqlite"), "") << "left as it was";
}

TEST_F(bible_library_test, the_start_sweeps_what_a_killed_import_left) {
    // There is no prepare here: the folder is empty, and the sweep must cope with a bibles folder
    // that does not exist.
    const bible_library before_any{data};
    EXPECT_TRUE(before_any.sweep_leftovers().empty());
    EXPECT_TRUE(tree(data).empty()) << "the sweep makes no folder";

    fs::create_directories(data / "bibles");
    put(data / "bibles/.orvanel-00000000000000ff.tmp", "a database cut short");
    EXPECT_EQ(before_any.sweep_leftovers(),
              std::vector<std::string>{".orvanel-00000000000000ff.tmp"});
    EXPECT_TRUE(bibles().empty());
    // prepare sweeps too, so this file goes without a direct call. The other dot file lacks the
    // .orvanel- prefix and stays, and the listing passes over it, neither as a Bible nor as
    // unreadable.
    put(data / "bibles/.orvanel-0123456789abcdef.tmp", "half a database");
    put(data / "bibles/.other-dot-file", "not ours");
    const auto library = prepared();
    EXPECT_EQ(bibles(), std::vector<std::string>{".other-dot-file"});
    EXPECT_TRUE(library.list().bibles.empty());
    EXPECT_TRUE(library.list().unreadable.empty());
}

}  // namespace
}  // namespace orvanel
