// The texts of query-by-example conditions: grid rows to WHERE text, advanced-page lines, sort
// lists, the body sub-query and the scheme texts kept on the server.
#include "framework/conditions/qbe_condition.h"

#include <cmath>
#include <cstdio>

#include "framework/data/generation.h"
#include "platform/rtl/format.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// Separators of the stored scheme text: after the top row, between grid rows (and between a sort
// item and its flag), and between the memo, sort, body and second memo parts.
constexpr char kSchemeTop = '\x07';
constexpr char kSchemeRow = '\x08';
constexpr char kSchemePart = '\x03';

// A number typed by the user, written back as the runtime writes numbers; nothing when the
// text is no finite number.
bool NormalisedNumber(const std::string& text, std::string& out) {
    // " 1.50 " becomes FloatToStr(1.5); infinity and NaN are refused. out may be the very string
    // passed as text: it is written only after parsing.
    double value = 0;
    if (!TryStrToFloat(Trim(text), value) || !std::isfinite(value)) return false;
    out = FloatToStr(value);
    return true;
}

// The stored value of a pick-list line whose display part equals text; text itself otherwise.
std::string PickValue(const TStringList* pickList, const std::string& text) {
    // Lines read "display\tvalue" and the display part must match exactly: with "Yes\t1", text
    // "Yes" gives "1". The first match wins; lines without a tab are skipped.
    if (!pickList) return text;
    for (int i = 0; i < pickList->Count(); ++i) {
        const std::string& line = pickList->Get(i);
        const size_t tab = line.find('\t');
        if (tab != std::string::npos && line.compare(0, tab, text) == 0)
            return line.substr(tab + 1);
    }
    return text;
}

// value is left untouched when the trimmed text is no whole number.
bool ReadInt(const std::string& text, int& value) {
    int32_t n = 0;
    if (!TryStrToInt(Trim(text), n)) return false;
    value = n;
    return true;
}

// The logic word of a row: only AND and OR join conditions.
std::string LogicWord(const std::string& cell) {
    // " or " gives "OR"; anything else, empty included, gives "AND".
    return SameText(Trim(cell), "OR") ? "OR" : "AND";
}

}  // namespace

KZ_DEFINE_CLASS(TRecordInfo, TObject)
void TRecordInfo::DescribeClass(TClassBuilder<TRecordInfo>&) {}
KZ_DEFINE_CLASS(TRecordInfoList, TStringList)
void TRecordInfoList::DescribeClass(TClassBuilder<TRecordInfoList>&) {}

TRecordInfo::TRecordInfo() : PickList(std::make_unique<TStringList>()) {}
TRecordInfo::~TRecordInfo() = default;

TRecordInfoList::~TRecordInfoList() {
    ClearAll();
}

void TRecordInfoList::AddInfo(const std::string& fieldName, TRecordInfo* info) {
    // Each line reads "field=caption", with the info as its object; a null info gives "field=".
    AddObject(fieldName + "=" + (info ? info->DisplayCaption : std::string()), info);
}

void TRecordInfoList::ClearAll() {
    // The list owns its objects: each is deleted here, and the destructor calls this.
    for (int i = 0; i < Count(); ++i)
        delete Objects(i);
    Clear();
}

// Searches the display captions, case-insensitively, not the field names; the first match wins.
TRecordInfo* TRecordInfoList::FindInfo(const std::string& caption) const {
    for (int i = 0; i < Count(); ++i) {
        auto* info = As<TRecordInfo>(Objects(i));
        if (info && SameText(info->DisplayCaption, caption)) return info;
    }
    return nullptr;
}

// Fields of kind Other make QBERowCondition produce no condition at all.
TQBEFieldKind QBEFieldKind(TFieldType type) {
    switch (type) {
        case TFieldType::ftString:
        case TFieldType::ftFixedChar:
        case TFieldType::ftWideString:
            return TQBEFieldKind::String;
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
        case TFieldType::ftBCD:
        case TFieldType::ftBytes:
        case TFieldType::ftVarBytes:
        case TFieldType::ftLargeint:
            return TQBEFieldKind::Numeric;
        default:
            return TQBEFieldKind::Other;
    }
}

// Currency, BCD and large integers are not among these, so the advanced page quotes their values.
bool QBEUnquotedType(TFieldType type) {
    switch (type) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
        case TFieldType::ftFloat:
        case TFieldType::ftBytes:
            return true;
        default:
            return false;
    }
}

