/*
 * Turns usage rows into CSV text and saves it through an atomic write. The whole text is built in
 * memory first, header record included, so the file operations start only once it is complete.
 */
#include "core/usage_csv.hpp"

namespace orvanel {
namespace {

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: say "hi" becomes "say ""hi""".
void append_field(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

template <typename fields>
void append_record(std::string& out, const fields& record) {
    bool first = true;
    for (const std::string_view field : record) {
        if (!first) {
            out += ',';
        }
        first = false;
        append_field(out, field);
    }
    out += "\r\n";
}

}  // namespace

std::string usage_csv(const std::vector<usage_row>& rows) {
    // The UTF-8 byte order mark lets spreadsheet programs recognise the encoding and show accented
    // letters properly.
    std::string out = "\xEF\xBB\xBF";
    append_record(out, usage_csv_header);
    for (const auto& row : rows) {
        // Named so that it outlives the array below, which holds only views. The fields there must
        // follow the order of the header's columns.
        const std::string days = std::to_string(row.days);
        append_record(out, std::array<std::string_view, usage_csv_header.size()>{
                               row.number, row.title, row.authors, row.copyright, row.ccli, days});
    }
    return out;
}

std::error_code write_usage_csv(file_operations& files, const std::filesystem::path& target,
                                const std::vector<usage_row>& rows) {
    return write_file_atomically(files, target, usage_csv(rows));
}

}  // namespace orvanel
