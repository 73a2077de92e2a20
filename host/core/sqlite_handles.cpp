/*
 * Wraps the SQLite calls for preparing, binding and reading text, so that callers deal in string
 * views, strings and owning handles.
 */
#include "sqlite_handles.hpp"

#include <cstddef>

namespace orvanel {

sqlite_statement sqlite_prepare(sqlite3* db, std::string_view sql, unsigned flags) {
    sqlite3_stmt* prepared = nullptr;
    // The result code is dropped because a failure leaves `prepared` null, which becomes the empty
    // handle. Only the first statement in `sql` is compiled.
    sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), flags, &prepared, nullptr);
    return sqlite_statement{prepared};
}

void sqlite_bind_text(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

std::string sqlite_column_text(sqlite3_stmt* row, int column) {
    const auto* text = sqlite3_column_text(row, column);
    // The byte count is asked for after the text, so it measures the UTF-8 form just fetched.
    return text == nullptr
               ? std::string{}
               : std::string{reinterpret_cast<const char*>(text),
                             static_cast<std::size_t>(sqlite3_column_bytes(row, column))};
}

}  // namespace orvanel
