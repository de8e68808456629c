// PostgreSQL statements: parameters, column types and values read from the text format.
#include "server/db/pg_statement.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstring>

#include "server/db/sql_values.h"

namespace kz {

namespace {

// Type OIDs of the catalog (pg_type.dat); they never change.
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kChar = 18,
    kName = 19,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestamptz = 1184,
    kNumeric = 1700,
};

// Type modifiers carry the header size of a variable-length value in front of the length.
constexpr int kVarHeader = 4;

// std::to_chars writes the shortest text that reads back as the same double, in the C form
// whatever the locale, and 32 characters hold any such text.
std::string DoubleText(double d) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, end);
}

}  // namespace

void TPgResultDeleter::operator()(pg_result* result) const {
    PQclear(result);
}

// Packs up to five SQLSTATE characters into one int, six bits each, counted from '0', so every
// digit and capital letter gets its own value and the 30 bits fit in an int. For "12": 1 | (2 <<
// 6) = 129. A missing or empty SQLSTATE gives 0.
int PgErrorCode(std::string_view sqlstate) {
    int code = 0;
    for (size_t i = 0; i < sqlstate.size() && i < 5; ++i)
        code |= ((sqlstate[i] - '0') & 0x3F) << (6 * i);
    return code;
}

// Builds the message from the result's primary text and, if there is one, its detail in brackets.
// When the result gives no message, it takes the connection's message and strips the trailing
// newline and spaces. The exception carries a single error entry whose code is the packed
// SQLSTATE.
void RaisePgError(pg_conn* conn, const pg_result* result, const std::string& context) {
    std::string message, state;
    if (result) {
        const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL);
        const char* sqlstate = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        if (primary) message = primary;
        if (detail) message += std::string(" (") + detail + ")";
        if (sqlstate) state = sqlstate;
    }
    if (message.empty()) {
        message = conn ? PQerrorMessage(conn) : "no connection";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
    }
    // The context, when given, leads the text, as in "The script failed: ...". The error entry
    // keeps only the engine's own message.
    throw EDBEngineError(context.empty() ? message : context + ": " + message,
                         {{PgErrorCode(state), message}});
}

// Every parameter is sent as text except bytes. Type 0 lets the server infer the type from where
// the placeholder stands.
TPgParams::TPgParams(const std::vector<Variant>& values) {
    size_t n = values.size();
    text_.resize(n);
    types_.assign(n, 0);
    // A null value pointer is how libpq receives SQL NULL, so Empty and Null are skipped and keep
    // it.
    values_.assign(n, nullptr);
    lengths_.assign(n, 0);
    formats_.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const Variant& v = values[i];
        std::string& t = text_[i];
        switch (v.Type()) {
            case VarType::Empty:
            case VarType::Null:
                continue;
            case VarType::Boolean:
                t = v.AsBoolean() ? "true" : "false";
                types_[i] = kBool;
                break;
            case VarType::SmallInt:
            case VarType::Integer:
            case VarType::ShortInt:
            case VarType::Byte:
            case VarType::Word:
            case VarType::LongWord:
            case VarType::Int64:
                // Every integer width goes as int8, so its range never limits what is sent.
                t = std::to_string(v.AsInt64());
                types_[i] = kInt8;
                break;
            case VarType::Single:
            case VarType::Double:
                t = DoubleText(v.AsDouble());
                types_[i] = kFloat8;
                break;
            case VarType::Currency:
                t = CurrencyText(v.AsCurrency());
                types_[i] = kNumeric;
                break;
            case VarType::Date:
                t = IsoDateTime(v.AsDateTime(), false);
                types_[i] = kTimestamp;
                break;
            case VarType::OleStr:
                t = *v.Get<std::string>();
                break;
            case VarType::String:
                // Bytes go in binary format (1), where libpq reads exactly lengths_[i] bytes. Text
                // format needs no length but reads up to a terminating zero.
                if (IsBytesValue(v)) {
                    t = v.GetAnsi()->bytes;
                    types_[i] = kBytea;
                    formats_[i] = 1;
                } else {
                    t = v.AsString();
                }
                break;
            default:
                DatabaseError(std::string("A value of type ") + VarTypeName(v.Type()) +
                              " cannot be a parameter");
        }
        lengths_[i] = static_cast<int>(t.size());
    }
    // Pointers last: the strings above no longer move.
    for (size_t i = 0; i < n; ++i)
        if (!values[i].IsEmptyOrNull()) values_[i] = text_[i].data();
}

