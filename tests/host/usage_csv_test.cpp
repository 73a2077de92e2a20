// The usage report as CSV: its exact form, and the same file read back by another program's CSV
// reader (Python's csv module) field for field.
#include "core/usage_csv.hpp"

#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "core/json_reader.hpp"
#include "temporary_folder.hpp"

namespace orvanel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

TEST(usage_csv, has_a_mark_a_header_crlf_records_and_quotes_only_where_needed) {
    // The rows differ in what they ask of the quoting: the first needs none, the second has a
    // comma, inner quotes and a line feed, the third a lone carriage return, empty fields and a
    // title that starts with an equals sign.
    const std::vector<usage_row> rows = {
        {"hino:12", "12", "Castelo forte", "Martinho Lutero", "", "", 3},
        {"7d0a5a5e-3c4b-4f7e-9a1d-2b6c8e0f1a2b", "S1", "Paz, só paz", "Ana \"Nita\" Lopes",
         "© 2019\nIgreja", "7654321", 1},
        {"c3e1f2a4-5b6d-4e8f-8a9b-0c1d2e3f4a5b", "", "=1+1", "", "fim\r", "", 1},
    };
    // The hymn key has no column. Inner quotes are doubled, so Ana "Nita" Lopes becomes "Ana
    // ""Nita"" Lopes", and a line break inside a field keeps its own bytes while records end in
    // CRLF. The formula-like title stays unquoted and unchanged.
    EXPECT_EQ(usage_csv(rows),
              "\xEF\xBB\xBF"
              "Número,Título,Autor,Direitos de autor,CCLI,Utilizações\r\n"
              "12,Castelo forte,Martinho Lutero,,,3\r\n"
              "S1,\"Paz, só paz\",\"Ana \"\"Nita\"\" Lopes\",\"© 2019\nIgreja\",7654321,1\r\n"
              ",=1+1,,\"fim\r\",,1\r\n");
    EXPECT_EQ(usage_csv({}),
              "\xEF\xBB\xBF"
              "Número,Título,Autor,Direitos de autor,CCLI,Utilizações\r\n");
}

/// What Python's csv module reads in `csv`: its records, or nothing when the script failed.
std::optional<json_value> read_with_python(const fs::path& csv) {
    // The single quotes keep a path with spaces as one argument in the shell that popen starts.
    const std::string command =
        "python3 '" ORVANEL_SOURCE_DIR "/tests/host/usage_csv_read.py' '" + csv.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string out;
    char buffer[4096];
    std::size_t got = 0;
    // The output is drained before pclose, which waits for the script: a script blocked on a full
    // pipe would never end.
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, got);
    }
    // This is a wait status, not an exit code, hence the macros. A missing python3 also ends here,
    // since the shell then exits with 127.
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return parse_json(out);
}

class usage_csv_files : public testing::Test {
  protected:
    testing_support::temporary_folder temporary{"orvanel-usage-csv"};
    // Declared after `temporary` because members are initialised in declaration order and this one
    // reads its path.
    const fs::path folder = temporary.path();
};

// From the log to the file to another reader: every awkward field comes back as it was recorded.
TEST_F(usage_csv_files, a_report_written_from_the_log_reads_back_field_for_field) {
    const struct {
        usage_entry entry;
        int days;
    } used[] = {
        {{"hino:12", "12", "Castelo forte", {"Martinho Lutero"}, "", ""}, 3},
        {{"7d0a5a5e-3c4b-4f7e-9a1d-2b6c8e0f1a2b",
          "S1",
          "Paz, só paz",
          {"Ana, a \"Nita\" Lopes", "Rui Sousa"},
          "© 2019 Igreja",
          "7654321"},
         2},
        {{"c3e1f2a4-5b6d-4e8f-8a9b-0c1d2e3f4a5b", "", "=SOMA(1;2)", {}, "\"", ""}, 1},
        {{"0f1e2d3c-4b5a-4968-8776-655443322110",
          "S2",
          "Linha um\nLinha dois",
          {},
          "Editora\r\nLisboa",
          ""},
         1},
        {{"hino:150", "150", "Ó Jesus, à tua voz — “Ámen” 🎵", {"João Ção"}, " espaços ", "1"}, 1},
    };
    usage_log log{folder / usage_log_file_name};
    for (const auto& u : used) {
        // A hymn counts once per day, so each use takes a day of its own: 3 days means 1, 2 and 3
        // April, inside the period reported below.
        for (int d = 1; d <= u.days; ++d) {
            ASSERT_TRUE(
                log.record(u.entry, year{2025} / month{4} / day{static_cast<unsigned>(d)}).added);
        }
    }
    const usage_report report = log.report(year{2025} / 4 / 1, year{2025} / 4 / 30);
    ASSERT_TRUE(report.status.ok()) << report.status.detail;
    ASSERT_EQ(report.rows.size(), std::size(used));

    const fs::path target = folder / "relatório.csv";
    // Over 10000 bytes, so if the new report did not replace the whole file, leftover dots would
    // break the check for a final CRLF. The unnamed stream closes at the end of this statement,
    // before the report is written.
    std::ofstream{target} << "an older report, longer than the new one" << std::string(10000, '.');
    // The result converts to true on failure, so false here means the file was written.
    ASSERT_FALSE(write_usage_csv(system_file_operations(), target, report.rows));
    const std::string bytes = testing_support::temporary_folder::read(target);
    EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.ends_with("\r\n"));

    const auto records = read_with_python(target);
    ASSERT_TRUE(records) << "python3 could not read " << target;
    const auto* list = std::get_if<json_value::array>(&records->data);
    ASSERT_NE(list, nullptr);
    // One record more than the rows, for the header.
    ASSERT_EQ(list->size(), report.rows.size() + 1);
    const auto fields = [](const json_value& record) {
        std::vector<std::string> out;
        for (const auto& field : std::get<json_value::array>(record.data)) {
            out.push_back(*field.as_string());
        }
        return out;
    };
    EXPECT_EQ(fields(list->at(0)),
              std::vector<std::string>(usage_csv_header.begin(), usage_csv_header.end()));
    // The report's order: most days first, then the titles.
    const std::size_t order[] = {0, 1, 2, 3, 4};
    // `order[i]` is the index in `used` of the report's row i, which is record i + 1 in the file
    // because the header is record 0.
    for (std::size_t i = 0; i < std::size(order); ++i) {
        const usage_entry& entry = used[order[i]].entry;
        std::string authors;
        for (const auto& name : entry.authors) {
            // Two authors share one field, joined by "; ", and a hymn without authors gives an
            // empty field.
            authors += (authors.empty() ? "" : "; ") + name;
        }
        EXPECT_EQ(fields(list->at(i + 1)),
                  (std::vector<std::string>{entry.number, entry.title, authors, entry.copyright,
                                            entry.ccli, std::to_string(used[order[i]].days)}))
            << entry.title;
    }
}

TEST_F(usage_csv_files, a_report_that_cannot_be_written_says_so_and_leaves_nothing) {
    // The parent folder does not exist, so the write must fail even with no rows. The check after
    // it shows that neither that folder nor a partial file was made.
    EXPECT_TRUE(write_usage_csv(system_file_operations(), folder / "não-existe" / "r.csv", {}));
    EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
}  // namespace orvanel
