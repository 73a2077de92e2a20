/*
 * Checks that an index over two folders of hymn files, one live and one trash, tells the pages
 * just what changed in them. The tests write real files into a temporary folder, hand readings of
 * them to the index through take_all for a whole folder or take for one file, and gather the
 * outcome in an own_hymn_changes. The index is then advanced and the event text parsed back, so
 * most assertions look at the JSON a page would receive. A change on disk counts only once a
 * reading of it is handed over, which is why writing comes before reading throughout.
 */
#include "core/own_hymn_index.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "core/json_reader.hpp"
#include "core/utf8.hpp"
#include "temporary_folder.hpp"

namespace orvanel {
namespace {

namespace fs = std::filesystem;

// The arguments go into the XML unescaped, so a caller must not pass characters such as & or < in
// them.
std::string song(std::string_view title, std::string_view identity = "",
                 std::string_view line = "Linha") {
    // Without an identity the whole comments element is left out rather than written empty, so the
    // file reads as one that never had an identity.
    std::string comment =
        identity.empty()
            ? ""
            : "<comments><comment>orvanel-id: " + std::string{identity} + "</comment></comments>";
    return R"(<song xmlns="http://openlyrics.info/namespace/2009/song" version="0.9" createdIn="Another 2.4" )"
           R"(modifiedIn="Another 2.4"><properties><titles><title>)" +
           std::string{title} + "</title></titles>" + comment +
           R"(</properties><lyrics><verse name="v1"><lines>)" + std::string{line} +
           R"(</lines></verse></lyrics></song>)";
}

// Files written with this same identity are what the index takes for copies of one another.
constexpr std::string_view one_identity = "0b1e9a5c-3f2d-4c8e-9a1b-2c3d4e5f6a7b";

// The index over a data folder of the test's own, fed by reads of its files as the service feeds
// it, and what each step told the pages.
class own_hymn_index_test : public testing::Test {
  protected:
    // Members are built in this order and destroyed in reverse: folder needs the path of
    // temporary, and index needs folder, so the directory outlives both.
    testing_support::temporary_folder temporary{"orvanel-index"};
    hymn_folder folder{temporary.path(), system_file_operations(), "Orvanel 0.1.0"};
    // Counts only the reads the index asks for itself. The reads made by notice and read_all go
    // straight to the files and are not counted, so a test can tell the two apart.
    int rereads = 0;
    own_hymn_index index{folder, [this](folder_place place, const std::string& name) {
                             ++rereads;
                             return read(place, name);
                         }};

    void SetUp() override {
        std::error_code error;
        folder.prepare(error);
        // A fatal failure here keeps the test body from running against folders that were not
        // prepared.
        ASSERT_FALSE(error);
    }

    [[nodiscard]] const fs::path& path_of(folder_place place) const {
        return place == folder_place::hymns ? folder.hymns_path() : folder.trash_path();
    }
    // A file that is not there still gives a reading, and handing that reading to the index is how
    // a removal is told.
    [[nodiscard]] indexed_reading read(folder_place place, const std::string& name) const {
        return for_index(read_folder_file(path_of(place), name), place);
    }
    // Writes to the disk only, replacing a file of the same name; the index learns of it at the
    // next notice or read_all.
    void put(const std::string& name, std::string_view text,
             folder_place place = folder_place::hymns) const {
        testing_support::temporary_folder::write(path_of(place) / name, text);
    }

    /// Reads the whole of both folders, as at start or after lost notifications: the event.
    json_value read_all() {
        // One change set spans both folders, so reading everything makes a single event and at
        // most one step of the version.
        own_hymn_changes changes;
        for (const auto place : {folder_place::hymns, folder_place::trash}) {
            std::vector<indexed_reading> readings;
            for (auto& file : read_folder(path_of(place))) {
                readings.push_back(for_index(std::move(file), place));
            }
            // take_all is given the complete folder: a name the index knew and the batch lacks is
            // told as removed, so a partial list must not be passed here.
            index.take_all(place, std::move(readings), changes);
        }
        return told(changes);
    }
    /// Reads the file `name` again, as a notification has it: the event.
    json_value notice(const std::string& name, folder_place place = folder_place::hymns) {
        own_hymn_changes changes;
        index.take(place, read(place, name), changes);
        return told(changes);
    }
    // Closes a change set as the service would. The index is advanced even when nothing changed,
    // which lets a test check that the version then stays, and a null value stands for no event.
    json_value told(const own_hymn_changes& changes) {
        const auto version = index.advance(changes);
        if (changes.empty()) {
            return json_value{};
        }
        const std::string text = changes.event(version);
        // EXPECT and not ASSERT, since the ASSERT macros return without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(is_utf8(text));
        auto value = parse_json(text);
        EXPECT_TRUE(value.has_value()) << text;
        return value.value_or(json_value{});
    }

