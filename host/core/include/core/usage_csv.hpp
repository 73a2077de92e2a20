#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/atomic_file.hpp"
#include "core/usage_log.hpp"

namespace orvanel {

/// The report's columns, as its header row names them.
inline constexpr std::array<std::string_view, 6> usage_csv_header = {
    "Número", "Título", "Autor", "Direitos de autor", "CCLI", "Utilizações"};

/// The report as CSV (RFC 4180): UTF-8 after a byte-order mark, so that a spreadsheet opened with
/// a double click reads the accents as UTF-8; the header row, then one record per row in the
/// report's order; CRLF after every record; a field holding a comma, a quote, CR or LF in quotes,
/// its quotes doubled. Every field is the text recorded, as it was: nothing is added in front of a
/// leading "=", "+", "-" or "@".
std::string usage_csv(const std::vector<usage_row>& rows);

/// Writes usage_csv(rows) to `target` atomically (write_file_atomically), over a file there.
std::error_code write_usage_csv(file_operations& files, const std::filesystem::path& target,
                                const std::vector<usage_row>& rows);

}  // namespace orvanel
