#include "core/hymn_folder.hpp"

#include <gtest/gtest.h>

#include "core/own_hymn_listing.hpp"
#include "temporary_folder.hpp"

namespace orvanel {
namespace {

namespace fs = std::filesystem;

// A data folder of its own per test, and a way to see what is in it.
class hymn_folder_test : public testing::Test {
  protected:
    testing_support::temporary_folder temporary{"orvanel-folder"};
    const fs::path data = temporary.path();

    hymn_folder prepared() {
        hymn_folder folder{data, system_file_operations(), "Orvanel 0.1.0"};
        std::error_code error;
        folder.prepare(error);
        EXPECT_FALSE(error) << error.message();
        return folder;
    }

    static std::string contents(const fs::path& path) {
        return testing_support::temporary_folder::read(path);
    }
    static void put(const fs::path& path, std::string_view text) {
        testing_support::temporary_folder::write(path, text);
    }
    // Every file under the data folder, relative to it.
    [[nodiscard]] std::vector<std::string> tree() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator{data}) {
            if (!entry.is_directory()) {
                found.push_back(fs::relative(entry.path(), data).string());
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }
};

own_hymn hymn_titled(std::string title) {
    own_hymn hymn;
    hymn.title = std::move(title);
    hymn.parts = {{part_kind::verse, "v1", "", {"Primeira linha", "Segunda linha"}}};
    return hymn;
}

std::string foreign_song(std::string_view title) {
    return R"(<song xmlns="http://openlyrics.info/namespace/2009/song" version="0.9" )"
           R"(createdIn="Another 2.4" modifiedIn="Another 2.4"><properties><titles><title>)" +
           std::string{title} +
           R"(</title></titles><variant>kept only in the original</variant></properties>)"
           R"(<lyrics><verse name="v1"><lines>Linha</lines></verse></lyrics></song>)";
}

// A file of a folder as a read found it, with the handle the folder gives it.
struct listed_file {
    file_handle handle;
    file_reading file;
};

std::vector<listed_file> scan(hymn_folder& folder, folder_place place) {
    std::vector<listed_file> out;
    for (auto& file :
         read_folder(place == folder_place::hymns ? folder.hymns_path() : folder.trash_path())) {
        const auto handle = folder.handle_of(place, file.name);
        out.push_back({handle, std::move(file)});
    }
    return out;
}

const listed_file* named(const std::vector<listed_file>& files, std::string_view name) {
    for (const auto& file : files) {
        if (file.file.name == name) {
            return &file;
        }
    }
    ADD_FAILURE() << "no file named " << name;
    return nullptr;
}

const own_hymn& hymn_of(const listed_file* file) {
    return std::get<own_hymn>(file->file.content);
}

TEST_F(hymn_folder_test, keeps_a_new_hymn_under_its_title_with_an_identity) {
    auto folder = prepared();
    const auto first = folder.create(hymn_titled("Castelo forte"));
    ASSERT_TRUE(first.ok()) << first.problem;
    const auto second = folder.create(hymn_titled("Castelo forte"));
    ASSERT_TRUE(second.ok()) << second.problem;
    EXPECT_EQ(folder.create(hymn_titled(" ")).problem, "title");
    EXPECT_EQ(tree(),
              (std::vector<std::string>{"hymns/Castelo forte (2).xml", "hymns/Castelo forte.xml"}));

    const auto files = scan(folder, folder_place::hymns);
    ASSERT_EQ(files.size(), 2U);
    const auto* kept = named(files, "Castelo forte.xml");
    EXPECT_EQ(kept->handle, first.handle);
    EXPECT_FALSE(kept->file.identity_from_name);
    EXPECT_GT(kept->file.modified_ms, 0);
    const auto& hymn = hymn_of(kept);
    EXPECT_EQ(canonical_identity(hymn.identity), hymn.identity);
    EXPECT_EQ(hymn.parts, hymn_titled("").parts);
    EXPECT_NE(hymn.identity, hymn_of(named(files, "Castelo forte (2).xml")).identity);
    EXPECT_EQ(scan(folder, folder_place::hymns).front().handle, files.front().handle)
        << "a file keeps its handle from scan to scan";
}

TEST_F(hymn_folder_test, saving_keeps_the_name_and_the_identity) {
    auto folder = prepared();
    const auto created = folder.create(hymn_titled("Castelo forte"));
    const auto identity = hymn_of(&scan(folder, folder_place::hymns).at(0)).identity;

    auto edited = hymn_titled("Castelo forte é nosso Deus");
    const auto saved = folder.save(created.handle, edited);
    ASSERT_TRUE(saved.ok()) << saved.problem;
    EXPECT_EQ(tree(), std::vector<std::string>{"hymns/Castelo forte.xml"})
        << "our own file is replaced without a copy, and keeps its name";
    const auto files = scan(folder, folder_place::hymns);
    edited.identity = identity;
    EXPECT_EQ(hymn_of(&files.at(0)), edited);

    auto problem = edited;
    problem.order = {"c"};
    EXPECT_EQ(folder.save(created.handle, problem).problem, "order");
    EXPECT_EQ(hymn_of(&scan(folder, folder_place::hymns).at(0)), edited);
}

TEST_F(hymn_folder_test, keeps_another_programs_original_in_the_trash_before_writing_over_it) {
    auto folder = prepared();
    const auto original = foreign_song("Amazing Grace");
    put(folder.hymns_path() / "grace.xml", original);

    auto files = scan(folder, folder_place::hymns);
    const auto* foreign = named(files, "grace.xml");
    ASSERT_NE(foreign, nullptr);
    EXPECT_TRUE(foreign->file.identity_from_name);
    auto hymn = hymn_of(foreign);
    EXPECT_EQ(hymn.identity, identity_from_file_name("grace.xml"));
    const auto number = store_number(hymn.identity);

    hymn.title = "Graça sublime";
    const auto saved = folder.save(foreign->handle, hymn);
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(tree(), (std::vector<std::string>{"hymns/grace.xml", "trash/grace.xml"}));
    EXPECT_EQ(saved.moved,
              std::vector<file_handle>{folder.handle_of(folder_place::trash, "grace.xml")})
        << "the copy of the original is named, for the pages to be told of it";
    EXPECT_EQ(contents(folder.trash_path() / "grace.xml"), original);

    files = scan(folder, folder_place::hymns);
    EXPECT_FALSE(files.at(0).file.identity_from_name) << "the identity is in the file now";
    EXPECT_EQ(store_number(hymn_of(&files.at(0)).identity), number)
        << "favourites made before the first write still find the hymn";
    const auto read =
        std::get<openlyrics_song>(read_openlyrics(contents(folder.hymns_path() / "grace.xml")));
    EXPECT_EQ(read.created_in, "Another 2.4");
    EXPECT_EQ(read.modified_in, "Orvanel 0.1.0");

    // Ours from now on: the next save makes no second copy.
    hymn.title = "Graça sublime!";
    ASSERT_TRUE(folder.save(files.at(0).handle, hymn).ok());
    EXPECT_EQ(tree(), (std::vector<std::string>{"hymns/grace.xml", "trash/grace.xml"}));
}

TEST_F(hymn_folder_test, files_it_cannot_read_are_reported_and_never_touched) {
    auto folder = prepared();
    const std::vector<std::pair<std::string, std::string>> unreadable{
        {"doctype.xml", "<!DOCTYPE song>" + foreign_song("x")},
        {"huge.xml", foreign_song("x") + std::string(max_openlyrics_bytes, ' ')},
        {"latin1.xml", foreign_song("Cora\xe7\xe3o")},
        {"malformed.xml", foreign_song("x").substr(0, 100)},
        {"other.xml", "<html><body>not a song</body></html>"},
        // Past what the editor or an import could keep: read, listed as such, never touched.
        {"title.xml", foreign_song(std::string(201, 't'))},
        {"line.xml",
         foreign_song("x").replace(foreign_song("x").find("Linha"), 5, std::string(900'000, 'l'))},
    };
    for (const auto& [name, bytes] : unreadable) {
        put(folder.hymns_path() / name, bytes);
    }
    fs::create_symlink(folder.hymns_path() / "other.xml", folder.hymns_path() / "link.xml");
    // Not hymns at all: not listed.
    put(folder.hymns_path() / ".hidden.xml", foreign_song("hidden"));
    put(folder.hymns_path() / "notes.txt", "notes");
    put(folder.hymns_path() / temporary_file_name(7), foreign_song("half"));

    const auto files = scan(folder, folder_place::hymns);
    std::vector<std::pair<std::string, std::string>> reasons;
    for (const auto& [handle, file] : files) {
        const auto* reason = std::get_if<unreadable_reason>(&file.content);
        reasons.emplace_back(file.name,
                             reason == nullptr ? "read" : std::string{reason_code(*reason)});
    }
    EXPECT_EQ(reasons, (std::vector<std::pair<std::string, std::string>>{
                           {"doctype.xml", "doctype"},
                           {"huge.xml", "too-large"},
                           {"latin1.xml", "not-utf8"},
                           {"line.xml", "over-limits"},
                           {"link.xml", "unreadable"},
                           {"malformed.xml", "malformed"},
                           {"other.xml", "not-openlyrics"},
                           {"title.xml", "over-limits"},
                       }));

    for (const auto& [handle, file] : files) {
        EXPECT_EQ(folder.save(handle, hymn_titled("x")).problem, "unreadable") << file.name;
        EXPECT_EQ(folder.move_to_trash(handle).problem, "unreadable") << file.name;
        EXPECT_EQ(folder.keep_only(handle, {}).problem, "unreadable") << file.name;
        EXPECT_FALSE(folder.hymn_at(handle).has_value()) << file.name;
    }
    for (const auto& [name, bytes] : unreadable) {
        EXPECT_EQ(contents(folder.hymns_path() / name), bytes) << name;
    }
    EXPECT_TRUE(fs::is_empty(folder.trash_path()));
}

TEST_F(hymn_folder_test, a_name_that_is_no_utf8_keeps_its_bytes_through_a_save_the_trash_and_back) {
    auto folder = prepared();
    // As a Latin-1 ZIP or USB stick leaves it: "Coração.xml" in ISO-8859-1.
    const std::string latin1 = "Cora\xe7\xe3o.xml";
    put(folder.hymns_path() / latin1, foreign_song("Coração"));
    put(folder.trash_path() / latin1, "an older deleted hymn of that name");

    const auto files = scan(folder, folder_place::hymns);
    ASSERT_EQ(files.size(), 1U);
    EXPECT_EQ(files[0].file.name, latin1);
    auto hymn = hymn_of(&files[0]);
    EXPECT_EQ(hymn.identity, identity_from_file_name(latin1));
    EXPECT_EQ(folder.hymn_at(files[0].handle), hymn);

    hymn.title = "Coração, revisto";
    const auto saved = folder.save(files[0].handle, hymn);
    ASSERT_TRUE(saved.ok()) << saved.problem;
    const auto trashed = folder.move_to_trash(files[0].handle);
    ASSERT_TRUE(trashed.ok()) << trashed.problem;
    const auto restored = folder.restore(trashed.handle);
    ASSERT_TRUE(restored.ok()) << restored.problem;
    EXPECT_EQ(tree(), (std::vector<std::string>{"hymns/Cora\xe7\xe3o (3).xml",
                                                "trash/Cora\xe7\xe3o (2).xml", "trash/" + latin1}))
        << "the original kept before the first save, and the names free in the trash, keep its "
           "bytes too";
    EXPECT_EQ(folder.hymn_at(restored.handle)->title, "Coração, revisto");
}

TEST_F(hymn_folder_test, deleting_moves_to_the_trash_without_overwriting_and_restores) {
    auto folder = prepared();
    const auto created = folder.create(hymn_titled("Castelo forte"));
    put(folder.trash_path() / "Castelo forte.xml", "an older deleted hymn");

    const auto trashed = folder.move_to_trash(created.handle);
    ASSERT_TRUE(trashed.ok()) << trashed.problem;
    EXPECT_EQ(tree(),
              (std::vector<std::string>{"trash/Castelo forte (2).xml", "trash/Castelo forte.xml"}));
    EXPECT_EQ(contents(folder.trash_path() / "Castelo forte.xml"), "an older deleted hymn");
    EXPECT_EQ(folder.move_to_trash(created.handle).problem, "unknown-file")
        << "the handle names a file that is gone";

    const auto in_trash = scan(folder, folder_place::trash);
    ASSERT_EQ(in_trash.size(), 2U);
    EXPECT_EQ(named(in_trash, "Castelo forte (2).xml")->handle, trashed.handle);
    EXPECT_EQ(folder.save(trashed.handle, hymn_titled("x")).problem, "unknown-file")
        << "a hymn in the trash is not written";

    // Meanwhile a new hymn took the name.
    folder.create(hymn_titled("Castelo forte"));
    const auto restored = folder.restore(trashed.handle);
    ASSERT_TRUE(restored.ok()) << restored.problem;
    EXPECT_EQ(tree(),
              (std::vector<std::string>{"hymns/Castelo forte (2).xml", "hymns/Castelo forte.xml",
                                        "trash/Castelo forte.xml"}));
    EXPECT_EQ(folder.restore(created.handle).problem, "unknown-file");
    EXPECT_EQ(folder.restore(999).problem, "unknown-file");
}

TEST_F(hymn_folder_test, keeping_one_copy_moves_the_others_to_the_trash) {
    auto folder = prepared();
    const auto created = folder.create(hymn_titled("Castelo forte"));
    // A sync tool's conflict copy, and a third copy by hand.
    fs::copy_file(folder.hymns_path() / "Castelo forte.xml",
                  folder.hymns_path() / "Castelo forte.sync-conflict-20261216-101010.xml");
    fs::copy_file(folder.hymns_path() / "Castelo forte.xml",
                  folder.hymns_path() / "Copy of Castelo forte.xml");
    folder.create(hymn_titled("Outro"));

    auto files = scan(folder, folder_place::hymns);
    ASSERT_EQ(files.size(), 4U);
    const auto* conflict = named(files, "Castelo forte.sync-conflict-20261216-101010.xml");
    const auto* copy = named(files, "Copy of Castelo forte.xml");
    const auto* original = named(files, "Castelo forte.xml");
    EXPECT_EQ(hymn_of(conflict).identity, hymn_of(original).identity);

    const auto kept = folder.keep_only(conflict->handle, {original->handle, copy->handle});
    ASSERT_TRUE(kept.ok()) << kept.problem;
    EXPECT_EQ(kept.moved.size(), 2U);
    EXPECT_EQ(tree(),
              (std::vector<std::string>{"hymns/Castelo forte.sync-conflict-20261216-101010.xml",
                                        "hymns/Outro.xml", "trash/Castelo forte.xml",
                                        "trash/Copy of Castelo forte.xml"}));
    EXPECT_EQ(folder.keep_only(created.handle, {}).problem, "unknown-file");
}

TEST_F(hymn_folder_test, start_up_makes_the_folders_and_sweeps_our_temporaries) {
    fs::create_directories(data / "hymns");
    put(data / "hymns" / temporary_file_name(1), "half");
    put(data / "hymns" / ".other.tmp", "not ours");
    hymn_folder folder{data, system_file_operations(), "Orvanel 0.1.0"};
    std::error_code error;
    EXPECT_EQ(folder.prepare(error), std::vector<std::string>{temporary_file_name(1)});
    EXPECT_FALSE(error);
    EXPECT_TRUE(fs::is_directory(data / "trash"));
    EXPECT_EQ(tree(), std::vector<std::string>{"hymns/.other.tmp"});
}

TEST_F(hymn_folder_test, a_failed_write_reports_the_system_error_and_leaves_the_old_file) {
    // Every write fails at its flush, with the error of the case.
    class failing_sync final : public file_operations {
      public:
        std::error_code failure;
        std::error_code create(const fs::path& p, handle& f) override {
            return real().create(p, f);
        }
        std::error_code write(handle f, std::string_view b) override { return real().write(f, b); }
        std::error_code sync(handle) override { return failure; }
        std::error_code close(handle f) override { return real().close(f); }
        std::error_code rename(const fs::path& a, const fs::path& b, bool r) override {
            return real().rename(a, b, r);
        }
        std::error_code sync_directory(const fs::path& d) override {
            return real().sync_directory(d);
        }
        std::error_code remove(const fs::path& p) override { return real().remove(p); }

      private:
        static file_operations& real() { return system_file_operations(); }
    } files;

    auto good = prepared();
    good.create(hymn_titled("Castelo forte"));
    const auto before = contents(good.hymns_path() / "Castelo forte.xml");

    hymn_folder folder{data, files, "Orvanel 0.1.0"};
    const auto handle = scan(folder, folder_place::hymns).at(0).handle;
    // A full disk, or a full quota, is what the user can mend, and is told as such.
    const std::vector<std::pair<std::error_code, std::string>> cases{
        {std::make_error_code(std::errc::no_space_on_device), "disk-full"},
        {std::error_code{EDQUOT, std::generic_category()}, "disk-full"},
        {std::make_error_code(std::errc::io_error), "io"},
    };
    for (const auto& [error, problem] : cases) {
        files.failure = error;
        const auto saved = folder.save(handle, hymn_titled("Outro título"));
        EXPECT_EQ(saved.problem, problem) << error.message();
        EXPECT_EQ(saved.error, error);
        EXPECT_EQ(folder.create(hymn_titled("Novo")).problem, problem) << error.message();
        EXPECT_EQ(folder_refusal(saved).code(),
                  problem == "io" ? refusal_code::io : refusal_code::disk_full);
        EXPECT_EQ(contents(good.hymns_path() / "Castelo forte.xml"), before);
        EXPECT_EQ(tree(), std::vector<std::string>{"hymns/Castelo forte.xml"});
    }
}

}  // namespace
}  // namespace orvanel