// stored tells SetTextType whether the column comes from a table, so a computed text column is
// treated apart.
void TypeFromOid(TDbColumn& column, unsigned oid, int modifier, bool stored) {
    switch (oid) {
        case kBool:
            column.DataType = TFieldType::ftBoolean;
            break;
        case kBytea:
            column.DataType = TFieldType::ftBlob;
            break;
        case kInt2:
            column.DataType = TFieldType::ftSmallint;
            break;
        case kInt4:
            column.DataType = TFieldType::ftInteger;
            break;
        case kInt8:
        case kOid:
            column.DataType = TFieldType::ftLargeint;
            break;
        case kFloat4:
        case kFloat8:
            column.DataType = TFieldType::ftFloat;
            break;
        case kNumeric:
            // A numeric modifier is ((precision << 16) | scale) + 4. For numeric(10,2) it is
            // 655366: minus 4 gives 655362, whose high half is 10 and low half is 2. An
            // unconstrained numeric has a modifier below 4 and is read as a float.
            if (modifier >= kVarHeader)
                SetDecimalType(column, ((modifier - kVarHeader) >> 16) & 0xFFFF,
                               (modifier - kVarHeader) & 0xFFFF);
            else
                column.DataType = TFieldType::ftFloat;
            break;
        case kDate:
        case kTimestamp:
        case kTimestamptz:
            column.DataType = TFieldType::ftDateTime;
            break;
        case kTime:
            column.DataType = TFieldType::ftTime;
            break;
        case kChar:
            SetTextType(column, 1, stored);
            break;
        case kName:
            SetTextType(column, 63, stored);
            break;
        case kBpchar:
        case kVarchar:
        case kText:
            // varchar(30) has modifier 34 and gets size 30. An unbounded text, whose modifier is
            // below 4, gets size 0.
            SetTextType(column, modifier >= kVarHeader ? modifier - kVarHeader : 0, stored);
            break;
        default:
            // Whatever else the query yields (intervals, UUIDs, JSON) comes as its text.
            SetTextType(column, 0, false);
    }
}

// The row stops at the row count, so calls after the end keep returning false. An empty result
// answers false at once.
bool TPgCursor::Next() {
    if (row_ < PQntuples(result_.get())) ++row_;
    return row_ < PQntuples(result_.get());
}

Variant TPgCursor::Value(int column) const {
    // Before the first Next, or after the last row, no row is current.
    if (row_ < 0 || row_ >= PQntuples(result_.get())) DatabaseError("The cursor is not on a row");
    if (PQgetisnull(result_.get(), row_, column)) return Variant::Null();
    const char* text = PQgetvalue(result_.get(), row_, column);
    size_t length = static_cast<size_t>(PQgetlength(result_.get(), row_, column));
    const TDbColumn& c = columns_[static_cast<size_t>(column)];
    auto unreadable = [&]() {
        DatabaseError("Column " + c.Name + " holds '" + std::string(text, length) +
                      "', which is not a " + FieldTypeName(c.DataType) + " value");
    };
    auto integer = [&]() {
        int64_t v = 0;
        if (std::from_chars(text, text + length, v).ec != std::errc()) unreadable();
        return v;
    };
    switch (c.DataType) {
        case TFieldType::ftBoolean:
            // PostgreSQL writes booleans in text as "t" or "f".
            return Variant(text[0] == 't');
        case TFieldType::ftSmallint:
            return Variant(static_cast<int16_t>(integer()));
        case TFieldType::ftInteger:
            return Variant(static_cast<int32_t>(integer()));
        case TFieldType::ftLargeint:
            return Variant(integer());
        case TFieldType::ftFloat: {
            // from_chars reads the C form whatever the process locale, and "NaN", "Infinity".
            double d = 0;
            if (std::from_chars(text, text + length, d).ec != std::errc()) unreadable();
            return Variant(d);
        }
        case TFieldType::ftBCD: {
            Currency value;
            if (!TryParseCurrency(std::string_view(text, length), value)) unreadable();
            return Variant(value);
        }
        // Dates and times are read in the ISO form that the connection's DateStyle setting makes
        // the server write.
        case TFieldType::ftDateTime:
        case TFieldType::ftTime: {
            TDateTime d;
            if (!TryParseIsoDateTime(std::string_view(text, length), d)) unreadable();
            return Variant::Date(d);
        }
        case TFieldType::ftBlob: {
            size_t n = 0;
            // In text format bytea comes escaped. The unescaped copy is allocated by libpq and
            // must be freed with PQfreemem after it is copied.
            unsigned char* bytes =
                PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n);
            if (!bytes) DatabaseError("Out of memory reading column " + c.Name);
            std::string data(reinterpret_cast<const char*>(bytes), n);
            PQfreemem(bytes);
            return Variant(AnsiString{std::move(data), CP_BYTES});
        }
        // Any other type, such as an interval, UUID or JSON, keeps its text exactly as the server
        // wrote it.
        default:
            return Variant(std::string(text, length));
    }
}

}  // namespace kz
