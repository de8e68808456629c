// The conditions of the query-by-example dialog as texts: the WHERE text of the condition grid
// (one row per field, operator, value and AND/OR), the lines of the advanced page, the ORDER BY
// list, the body sub-query, and the scheme texts under which the user keeps conditions on the
// server. Every value the user types goes into a condition as a value: quoted with its single
// quotes doubled, or read as a number.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/db_types.h"
#include "platform/rtl/string_list.h"

namespace kz {

// How a field's type takes part in conditions.
enum class TQBEFieldKind { String, Numeric, Other };
TQBEFieldKind QBEFieldKind(TFieldType type);
// The types the advanced page writes without quotes.
bool QBEUnquotedType(TFieldType type);

// What the grid's value cell of a field holds besides plain text.
enum class TQBEValueKind { Plain, Date, YearMonth };

// One field offered in the condition grid.
class TRecordInfo : public TObject {
    KZ_CLASS(TRecordInfo, TObject)
  public:
    TRecordInfo();
    ~TRecordInfo() override;
    std::string DisplayCaption;
    std::string EditMask;
    // "display text<TAB>stored value" lines.
    std::unique_ptr<TStringList> PickList;
    std::string SqlExpr;
    TFieldType DataType = TFieldType::ftString;
    bool IsCheckBox = false;
    TQBEValueKind ValueKind = TQBEValueKind::Plain;
};

// "FIELD=caption" lines with their TRecordInfo (owned).
class TRecordInfoList : public TStringList {
    KZ_CLASS(TRecordInfoList, TStringList)
  public:
    TRecordInfoList() = default;
    ~TRecordInfoList() override;
    void AddInfo(const std::string& fieldName, TRecordInfo* info);
    void ClearAll();
    // The first record whose caption equals caption without regard to case.
    TRecordInfo* FindInfo(const std::string& caption) const;
};

// The operator table: display word and code, one pair per operator, in the grid's order.
using TQBEOperators = std::vector<std::pair<std::string, std::string>>;
const TQBEOperators& DefaultQBEOperators();
// Reads "display<TAB>code" lines (a translated table); the default table when none is usable.
TQBEOperators ParseQBEOperators(const std::string& lines);

// The cells of one grid row as shown: field caption, operator word, value, logic word.
struct TQBERow {
    std::string Field, Operator, Value, Logic;
};

// How the program shows dates: its date kind 1-5 and separator.
struct TQBEDateFormat {
    int Kind = 1;
    std::string Separator = "/";
};

// "YYYYMMDD" of a date typed in the program's date format; empty when it is none.
std::string QBEDateValue(const std::string& text, const TQBEDateFormat& format);
// "YYYYMM" of a year-month typed in the program's format; empty when it is none.
std::string QBEYearMonthValue(const std::string& text, const TQBEDateFormat& format);

// One row's condition followed by " " and its logic word; empty when the row gives none.
std::string QBERowCondition(const TQBERow& row, const TRecordInfoList& infos,
                            const TQBEDateFormat& format,
                            const TQBEOperators& operators = DefaultQBEOperators());
// The WHERE text of the grid's rows (without "where"); empty when no row gives a condition.
std::string QBEGridCondition(const std::vector<TQBERow>& rows, const TRecordInfoList& infos,
                             const TQBEDateFormat& format,
                             const TQBEOperators& operators = DefaultQBEOperators());

// True when word occurs in list preceded by its start, CR, LF, blank or comma and followed by
// its end or one of the same.
bool QBEWholeWord(const std::string& list, const std::string& word);

// One line of the advanced page for field (its column expression when the select list gives
// one), the operator chosen by index (0 "=" ... 8 "contains") and the value typed. Dates of the
// system columns are compared on their first eight characters when dateSubstring is set.
struct TQBEAdvancedInput {
    std::string TableName;
    std::string SelectExpressions;
    std::string FieldName;
    std::string Expression;
    TFieldType DataType = TFieldType::ftString;
    int OperatorIndex = 0;
    std::string Value;
    bool DateSubstring = false;
};
std::string QBEAdvancedLine(const TQBEAdvancedInput& input);
// The line as the memo takes it: the first unchanged, later ones after "  " + logic + " ".
std::string QBEMemoLine(bool first, const std::string& logic, const std::string& line);

// The ORDER BY list of the chosen sort fields (without "order by").
struct TQBESortItem {
    std::string Name;
    bool Descending = false;
};
std::string QBEOrderText(const std::vector<TQBESortItem>& items, const std::string& tableName,
                         const std::string& selectExpressions);

// The head condition combined with the count of matching body records.
struct TQBEBodyQuery {
    std::string TableName, KeyFields;
    std::string BodyTableName, BodyKeyFields;
    // The company database name and ".." before the body table, or empty.
    std::string DatabasePrefix;
    std::string BodyFromSuffix;
};
std::string QBEFullWhere(const std::string& where, const std::string& bodyWhere,
                         const TQBEBodyQuery& query);

// ---- schemes ---------------------------------------------------------------------------------

// Page indexes of the dialog.
enum TQBEPage : int { qpGrid = 0, qpAdvanced = 1, qpBody = 2 };

struct TQBEScheme {
    std::string TopRow;
    // Grid page: the rows' four cells.
    std::vector<std::vector<std::string>> Rows;
    // Advanced and body pages.
    std::string Memo1;
    std::vector<std::pair<std::string, bool>> Sort;  // item text, check mark
    bool Body = false;
    std::string Memo2;
};
std::string QBESchemeText(int page, const TQBEScheme& scheme);
TQBEScheme ParseQBEScheme(int page, const std::string& text);

}  // namespace kz