    static const json_value::array& list(const json_value& event, std::string_view key) {
        // Gives the function something to refer to when the key is missing or holds no array.
        // Otherwise the result points into the event, which must outlive it.
        static const json_value::array none;
        const auto* member = event.member(key);
        const auto* items =
            member != nullptr ? std::get_if<json_value::array>(&member->data) : nullptr;
        return items != nullptr ? *items : none;
    }
    /// The entries an event lists under `key`, as "file" or "file*" for a copy.
    static std::vector<std::string> files(const json_value& event, std::string_view key = "hymns") {
        std::vector<std::string> out;
        for (const auto& entry : list(event, key)) {
            // A missing "duplicate" member counts the same as one that is false.
            const auto* duplicate = entry.member("duplicate");
            out.push_back(*entry.member("file")->as_string() +
                          (duplicate != nullptr && std::get<bool>(duplicate->data) ? "*" : ""));
        }
        return out;
    }
    static std::vector<file_handle> removed(const json_value& event) {
        std::vector<file_handle> out;
        for (const auto& handle : list(event, "removed")) {
            out.push_back(static_cast<file_handle>(*handle.as_number()));
        }
        return out;
    }
    // The tests also ask for the handle of a file after deleting it, and rely on getting the same
    // one the index told.
    file_handle handle(const std::string& name, folder_place place = folder_place::hymns) {
        return folder.handle_of(place, name);
    }
};

// The steps build on each other: each expects the files and the version that the step before it
// left behind.
TEST_F(own_hymn_index_test, a_change_to_one_file_tells_only_that_file) {
    put("a.xml", song("Alfa"));
    put("b.xml", song("Beta"));
    put("c.xml", song("Gama"));
    put("velho.xml", song("Velho"), folder_place::trash);
    read_all();
    // Two folders were read but the version rose once. The three ids are the live hymns alone,
    // without the one in the trash.
    EXPECT_EQ(index.version(), 1U);
    EXPECT_EQ(index.ids().size(), 3U);

    put("b.xml", song("Beta, revisto"));
    const auto changed = notice("b.xml");
    EXPECT_EQ(files(changed), std::vector<std::string>{"b.xml"});
    EXPECT_EQ(*list(changed, "hymns").at(0).member("hymn")->member("title")->as_string(),
              "Beta, revisto");
    EXPECT_EQ(*changed.member("version")->as_number(), 2);

    EXPECT_TRUE(notice("b.xml").is_null()) << "a file read again as it was tells nothing";
    EXPECT_EQ(index.version(), 2U) << "and the version stays";

    put("d.xml", song("Delta"));
    EXPECT_EQ(files(notice("d.xml")), std::vector<std::string>{"d.xml"});
    fs::remove(folder.hymns_path() / "a.xml");
    const auto gone = notice("a.xml");
    EXPECT_EQ(removed(gone), std::vector<file_handle>{handle("a.xml")});
    EXPECT_TRUE(list(gone, "hymns").empty());
    EXPECT_TRUE(notice("nunca.xml").is_null()) << "a file that never was is nothing to tell";

    // A move is seen as two readings, one that finds the old name gone and one that finds the new
    // file. Both go into the same change set, so the pages get one event and never see the hymn
    // missing from both lists.
    fs::rename(folder.hymns_path() / "c.xml", folder.trash_path() / "c.xml");
    own_hymn_changes moved;
    index.take(folder_place::hymns, read(folder_place::hymns, "c.xml"), moved);
    index.take(folder_place::trash, read(folder_place::trash, "c.xml"), moved);
    const auto event = told(moved);
    EXPECT_EQ(removed(event), std::vector<file_handle>{handle("c.xml")});
    EXPECT_EQ(files(event, "trash"), std::vector<std::string>{"c.xml"});
    // An entry of the trash carries its title directly, while an entry under "hymns" holds it
    // inside its "hymn" member.
    EXPECT_EQ(*list(event, "trash").at(0).member("title")->as_string(), "Gama");
    // Of a, b and c, a was deleted and c moved away, and d was added, which leaves b and d. The
    // trash holds velho and c.
    EXPECT_EQ(index.files(folder_place::hymns).size(), 2U);
    EXPECT_EQ(index.files(folder_place::trash).size(), 2U);
}

TEST_F(own_hymn_index_test, a_copy_that_comes_or_goes_marks_the_others_again) {
    put("Castelo.xml", song("Castelo forte", one_identity));
    put("Outro.xml", song("Outro"));
    read_all();
    EXPECT_EQ(rereads, 0);

    // A sync tool's conflict copy: both are copies now, and the original is told again with its
    // words, though its file did not change.
    put("Castelo.sync-conflict.xml", song("Castelo forte", one_identity));
    const auto copied = notice("Castelo.sync-conflict.xml");
    EXPECT_EQ(files(copied),
              (std::vector<std::string>{"Castelo.xml*", "Castelo.sync-conflict.xml*"}));
    // The one reread is of Castelo.xml; the conflict copy brought its words with the reading that
    // notice handed over.
    EXPECT_EQ(rereads, 1);
    for (const auto& entry : list(copied, "hymns")) {
        EXPECT_EQ(*entry.member("hymn")->member("title")->as_string(), "Castelo forte");
    }
    // A hymn is not listed among its own copies.
    EXPECT_EQ(index.copies_of(handle("Castelo.xml")),
              std::vector<file_handle>{handle("Castelo.sync-conflict.xml")});

    fs::remove(folder.hymns_path() / "Castelo.sync-conflict.xml");
    const auto gone = notice("Castelo.sync-conflict.xml");
    EXPECT_EQ(removed(gone), std::vector<file_handle>{handle("Castelo.sync-conflict.xml")});
    EXPECT_EQ(files(gone), std::vector<std::string>{"Castelo.xml"}) << "no longer a copy";
    EXPECT_TRUE(index.copies_of(handle("Castelo.xml")).empty());

    // Three copies found in one read of the whole folder are marked from the whole batch: none is
    // read again for it.
    put("Castelo (2).xml", song("Castelo forte", one_identity));
    put("Castelo (3).xml", song("Castelo forte", one_identity));
    // Set back because the steps above already made the index read a file again.
    rereads = 0;
    const auto all = read_all();
    // By name, "Castelo (2).xml" would come before "Castelo.xml", since a space sorts before a
    // dot. Outro.xml was read too but did not change, so it is not listed.
    EXPECT_EQ(files(all),
              (std::vector<std::string>{"Castelo.xml*", "Castelo (2).xml*", "Castelo (3).xml*"}))
        << "in the order of their handles";
    EXPECT_EQ(rereads, 0);
}

TEST_F(own_hymn_index_test, the_first_reading_tells_nothing_yet_marks_the_copies_for_later_news) {
    // Enough files for the folder to be read on several threads.
    for (int i = 0; i < 300; ++i) {
        const std::string n = std::to_string(i);
        put(std::string{"h"}.append(n).append(".xml"), song(std::string{"Hino "}.append(n)));
    }
    put("Castelo.xml", song("Castelo forte", one_identity));
    put("Castelo (2).xml", song("Castelo forte", one_identity));
    put("velho.xml", song("Velho"), folder_place::trash);
    // As at start: no words, since every page's whole list comes later and from the files.
    auto untold = own_hymn_changes::untold();
    // The last argument, false, leaves the hymn's JSON out of each reading, as checked below,
    // while the title is still read.
    auto hymns = read_folder_for_index(folder.hymns_path(), folder_place::hymns, false);
    ASSERT_EQ(hymns.size(), 302U);
    // The order must not depend on which thread finishes first.
    EXPECT_TRUE(std::is_sorted(hymns.begin(), hymns.end(),
                               [](const auto& a, const auto& b) { return a.name < b.name; }));
    EXPECT_TRUE(std::all_of(hymns.begin(), hymns.end(), [](const auto& reading) {
        return reading.hymn_json.empty() && !reading.unreadable && !reading.title.empty();
    }));
    index.take_all(folder_place::hymns, std::move(hymns), untold);
    index.take_all(folder_place::trash,
                   read_folder_for_index(folder.trash_path(), folder_place::trash), untold);
    // The set stays empty although 302 hymns and a trashed one were taken with it, so the version
    // does not move.
    EXPECT_TRUE(untold.empty());
    EXPECT_EQ(index.advance(untold), 0U) << "the pages start from the whole list at version 0";
    EXPECT_EQ(index.ids().size(), 302U);
    EXPECT_EQ(rereads, 0);

    // The pages have both copies marked from their whole list: the one left is told unmarked,
    // with its words, read for it.
    fs::remove(folder.hymns_path() / "Castelo (2).xml");
    const auto gone = notice("Castelo (2).xml");
    EXPECT_EQ(removed(gone), std::vector<file_handle>{handle("Castelo (2).xml")});
    EXPECT_EQ(files(gone), std::vector<std::string>{"Castelo.xml"});
    EXPECT_EQ(*list(gone, "hymns").at(0).member("hymn")->member("title")->as_string(),
              "Castelo forte");
    // The first reading left no words to send, so the index had to fetch those of Castelo.xml
    // through its callback.
    EXPECT_EQ(rereads, 1);
}

TEST_F(own_hymn_index_test, a_read_of_everything_tells_only_what_changed) {
    for (int i = 0; i < 20; ++i) {
        const std::string n = std::to_string(i);
        put(std::string{"h"}.append(n).append(".xml"), song(std::string{"Hino "}.append(n)));
    }
    read_all();
    const auto before = index.version();
    // What lost notifications did not tell: one file rewritten, one removed, one added, one
    // become unreadable; a read of everything finds those four and nothing else.
    put("h3.xml", song("Hino 3, revisto"));
    fs::remove(folder.hymns_path() / "h7.xml");
    put("novo.xml", song("Novo"));
    put("h9.xml", "<html>no song</html>");
    const auto event = read_all();
    // All four differences travel in one event, so the version rises by one and not by four.
    EXPECT_EQ(index.version(), before + 1);
    EXPECT_EQ(files(event), (std::vector<std::string>{"h3.xml", "novo.xml"}));
    // h9.xml is not among the removed: its file is still there and only moves to the unreadable
    // list.
    EXPECT_EQ(removed(event), std::vector<file_handle>{handle("h7.xml")});
    ASSERT_EQ(list(event, "unreadable").size(), 1U);
    const auto& unreadable = list(event, "unreadable").at(0);
    EXPECT_EQ(*unreadable.member("handle")->as_number(), static_cast<double>(handle("h9.xml")))
        << "the same handle, now a file that cannot be read";
    EXPECT_EQ(*unreadable.member("reason")->as_string(), "não é um hino OpenLyrics");
    // 20 files, less h7, plus novo, less h9, makes 19: an unreadable file has no id in the count.
    EXPECT_EQ(index.ids().size(), 19U) << "one gone, one come, one unreadable";
    // A file that stays unreadable is not told a second time either.
    EXPECT_TRUE(read_all().is_null());
}

TEST_F(own_hymn_index_test,
       lists_a_name_that_is_no_utf8_and_a_hymn_over_the_limits_by_their_handles) {
    // The bytes E7 and E3 do not form valid UTF-8 here. Each is shown as U+FFFD, the bytes EF BF
    // BD, in the listing, so the shown name no longer leads back to the file and only the handle
    // does.
    const std::string latin1 = "Cora\xe7\xe3o.xml";
    put(latin1, song("Coração"));
    // One character over the 500 a line may have: the XML is a proper hymn, yet it must be listed
    // as unreadable with the reason.
    put("longo.xml", song("Longo", "", std::string(501, 'a')));
    put("bom.xml", song("Bom"));
    read_all();

    // The listing asks this callback for the words of a hymn. The handle is turned back into a
    // place and a name, and the pointer is used unchecked because the handle comes from the index
    // itself.
    const auto listing = index.listing([this](file_handle h, const index_entry&) {
        const auto* file = folder.file_of(h);
        return read(file->first, file->second).hymn_json;
    });
    const std::string text = own_hymns_reply(listing);
    ASSERT_TRUE(is_utf8(text));
    const auto value = parse_json(text);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(files(*value),
              (std::vector<std::string>{"Cora\xef\xbf\xbd\xef\xbf\xbdo.xml", "bom.xml"}));
    EXPECT_EQ(*list(*value, "hymns").at(0).member("handle")->as_number(),
              static_cast<double>(handle(latin1)))
        << "the handle names the file by its own bytes";
    ASSERT_EQ(list(*value, "unreadable").size(), 1U);
    EXPECT_EQ(*list(*value, "unreadable").at(0).member("file")->as_string(), "longo.xml");
    EXPECT_EQ(*list(*value, "unreadable").at(0).member("reason")->as_string(),
              "o hino é grande demais: no máximo 200 caracteres num campo, 500 numa linha, 200 "
              "linhas numa parte "
              "e 100 partes");
    // Still the version of the one read_all: making a listing does not advance the index.
    EXPECT_EQ(*value->member("version")->as_number(), 1);
}

}  // namespace
}  // namespace orvanel