namespace {

bool IsLikeCode(const std::string& code) {
    return SameText(code, "LLIKE") || SameText(code, "RLIKE") || SameText(code, "ILIKE") ||
           SameText(code, "LIKE");
}

// The pattern a like operator compares with: starts with, ends with, contains, or as typed.
std::string LikePattern(const std::string& code, const std::string& value) {
    // For value "ab": LLIKE gives "ab%", RLIKE "%ab", ILIKE "%ab%", LIKE "ab".
    if (SameText(code, "LLIKE")) return value + "%";
    if (SameText(code, "RLIKE")) return "%" + value;
    if (SameText(code, "ILIKE")) return "%" + value + "%";
    return value;
}

}  // namespace

const TQBEOperators& DefaultQBEOperators() {
    // Position matters: QBEAdvancedLine picks operators by index and leaves out the last, and
    // ParseQBEOperators checks the codes position by position.
    if constexpr (kGeneration6) {
        // The generation-6 list shows the operators themselves; "LIKE" takes the pattern as
        // typed.
        static const TQBEOperators operators = {{"=", "="},       {">=", ">="}, {"<=", "<="},
                                                {">", ">"},       {"<", "<"},   {"<>", "<>"},
                                                {"LIKE", "LIKE"}, {"IN", "IN"}};
        return operators;
    }
    static const TQBEOperators operators = {
        {"等于", "="},     {"大于或等于", ">="}, {"小于或等于", "<="}, {"大于", ">"},
        {"小于", "<"},     {"不等于", "<>"},     {"起始于", "LLIKE"},  {"终止于", "RLIKE"},
        {"包含", "ILIKE"}, {"存在于", "IN"},
    };
    return operators;
}

TQBEOperators ParseQBEOperators(const std::string& lines) {
    TQBEOperators parsed;
    // Carriage returns are dropped and the text split at line feeds; a line without a tab, or with
    // either side blank after trimming, is skipped.
    for (const std::string& raw : SplitString(StringReplaceAll(lines, "\r", ""), '\n')) {
        const size_t tab = raw.find('\t');
        if (tab == std::string::npos) continue;
        std::string word = Trim(raw.substr(0, tab));
        std::string code = Trim(raw.substr(tab + 1));
        if (word.empty() || code.empty()) continue;
        parsed.emplace_back(std::move(word), std::move(code));
    }
    // A translation must name the same operators in the same order: the codes are fixed.
    const TQBEOperators& defaults = DefaultQBEOperators();
    // A translation missing one line, or with two codes swapped, is thrown away whole for the
    // defaults; codes compare case-insensitively.
    if (parsed.size() != defaults.size()) return defaults;
    for (size_t i = 0; i < parsed.size(); ++i)
        if (!SameText(parsed[i].second, defaults[i].second)) return defaults;
    return parsed;
}

std::string QBEDateValue(const std::string& text, const TQBEDateFormat& format) {
    if (format.Separator.empty()) return {};
    const std::vector<std::string> parts = SplitString(Trim(text), format.Separator);
    if (parts.size() != 3) return {};
    int a = 0, b = 0, c = 0;
    if (!ReadInt(parts[0], a) || !ReadInt(parts[1], b) || !ReadInt(parts[2], c)) return {};
    int year = 0, month = 0, day = 0;
    // Kind 1 reads year-month-day, 2 month-day-year, 3 day-month-year, 4 and 5 a year counted 1911
    // lower. Kind 1 with text "7-3-5" and separator "-" gives year 7, month 3, day 5.
    switch (format.Kind) {
        case 1:
            year = a, month = b, day = c;
            break;
        case 2:
            year = c, month = a, day = b;
            break;
        case 3:
            year = c, month = b, day = a;
            break;
        case 4:
        case 5:
            year = a + 1911, month = b, day = c;
            break;
        default:
            return {};
    }
    // Zero passes and month or day are not checked against the calendar; the bounds keep the
    // result within eight digits, so the 16-byte buffer holds it. The example above is written
    // "70305".
    if (year < 0 || month < 0 || day < 0 || year > 9999 || month > 99 || day > 99) return {};
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d%.2d%.2d", year, month, day);
    return buffer;
}

