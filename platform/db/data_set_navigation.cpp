// TDataSet: moving the cursor, record numbers, bookmarks, Locate and Lookup.
#include "platform/db/data_set.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"

namespace kz {

// Shared tail of every cursor move: the concrete data set reacts first, then the calculated fields
// are recomputed, so the data sources and AfterScroll handlers already see the new record's
// calculated values.
void TDataSet::NotifyScrolled(TDataEvent event) {
    AfterCursorMove();
    CalculateFields();
    DataEvent(event);
    AfterScroll(this);
}

void TDataSet::First() {
    // CheckBrowseMode posts a changed record or cancels an unchanged one before the move. On an
    // empty set the position becomes -1 and both Bof and Eof are true.
    CheckBrowseMode();
    BeforeScroll(this);
    int count = InternalRecordCount();
    InternalSetPosition(count > 0 ? 0 : -1);
    bof_ = true;
    eof_ = count == 0;
    NotifyScrolled(TDataEvent::deDataSetChange);
}

void TDataSet::Last() {
    CheckBrowseMode();
    BeforeScroll(this);
    // Fetching everything first makes the last reached record the true last one. On an empty set,
    // count - 1 gives the -1 no-record position.
    while (InternalFetchMore()) {
    }
    int count = InternalRecordCount();
    InternalSetPosition(count - 1);
    eof_ = true;
    bof_ = count == 0;
    NotifyScrolled(TDataEvent::deDataSetChange);
}

int TDataSet::MoveBy(int distance) {
    CheckBrowseMode();
    BeforeScroll(this);
    // At the matching end the call returns 0 without moving, after BeforeScroll has already fired.
    if ((distance > 0 && eof_) || (distance < 0 && bof_) || distance == 0) return 0;
    int count = InternalRecordCount();
    int pos = InternalPosition();
    bof_ = eof_ = false;
    int target = pos + distance;
    // Past the end, more records are fetched until the target fits or none come. Example: pos 8,
    // count 10, distance 5 gives target 13; with nothing fetched it is clamped to 9, Eof is set
    // and 1 is returned.
    while (target >= count && InternalFetchMore())
        count = InternalRecordCount();
    if (target >= count) {
        target = count - 1;
        eof_ = true;
    } else if (target < 0) {
        target = 0;
        bof_ = true;
    }
    InternalSetPosition(target);
    NotifyScrolled(TDataEvent::deDataSetScroll);
    return target - pos;
}

bool TDataSet::IsEmpty() const {
    CheckActive();
    // A record being inserted is not counted by InternalRecordCount until posted, yet the set is
    // not empty while it exists.
    return InternalRecordCount() == 0 && state_ != TDataSetState::dsInsert;
}

int TDataSet::RecordCount() const {
    CheckActive();
    return InternalRecordCount();
}

int TDataSet::RecNo() const {
    CheckActive();
    // While a view row other than the cursor's is read, RecNo reports that row's position, and -1
    // for a row outside the view.
    if (readRow_ >= 0 && readPosition_ != kCursorRecord)
        return readPosition_ >= 0 ? readPosition_ + 1 : -1;
    if (state_ == TDataSetState::dsInsert) return -1;
    return InternalPosition() + 1;
}

void TDataSet::SetRecNo(int recNo) {
    CheckBrowseMode();
    int count = InternalRecordCount();
    if (count == 0) return;
    // Example with 5 records: recNo 0 goes to position 0 and recNo 99 to position 4. Nothing fires
    // when empty or already there, and Bof/Eof are cleared even at an end.
    int target = std::clamp(recNo, 1, count) - 1;
    if (target == InternalPosition()) return;
    BeforeScroll(this);
    InternalSetPosition(target);
    bof_ = eof_ = false;
    NotifyScrolled(TDataEvent::deDataSetChange);
}

// ---- bookmarks ----

TBookmark TDataSet::GetBookmark() const {
    CheckActive();
    // The new record has no bookmark, because it is not in the record set until posted.
    if (InternalPosition() < 0 || state_ == TDataSetState::dsInsert) return TBookmark{};
    return TBookmark{this, InternalBookmark()};
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
    return Active() && bookmark.DataSet == this && bookmark.Id >= 0 &&
           InternalBookmarkPosition(bookmark.Id) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    CheckBrowseMode();
    // Both checks run before BeforeScroll, so a refused bookmark fires no scroll events.
    if (bookmark.DataSet != this || bookmark.Id < 0)
        DatabaseError("Bookmark does not belong to this dataset", Name());
    int pos = InternalBookmarkPosition(bookmark.Id);
    if (pos < 0) DatabaseError("Record not found", Name());
    BeforeScroll(this);
    InternalSetPosition(pos);
    bof_ = eof_ = false;
    NotifyScrolled(TDataEvent::deDataSetChange);
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
    bool va = a.DataSet == this && a.Id >= 0;
    bool vb = b.DataSet == this && b.Id >= 0;
    // Invalid bookmarks sort first. If a is invalid and b valid, the result is -1; two invalid
    // bookmarks compare equal.
    if (!va || !vb) return va == vb ? 0 : (va ? 1 : -1);
    if (a.Id == b.Id) return 0;
    // A record that has gone has position -1, so it sorts before every existing record.
    int pa = InternalBookmarkPosition(a.Id), pb = InternalBookmarkPosition(b.Id);
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

// ---- searching ----

namespace {
std::vector<Variant> KeyValueList(const Variant& values, size_t count) {
    std::vector<Variant> out;
    // One key field may take a plain value. Otherwise the array must hold exactly one element per
    // field; a scalar for two fields is refused.
    if (count == 1 && !values.IsArray()) {
        out.push_back(values);
        return out;
    }
    if (!values.IsArray()) DatabaseError("Locate needs one value per key field");
    const VarArray* a = values.Array();
    if (static_cast<size_t>(a->Elements().size()) != count)
        DatabaseError("Locate needs one value per key field");
    for (const Variant& v : a->Elements())
        out.push_back(v);
    return out;
}

bool MatchValue(const TField& field, const Variant& have, const Variant& want,
                TLocateOptions options) {
    // Null or empty matches only null or empty.
    if (want.IsEmptyOrNull() || have.IsEmptyOrNull())
        return want.IsEmptyOrNull() && have.IsEmptyOrNull();
    if (IsStringType(field.DataType())) {
        std::string a = have.AsString(), b = want.AsString();
        if (options.Contains(TLocateOption::loCaseInsensitive)) {
            a = UpperCase(a);
            b = UpperCase(b);
        }
        // Partial key is a prefix test. Example: the stored "SMITHSON" matches the wanted "SMITH",
        // not the reverse.
        if (options.Contains(TLocateOption::loPartialKey)) return a.compare(0, b.size(), b) == 0;
        return a == b;
    }
    // Other types go through VarCompare, and values it cannot compare count as no match.
    try {
        return VarCompare(have, want) == 0;
    } catch (const Exception&) {
        return false;
    }
}
}  // namespace

int TDataSet::InternalLocate(const std::vector<TField*>& fields, const std::vector<Variant>& values,
                             TLocateOptions options, int from) const {
    int count = InternalRecordCount();
    // Linear scan through InternalValueAt, so the cursor never moves; the first mismatching field
    // ends a record's test.
    for (int pos = from; pos < count; ++pos) {
        bool all = true;
        for (size_t i = 0; i < fields.size() && all; ++i)
            all = MatchValue(*fields[i], InternalValueAt(*fields[i], pos), values[i], options);
        if (all) return pos;
    }
    return -1;
}

bool TDataSet::Locate(std::string_view keyFields, const Variant& keyValues,
                      TLocateOptions options) {
    // A pending edit is posted or cancelled even when no record matches.
    CheckBrowseMode();
    std::vector<TField*> fields = GetFieldList(keyFields);
    if (fields.empty()) DatabaseError("Locate needs at least one key field", Name());
    std::vector<Variant> values = KeyValueList(keyValues, fields.size());
    int pos = InternalLocate(fields, values, options, 0);
    if (pos < 0) return false;
    BeforeScroll(this);
    InternalSetPosition(pos);
    bof_ = eof_ = false;
    NotifyScrolled(TDataEvent::deDataSetChange);
    return true;
}

Variant TDataSet::Lookup(std::string_view keyFields, const Variant& keyValues,
                         std::string_view resultFields) {
    // Lookup skips CheckBrowseMode, ignores locate options and never moves. One result field gives
    // a plain value; several give an array in list order.
    CheckActive();
    std::vector<TField*> fields = GetFieldList(keyFields);
    std::vector<TField*> results = GetFieldList(resultFields);
    std::vector<Variant> values = KeyValueList(keyValues, fields.size());
    int pos = InternalLocate(fields, values, {}, 0);
    if (pos < 0) return Variant::Null();
    if (results.size() == 1) return InternalValueAt(*results[0], pos);
    std::vector<Variant> out;
    for (TField* f : results)
        out.push_back(InternalValueAt(*f, pos));
    return VarArrayOf(out);
}

// ---- rows of a view ----

bool TDataSet::StoredTextAt(const TField&, int, std::string_view&) const {
    // The base class stores no texts, so views read the field.
    return false;
}

int TDataSet::ViewRowCount() const {
    if (!Active()) return 0;
    // While inserting, the view has one extra row for the new record.
    return InternalRecordCount() + (state_ == TDataSetState::dsInsert ? 1 : 0);
}

int TDataSet::ViewCurrentRow() const {
    if (!Active()) return -1;
    if (state_ == TDataSetState::dsInsert) return insertRow_;
    int count = InternalRecordCount();
    int pos = InternalPosition();
    // The min keeps a position past the end on the last row.
    return count == 0 || pos < 0 ? -1 : std::min(pos, count - 1);
}

void TDataSet::BeginReadRow(int row) {
    // Clearing readRow_ first lets ViewRowCount and ViewCurrentRow read the cursor normally.
    readRow_ = -1;
    readCalcValues_.clear();
    int rows = ViewRowCount();
    if (row < 0 || row >= rows) {
        readPosition_ = kNoRecord;
        // A negative row is stored as 0 so ReadingRow stays true. All calculated values read as
        // Null.
        readRow_ = std::max(row, 0);
        readCalcValues_.assign(static_cast<size_t>(calcCount_), Variant::Null());
        return;
    }
    if (row == ViewCurrentRow()) {
        // The cursor's row reads the live record being edited and its own calculated values, so no
        // row values are made.
        readPosition_ = kCursorRecord;
        readRow_ = row;
        return;
    }
    // Rows after the new record are the records from its place on.
    bool inserting = state_ == TDataSetState::dsInsert;
    // Example: insertRow_ 2, row 4 reads position 3, while row 1 reads position 1.
    readPosition_ = inserting && row > insertRow_ ? row - 1 : row;
    readRow_ = row;
    readCalcValues_.assign(static_cast<size_t>(calcCount_), Variant::Null());
    if (!HasCalcFields()) return;
    // The row's calculated fields are worked out by the same handlers as the cursor's; their
    // reads come from the row and their writes go to the row's values. A handler that fails
    // leaves the rest of the row's calculated values empty rather than stop a view painting.
    try {
        // readRow_ and readPosition_ are already set, so the handlers' field reads come from this
        // row.
        RunCalcFields(readCalcValues_);
    } catch (const Exception&) {
    }
}

void TDataSet::EndReadRow() {
    readRow_ = -1;
    readPosition_ = kNoRecord;
    readCalcValues_.clear();
}

// Uses the same row-to-position mapping as BeginReadRow.
TBookmark TDataSet::BookmarkOfRow(int row) const {
    if (!Active() || row < 0 || row >= ViewRowCount()) return {};
    bool inserting = state_ == TDataSetState::dsInsert;
    if (inserting && row == insertRow_) return {};
    int position = inserting && row > insertRow_ ? row - 1 : row;
    int64_t id = InternalBookmarkAt(position);
    return id < 0 ? TBookmark{} : TBookmark{this, id};
}

int TDataSet::RowOfBookmark(const TBookmark& bookmark) const {
    if (!Active() || bookmark.DataSet != this || !bookmark.IsValid()) return -1;
    int position = InternalBookmarkPosition(bookmark.Id);
    if (position < 0) return -1;
    bool inserting = state_ == TDataSetState::dsInsert;
    // Inverse of that mapping. Example: with insertRow_ 2, position 2 shows at row 3.
    return inserting && position >= insertRow_ ? position + 1 : position;
}

}  // namespace kz
