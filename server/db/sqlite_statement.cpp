// SQLite statements: binding, column types and typed values.
#include "server/db/sqlite_statement.h"

#include <sqlite3.h>

#include <chrono>

#include <cstdlib>

#include "platform/rtl/sysutils.h"
#include "server/db/server_database.h"
#include "server/db/sql_values.h"

namespace kz {

// Serves as the deleter of TSqliteStmt, so a prepared statement is finalized when the cursor or
// local that owns it is destroyed.
void TSqliteStmtDeleter::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

// With a connection, the message and the extended code come from that connection's last error.
// Without one, only the result code rc can be described, so rc itself is reported. A non-empty
// context is put in front of the engine's text, as in "Cannot bind a parameter: <engine text>".
void RaiseSqliteError(sqlite3* db, int rc, const std::string& context) {
    std::string engine = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    int code = db ? sqlite3_extended_errcode(db) : rc;
    throw EDBEngineError(context.empty() ? engine : context + ": " + engine, {{code, engine}});
}

namespace {

// Recovers the connection from the statement, so a failed bind raises with that connection's own
// message and extended code.
void Check(sqlite3_stmt* stmt, int rc) {
    if (rc != SQLITE_OK) RaiseSqliteError(sqlite3_db_handle(stmt), rc, "Cannot bind a parameter");
}

// Picks one SQLite storage class per Variant type. Booleans go in as 0 or 1, every integer width
// as a 64-bit integer, Single, Double and Currency as doubles, and dates as text. SQLITE_TRANSIENT
// makes SQLite copy text and bytes during the call, so the Variant's buffer need not outlive the
// binding. Any type not listed raises.
void Bind(sqlite3_stmt* stmt, int index, const Variant& v) {
    auto text = [&](const std::string& s) {
        Check(stmt,
              sqlite3_bind_text64(stmt, index, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    };
    switch (v.Type()) {
        case VarType::Empty:
        case VarType::Null:
            return Check(stmt, sqlite3_bind_null(stmt, index));
        case VarType::Boolean:
            return Check(stmt, sqlite3_bind_int(stmt, index, v.AsBoolean() ? 1 : 0));
        case VarType::SmallInt:
        case VarType::Integer:
        case VarType::ShortInt:
        case VarType::Byte:
        case VarType::Word:
        case VarType::LongWord:
        case VarType::Int64:
            return Check(stmt, sqlite3_bind_int64(stmt, index, v.AsInt64()));
        case VarType::Single:
        case VarType::Double:
        case VarType::Currency:
            return Check(stmt, sqlite3_bind_double(stmt, index, v.AsDouble()));
        case VarType::Date:
            // Dates are bound as ISO text, the form the connection's date handling and SQLite's
            // date functions read back.
            return text(IsoDateTime(v.AsDateTime(), true));
        case VarType::OleStr:
            return text(*v.Get<std::string>());
        case VarType::String:
            // A String Variant that carries raw bytes is bound as a blob, so its bytes are stored
            // as they are rather than as text.
            if (IsBytesValue(v)) {
                const std::string& b = v.GetAnsi()->bytes;
                return Check(
                    stmt, sqlite3_bind_blob64(stmt, index, b.data(), b.size(), SQLITE_TRANSIENT));
            }
            return text(v.AsString());
        default:
            DatabaseError(std::string("A value of type ") + VarTypeName(v.Type()) +
                          " cannot be a parameter");
    }
}

}  // namespace

// Visits placeholder indexes 1 to the highest index the engine reports. Each index must have a
// name starting with "?" (a numbered "?NNN") and an entry in numbered. A nameless placeholder, or
// one written "@x", ":x" or "$x", raises, and so does an index past the end of numbered.
// ParamValue then picks the value from params for that placeholder.
void BindSqliteParams(sqlite3_stmt* stmt, const std::vector<TSqlPlaceholder>& numbered,
                      const std::vector<TDbParam>& params) {
    int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        if (!name || name[0] != '?' || i > static_cast<int>(numbered.size()))
            DatabaseError(std::string("Unsupported parameter ") + (name ? name : "?") +
                          ": use ? or :name");
        Bind(stmt, i, ParamValue(params, numbered[static_cast<size_t>(i - 1)]));
    }
}

// Binds values[0] to placeholder 1, values[1] to placeholder 2, and so on. Placeholders left
// without a value stay NULL. A value beyond the statement's placeholder count makes SQLite return
// SQLITE_RANGE, which Check raises.
void BindSqliteValues(sqlite3_stmt* stmt, const std::vector<Variant>& values) {
    for (size_t i = 0; i < values.size(); ++i)
        Bind(stmt, static_cast<int>(i) + 1, values[i]);
}

// Reads up to two numbers from inside the parentheses and then cuts the text at "(", so words
// inside the parentheses are not matched. "NUMERIC(12,2)" gives args {12,2} and the type
// "NUMERIC". "VARCHAR(20)" gives {20,-1}. With no parentheses, args stay {0,-1}.
void TypeFromDeclared(TDbColumn& column, std::string_view declared, bool stored) {
    std::string type = UpperCase(declared);
    int args[2] = {0, -1};
    if (size_t open = type.find('('); open != std::string::npos) {
        const char* p = type.c_str() + open + 1;
        char* end = nullptr;
        args[0] = static_cast<int>(std::strtol(p, &end, 10));
        if (end && *end == ',') args[1] = static_cast<int>(std::strtol(end + 1, nullptr, 10));
        type.resize(open);
    }
    auto has = [&](const char* word) { return type.find(word) != std::string::npos; };
    // The order follows SQLite's own affinity rules, so "POINT" would be an integer there too.
    if (has("INT")) {
        // "BIGINT" becomes a Largeint, "TINYINT" a Smallint, and "INTEGER" falls through to
        // Integer.
        column.DataType = has("BIG") || has("INT8")                    ? TFieldType::ftLargeint
                          : has("SMALL") || has("TINY") || has("INT2") ? TFieldType::ftSmallint
                                                                       : TFieldType::ftInteger;
    } else if (has("CHAR") || has("CLOB") || has("TEXT")) {
        // The declared length goes to SetTextType: 20 for "VARCHAR(20)", 0 when no length was
        // declared.
        SetTextType(column, args[0], stored);
    } else if (has("BLOB") || has("BYTEA") || has("BINARY") || has("IMAGE")) {
        column.DataType = TFieldType::ftBlob;
    } else if (has("REAL") || has("FLOA") || has("DOUB")) {
        column.DataType = TFieldType::ftFloat;
    } else if (has("BOOL")) {
        column.DataType = TFieldType::ftBoolean;
    } else if (has("DATE") || has("TIMESTAMP")) {
        // "DATETIME" and "TIMESTAMP" match here before the TIME test, so only type names with TIME
        // but no DATE or TIMESTAMP reach ftTime.
        column.DataType = TFieldType::ftDateTime;
    } else if (has("TIME")) {
        column.DataType = TFieldType::ftTime;
    } else if (has("NUMERIC") || has("DECIMAL")) {
        // A missing scale (-1) becomes 0, so "DECIMAL(10)" gives precision 10 and scale 0.
        SetDecimalType(column, args[0], args[1] < 0 ? 0 : args[1]);
    } else {
        // Any unrecognised name, an empty declared type included, is read as text with no set
        // length.
        SetTextType(column, 0, stored);
    }
}

// Without a first row, the value counts as NULL and the column becomes text. Integers always
// become Largeint, because no width is known. Text becomes a date only when it has at least 10
// characters, a "-" at index 4 and parses as ISO: "YYYY-MM-DD..." qualifies, "DD-MM-YYYY" does
// not.
void TypeFromValue(TDbColumn& column, sqlite3_stmt* stmt, int index, bool hasRow) {
    switch (hasRow ? sqlite3_column_type(stmt, index) : SQLITE_NULL) {
        case SQLITE_INTEGER:
            column.DataType = TFieldType::ftLargeint;
            return;
        case SQLITE_FLOAT:
            column.DataType = TFieldType::ftFloat;
            return;
        case SQLITE_BLOB:
            column.DataType = TFieldType::ftBlob;
            return;
        case SQLITE_TEXT: {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
            std::string_view t(text ? text : "");
            TDateTime unused;
            if (t.size() >= 10 && t[4] == '-' && TryParseIsoDateTime(t, unused)) {
                column.DataType = TFieldType::ftDateTime;
                return;
            }
            break;
        }
    }
    SetTextType(column, 0, false);
}

namespace {

// The length comes from sqlite3_column_bytes, called after sqlite3_column_text so that it counts
// the UTF-8 bytes. Zero bytes inside the value are kept.
std::string Text(sqlite3_stmt* stmt, int i) {
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt, i)));
}