std::string QBEYearMonthValue(const std::string& text, const TQBEDateFormat& format) {
    if (format.Separator.empty()) return {};
    const std::vector<std::string> parts = SplitString(Trim(text), format.Separator);
    if (parts.size() != 2) return {};
    int first = 0, second = 0;
    // Both numbers must be positive; kinds 2 and 3 both put the month first.
    if (!ReadInt(parts[0], first) || !ReadInt(parts[1], second) || first <= 0 || second <= 0)
        return {};
    int year = 0, month = 0;
    switch (format.Kind) {
        case 1:
            year = first, month = second;
            break;
        case 2:
        case 3:
            year = second, month = first;
            break;
        case 4:
        case 5:
            year = first + 1911, month = second;
            break;
        default:
            return {};
    }
    if (year > 9999 || month > 99) return {};
    char buffer[16];
    // The year is padded to four digits: kind 1 "7/3" gives "000703".
    std::snprintf(buffer, sizeof buffer, "%.4d%.2d", year, month);
    return buffer;
}

std::string QBERowCondition(const TQBERow& row, const TRecordInfoList& infos,
                            const TQBEDateFormat& format, const TQBEOperators& operators) {
    const std::string field = Trim(row.Field);
    const std::string word = Trim(row.Operator);
    std::string op;
    // The typed operator matches a display word exactly or a code case-insensitively, so "like"
    // finds the LIKE code; the first match wins.
    for (const auto& [display, code] : operators)
        if (display == word || SameText(code, word)) {
            op = code;
            break;
        }
    std::string value = row.Value;
    // Each empty return makes QBEGridCondition skip the row.
    if (field.empty() || op.empty() || Trim(value).empty()) return {};
    const TRecordInfo* info = infos.FindInfo(field);
    if (!info) return {};
    const TQBEFieldKind kind = QBEFieldKind(info->DataType);
    if (kind == TQBEFieldKind::Other) return {};
    const bool in = SameText(op, "IN");
    const bool like = IsLikeCode(op);

    // Skipped for IN, whose elements are mapped one by one below.
    if (!in) value = PickValue(info->PickList.get(), value);
    if (info->ValueKind == TQBEValueKind::Date) value = QBEDateValue(value, format);
    if (info->ValueKind == TQBEValueKind::YearMonth) value = QBEYearMonthValue(value, format);
    if (Trim(value).empty()) return {};

    std::string text;
    if (in) {
        // Every element is a value: a number for numeric fields, a quoted text otherwise.
        std::string list;
        for (const std::string& raw : SplitString(value, ',')) {
            std::string element = Trim(raw);
            if (element.empty()) continue;
            if (kind == TQBEFieldKind::Numeric) {
                // One non-number makes the whole row empty: numeric "1, 2.50" gives "expr IN
                // (1,2.5)" while "1,x" gives nothing.
                if (!NormalisedNumber(element, element)) return {};
            } else {
                element = QuotedStr(PickValue(info->PickList.get(), element));
            }
            list += element + ",";
        }
        if (list.empty()) return {};
        list.pop_back();
        text = info->SqlExpr + " " + op + " (" + list + ")";
    } else {
        // Like operators are written "like" with a quoted pattern even for numeric fields, once
        // the value has passed as a number: LLIKE "12" gives expr like '12%'.
        if (kind == TQBEFieldKind::Numeric && !NormalisedNumber(value, value)) return {};
        std::string written = op;
        if (like) {
            written = "like";
            value = QuotedStr(LikePattern(op, value));
        } else if (kind == TQBEFieldKind::String) {
            value = QuotedStr(value);
        }
        text = info->SqlExpr + " " + written + " " + value;
    }
    // The result always ends in "AND" or " OR", three characters that QBEGridCondition cuts off.
    return Trim(text) + " " + LogicWord(row.Logic);
}

std::string QBEGridCondition(const std::vector<TQBERow>& rows, const TRecordInfoList& infos,
                             const TQBEDateFormat& format, const TQBEOperators& operators) {
    std::string where;
    for (const TQBERow& row : rows) {
        const std::string r = QBERowCondition(row, infos, format, operators);
        // Rows "a = 1 AND" and "b = 2 OR" build " (a = 1 ) AND (b = 2)  OR"; the erase below drops
        // the last three characters, so the last row's logic word never counts.
        if (r.size() < 3) continue;
        where += " (" + r.substr(0, r.size() - 3) + ") " + r.substr(r.size() - 3);
    }
    if (where.size() >= 3) where.erase(where.size() - 3);
    return where;
}

