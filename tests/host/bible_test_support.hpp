#pragma once

// What the Bible tests share: the fixtures' folder, a data folder of each test's own, a sink
// that keeps what the reader gives, and small files written on the fly.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/bible_library.hpp"
#include "core/bible_reader.hpp"
#include "temporary_folder.hpp"

namespace orvanel::testing_bible {

namespace fs = std::filesystem;

inline fs::path fixture(std::string_view name) {
    return fs::path{ORVANEL_SOURCE_DIR} / "tests/host/fixtures/bibles" / name;
}

inline std::string contents(const fs::path& path) {
    std::ifstream in{path, std::ios::binary};
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void put(const fs::path& path, std::string_view bytes) {
    std::ofstream{path, std::ios::binary} << bytes;
}

/// Every file under `folder`, relative to it, sorted.
inline std::vector<std::string> tree(const fs::path& folder) {
    std::vector<std::string> found;
    if (!fs::exists(folder)) {
        return found;
    }
    for (const auto& entry : fs::recursive_directory_iterator{folder}) {
        if (!entry.is_directory()) {
            found.push_back(fs::relative(entry.path(), folder).string());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

/// A test with a data folder of its own, removed with the test.
class temporary_folder : public testing::Test {
  protected:
    testing_support::temporary_folder folder{"orvanel-bible"};
    const fs::path& data = folder.path();
};

/// Imports `source` into the data folder `data` and opens it; nullptr (and a failure) when
/// either fails.
inline std::unique_ptr<bible_database> install_bible(
    const fs::path& data, const fs::path& source, conflict_choice choice = conflict_choice::ask) {
    bible_library library{data};
    bible_import_request request;
    request.source = source;
    request.choice = choice;
    const auto out = library.import(request);
    EXPECT_EQ(out.problem, bible_problem::none) << source << ": " << out.detail;
    bible_file_problem problem = bible_file_problem::none;
    auto bible = library.open(out.bible.file_name, problem);
    EXPECT_NE(bible, nullptr) << file_problem_code(problem);
    return bible;
}

/// Keeps what the reader hands over, as "Book chapter:verse" → text.
class recording_sink : public bible_sink {
  public:
    bible_info info;
    int infos = 0;
    std::map<std::tuple<int, int, int>, std::string> verses;
    std::map<std::tuple<int, int, int>, std::string> labels;
    /// Refuse the info (a conflict) or a verse after this many (a full disk).
    bool refuse_info = false;
    int refuse_after = -1;

    bool on_info(const bible_info& given) override {
        info = given;
        ++infos;
        return !refuse_info;
    }
    bool on_verse(int book, int chapter, int verse, std::string_view label,
                  std::string_view text) override {
        if (refuse_after >= 0 && static_cast<int>(verses.size()) >= refuse_after) {
            return false;
        }
        EXPECT_EQ(infos, 1) << "the info comes once, before the first verse";
        auto& kept = verses[{book, chapter, verse}];
        kept += kept.empty() ? std::string{text} : " " + std::string{text};
        if (!label.empty()) {
            labels[{book, chapter, verse}] = label;
        }
        return true;
    }
};

/// A synthetic OSIS Bible: `chapters` chapters of `verses` verses each in Genesis, every verse
/// "Verse c:v palavra ..." padded to about `verse_bytes`.
inline std::string generated_osis(int chapters, int verses, std::size_t verse_bytes = 60) {
    std::string out =
        R"(<?xml version="1.0" encoding="UTF-8"?><osis><osisText osisIDWork="GEN" xml:lang="pt">)"
        R"(<header><work osisWork="GEN"><title>Gerada</title></work></header>)"
        R"(<div type="book" osisID="Gen">)";
    for (int c = 1; c <= chapters; ++c) {
        out += "<chapter osisID=\"Gen." + std::to_string(c) + "\">";
        for (int v = 1; v <= verses; ++v) {
            std::string text = "Verse " + std::to_string(c) + ":" + std::to_string(v) + " palavra";
            while (text.size() < verse_bytes) {
                text += " enchimento";
            }
            out += "<verse osisID=\"Gen." + std::to_string(c) + "." + std::to_string(v) + "\">" +
                   text + "</verse>\n";
        }
        out += "</chapter>";
    }
    out += "</div></osisText></osis>\n";
    return out;
}

}  // namespace orvanel::testing_bible