[[noreturn]] void Unreadable(const TDbColumn& column, const std::string& text) {
    DatabaseError("Column " + column.Name + " holds '" + text + "', which is not a " +
                  FieldTypeName(column.DataType) + " value");
}

// The Julian day of 1899-12-30, day 0 of a TDateTime.
constexpr double kJulianDayZero = 2415018.5;

}  // namespace

// Converts by the column's DataType rather than by the row's storage class, so a column gives the
// same Variant type on every row. A NULL value always becomes Null, whatever the column's type.
Variant SqliteValue(sqlite3_stmt* stmt, int i, const TDbColumn& column) {
    int storage = sqlite3_column_type(stmt, i);
    if (storage == SQLITE_NULL) return Variant::Null();
    switch (column.DataType) {
        case TFieldType::ftSmallint:
            return Variant(static_cast<int16_t>(sqlite3_column_int64(stmt, i)));
        case TFieldType::ftInteger:
            return Variant(static_cast<int32_t>(sqlite3_column_int64(stmt, i)));
        case TFieldType::ftLargeint:
            return Variant(static_cast<int64_t>(sqlite3_column_int64(stmt, i)));
        case TFieldType::ftFloat:
            return Variant(sqlite3_column_double(stmt, i));
        // An integer is scaled by 10000 into Currency's fixed point: a stored 5 becomes scaled
        // 50000. If the multiplication overflows int64, the value falls through to Unreadable.
        // Floats go through FromDouble, and text must parse as a currency, such as "12.50".
        case TFieldType::ftBCD: {
            Currency c;
            if (storage == SQLITE_INTEGER) {
                if (!__builtin_mul_overflow(sqlite3_column_int64(stmt, i), 10000, &c.scaled))
                    return Variant(c);
            } else if (storage == SQLITE_FLOAT) {
                return Variant(Currency::FromDouble(sqlite3_column_double(stmt, i)));
            } else if (TryParseCurrency(Text(stmt, i), c)) {
                return Variant(c);
            }
            Unreadable(column, Text(stmt, i));
        }
        case TFieldType::ftBoolean: {
            // For numbers, anything non-zero is true, so 0.5 reads as true. Text is compared
            // upper-cased, so "yes" and "t" read as true. Any other text, such as "2", raises.
            if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
                return Variant(sqlite3_column_double(stmt, i) != 0);
            std::string t = UpperCase(Text(stmt, i));
            if (t == "1" || t == "T" || t == "TRUE" || t == "Y" || t == "YES") return Variant(true);
            if (t == "0" || t == "F" || t == "FALSE" || t == "N" || t == "NO")
                return Variant(false);
            Unreadable(column, t);
        }
        case TFieldType::ftDate:
        case TFieldType::ftTime:
        case TFieldType::ftDateTime: {
            if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
                return Variant::Date(sqlite3_column_double(stmt, i) - kJulianDayZero);
            TDateTime d;
            if (TryParseIsoDateTime(Text(stmt, i), d)) return Variant::Date(d);
            Unreadable(column, Text(stmt, i));
        }
        case TFieldType::ftBlob: {
            // A zero-length blob may come back as a null pointer, which is read as empty. The
            // CP_BYTES code page keeps the result a byte value rather than text.
            auto p = static_cast<const char*>(sqlite3_column_blob(stmt, i));
            size_t n = static_cast<size_t>(sqlite3_column_bytes(stmt, i));
            return Variant(AnsiString{std::string(p ? p : "", n), CP_BYTES});
        }
        default:
            return Variant(Text(stmt, i));
    }
}