bool QBEWholeWord(const std::string& list, const std::string& word) {
    if (word.empty()) return false;
    auto separator = [](char c) { return c == '\r' || c == '\n' || c == ' ' || c == ','; };
    // A match counts only between separators or the ends: in "a.id, name", "name" is whole but
    // "id" is not, preceded by '.'. Searching on from at + 1 also tries overlapping matches.
    for (size_t at = list.find(word); at != std::string::npos; at = list.find(word, at + 1)) {
        const size_t end = at + word.size();
        if ((at == 0 || separator(list[at - 1])) && (end == list.size() || separator(list[end])))
            return true;
    }
    return false;
}

std::string QBEAdvancedLine(const TQBEAdvancedInput& in) {
    // The advanced page offers every operator of the grid but the last ("IN").
    const TQBEOperators& operators = DefaultQBEOperators();
    // The index must be below the list's size minus one, which leaves the last operator out, and a
    // blank value gives no line.
    if (in.OperatorIndex < 0 || static_cast<size_t>(in.OperatorIndex) + 1 >= operators.size() ||
        Trim(in.Value).empty())
        return {};
    const std::string& code = operators[static_cast<size_t>(in.OperatorIndex)].second;
    const bool like = IsLikeCode(code);
    const std::string op = like ? std::string("like") : code;
    std::string value = like ? LikePattern(code, in.Value) : in.Value;
    const std::string dot = Trim(in.TableName).empty() ? std::string() : std::string(".");
    // The system dates are texts whose first eight characters are the day.
    if (in.DateSubstring)
        return "(SUBSTRING(" + in.TableName + dot + in.FieldName + " ,1,8 ) " + op + " " +
               QuotedStr(value) + ")";
    // Numbers are written as numbers only when they are numbers; everything else is a text.
    if (!like && QBEUnquotedType(in.DataType)) {
        // A value of an unquoted type that is no number gives no line.
        if (!NormalisedNumber(value, value)) return {};
    } else {
        value = QuotedStr(value);
    }
    // An expression found whole in the select list is used in place of table.field.
    if (QBEWholeWord(in.SelectExpressions, in.Expression))
        return "(" + in.Expression + " " + op + " " + value + ")";
    return "(" + in.TableName + dot + in.FieldName + " " + op + " " + value + ")";
}

// The first line stands bare; each later one is indented two spaces and led by AND or OR.
std::string QBEMemoLine(bool first, const std::string& logic, const std::string& line) {
    return first ? line : "  " + LogicWord(logic) + " " + line;
}

std::string QBEOrderText(const std::vector<TQBESortItem>& items, const std::string& tableName,
                         const std::string& selectExpressions) {
    std::string order;
    // Items ("id", descending) and ("total", ascending), table "h" and a select list holding
    // "total" give "h.id desc,total asc"; blank names are skipped.
    const std::string prefix = Trim(tableName).empty() ? std::string() : tableName + ".";
    for (const TQBESortItem& item : items) {
        if (Trim(item.Name).empty()) continue;
        order += (QBEWholeWord(selectExpressions, item.Name) ? std::string() : prefix) + item.Name +
                 (item.Descending ? " desc," : " asc,");
    }
    if (!order.empty()) order.pop_back();
    return order;
}

std::string QBEFullWhere(const std::string& where, const std::string& bodyWhere,
                         const TQBEBodyQuery& q) {
    // A blank body condition leaves the head condition as it is.
    if (Trim(bodyWhere).empty()) return where;
    const std::string head = Trim(q.TableName).empty() ? std::string() : q.TableName + ".";
    const std::string body = Trim(q.BodyTableName).empty() ? std::string() : q.BodyTableName + ".";
    std::string join;
    const std::vector<std::string> keys = SplitString(q.KeyFields, ',');
    const std::vector<std::string> bodyKeys = SplitString(q.BodyKeyFields, ',');
    // Key i pairs with body key i, or the same name when the body list is shorter: KeyFields "id",
    // BodyKeyFields "hid", tables "h" and "b" give " (h.id=b.hid) and ". Blank KeyFields give no
    // join.
    for (size_t i = 0; i < keys.size() && !Trim(q.KeyFields).empty(); ++i) {
        const std::string bodyKey = i < bodyKeys.size() ? Trim(bodyKeys[i]) : Trim(keys[i]);
        join.append(" (").append(head).append(Trim(keys[i])).append("=");
        join.append(body).append(bodyKey).append(") and ");
    }
    // BodyTableName serves both as the table and as its alias; the head record passes when at
    // least one body record meets both the join and bodyWhere.
    const std::string sub = " select count(*) FROM " + q.DatabasePrefix + q.BodyTableName + " " +
                            q.BodyTableName + q.BodyFromSuffix + " where " + join + " ( " +
                            bodyWhere + " ) ";
    std::string full;
    if (!Trim(where).empty()) full = "(" + where + ")" + " and ";
    return full + " (" + sub + ") > 0 ";
}

