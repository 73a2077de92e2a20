#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <sqlite3.h>

namespace orvanel {

// What every SQLite database of the host (the Bibles, the usage log) holds its connections and
// statements in, so that each is closed or finalized however a caller leaves. Internal to the
// core: no exported header names SQLite.

struct sqlite_close {
    void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
using sqlite_database = std::unique_ptr<sqlite3, sqlite_close>;

struct sqlite_finalize {
    void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};
using sqlite_statement = std::unique_ptr<sqlite3_stmt, sqlite_finalize>;

/// `sql` prepared on `db`, or an empty handle when it could not be (the reason is the
/// connection's last error).
sqlite_statement sqlite_prepare(sqlite3* db, std::string_view sql, unsigned flags = 0);

/// Binds `text` to parameter `index`, copied, so that the caller's string may go before the step.
void sqlite_bind_text(sqlite3_stmt* statement, int index, std::string_view text);

/// Column `column` of the current row as text (empty for NULL).
std::string sqlite_column_text(sqlite3_stmt* row, int column);

}  // namespace orvanel