int64_t TSqliteClock::Now() {
    // Returns steady-clock nanoseconds, the unit of TSqliteClock::Deadline. The clock is
    // monotonic, so changing the wall clock does not move a deadline.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void RaiseClientStepError(sqlite3* db, int rc, int64_t deadline, int64_t limitMs) {
    // Masking with 0xFF drops the extended-code bits so the primary code can be compared. An
    // interrupt is reported as the time limit only when a deadline was set and has passed.
    // Otherwise it is reported as cancelled.
    if ((rc & 0xFF) == SQLITE_INTERRUPT) {
        if (deadline != 0 && TSqliteClock::Now() >= deadline) RaiseClientTimeLimit(limitMs);
        DatabaseError("The statement was cancelled");
    }
    if ((rc & 0xFF) == SQLITE_TOOBIG)
        DatabaseError("A value of the result is larger than the server allows");
    RaiseSqliteError(db, rc, "");
}

bool TSqliteCursor::Next() {
    // The statement was stepped once when the cursor was opened, so the first Next only reports
    // that step's result without stepping again.
    if (!started_) {
        started_ = true;
        return hasRow_;
    }
    // Once the end is reached or a step has failed, Next keeps returning false and never steps
    // again.
    if (!hasRow_) return false;
    int rc;
    {
        // The deadline is armed only for this one step, and the guard clears it on scope exit.
        TSqliteArmed armed(clock_, deadline_);
        rc = sqlite3_step(stmt_.get());
    }
    if (rc == SQLITE_ROW) return true;
    // hasRow_ is cleared before raising, so a later Next or Value sees no row instead of stepping
    // the failed statement.
    hasRow_ = false;
    if (rc != SQLITE_DONE) {
        // Only client cursors, the ones with a clock, get the timeout and cancel texts. Other
        // cursors raise the engine's error.
        if (clock_) RaiseClientStepError(sqlite3_db_handle(stmt_.get()), rc, deadline_, limitMs_);
        RaiseSqliteError(sqlite3_db_handle(stmt_.get()), rc, "");
    }
    return false;
}

Variant TSqliteCursor::Value(int column) const {
    // Calling Value before the first Next or after the last row raises.
    if (!started_ || !hasRow_) DatabaseError("The cursor is not on a row");
    return SqliteValue(stmt_.get(), column, columns_[static_cast<size_t>(column)]);
}

}  // namespace kz