std::string QBESchemeText(int page, const TQBEScheme& scheme) {
    // Both pages start with TopRow and the top separator.
    std::string text = scheme.TopRow + kSchemeTop;
    if (page == qpGrid) {
        for (const std::vector<std::string>& row : scheme.Rows) {
            const std::string field = row.empty() ? std::string() : row[0];
            const std::string value = row.size() > 2 ? row[2] : std::string();
            // Rows with both field (cell 0) and value (cell 2) empty are left out; the four cells
            // are joined by CRLF, missing ones written empty.
            if (field.empty() && value.empty()) continue;
            for (size_t i = 0; i < 4; ++i) {
                if (i) text += "\r\n";
                if (i < row.size()) text += row[i];
            }
            text += kSchemeRow;
        }
        return text;
    }
    std::string sort;
    // Each sort item is written as name, row separator, "1" or "0", then a tab.
    for (const auto& [item, checked] : scheme.Sort)
        sort += item + kSchemeRow + (checked ? "1" : "0") + "\t";
    return text + scheme.Memo1 + kSchemePart + sort + kSchemePart + (scheme.Body ? "1" : "0") +
           kSchemePart + scheme.Memo2;
}

TQBEScheme ParseQBEScheme(int page, const std::string& text) {
    TQBEScheme scheme;
    // Without the top separator the whole text is TopRow and nothing else is read.
    const size_t top = text.find(kSchemeTop);
    scheme.TopRow = text.substr(0, top);
    const std::string rest = top == std::string::npos ? std::string() : text.substr(top + 1);
    if (page == qpGrid) {
        // Blank rows are skipped; each row is cut into exactly four cells, extra ones dropped and
        // missing ones empty. The trim also takes spaces off the start of the first cell and the
        // end of the last.
        for (const std::string& part : SplitString(rest, kSchemeRow)) {
            const std::string row = Trim(part);
            if (row.empty()) continue;
            std::vector<std::string> cells = SplitString(row, "\r\n");
            cells.resize(4);
            scheme.Rows.push_back(std::move(cells));
        }
        return scheme;
    }
    // Parts in order: Memo1, sort, body flag, Memo2; parts that are missing leave their defaults.
    const std::vector<std::string> parts = SplitString(rest, kSchemePart);
    scheme.Memo1 = parts.empty() ? std::string() : parts[0];
    if (parts.size() > 1 && !Trim(parts[1]).empty()) {
        const std::string& sort = parts[1];
        size_t at = 0;
        // "a", separator, "1", tab, "b", separator, "0", tab reads as (a, on) and (b, off); an
        // item without a separator is added off and ends the loop.
        while (at < sort.size()) {
            const size_t mark = sort.find(kSchemeRow, at);
            const std::string item =
                Trim(sort.substr(at, mark == std::string::npos ? std::string::npos : mark - at));
            if (mark == std::string::npos) {
                if (!item.empty()) scheme.Sort.emplace_back(item, false);
                break;
            }
            const size_t tab = sort.find('\t', mark + 1);
            const std::string flag = sort.substr(
                mark + 1, tab == std::string::npos ? std::string::npos : tab - mark - 1);
            scheme.Sort.emplace_back(item, Trim(flag) == "1");
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
    }
    // The body flag is on only for "1" after trimming.
    scheme.Body = parts.size() > 2 && Trim(parts[2]) == "1";
    if (parts.size() > 3) scheme.Memo2 = parts[3];
    return scheme;
}

}  // namespace kz
