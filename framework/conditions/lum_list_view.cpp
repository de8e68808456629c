// TLumListView: rows of values, column sorting, duplicate removal and the focus-first click.
#include "framework/conditions/lum_list_view.h"

#include <unordered_set>

#include "framework/conditions/text_order.h"
#include "platform/rtl/sysutils.h"

namespace kz {

// The names are bound to the values in declaration order.
KZ_DEFINE_ENUM(TCheckDuplicate, "cd_None", "cd_CheckCase", "cd_CaseInsensitive")

namespace {

// Holds the items in their update state (one change notice at the end), also on exceptions.
class TItemsUpdate {
  public:
    // BeginUpdate here and EndUpdate in the destructor stay paired even when a Delete raises.
    explicit TItemsUpdate(TListItems* items) : items_(items) { items_->BeginUpdate(); }
    ~TItemsUpdate() { items_->EndUpdate(); }
    TItemsUpdate(const TItemsUpdate&) = delete;
    TItemsUpdate& operator=(const TItemsUpdate&) = delete;

  private:
    TListItems* items_;
};

}  // namespace

KZ_DEFINE_CLASS(TLumListView, TListView)
void TLumListView::DescribeClass(TClassBuilder<TLumListView>& b) {
    b.Property("ColumnsAutoSize", &TLumListView::ColumnsAutoSize, &TLumListView::SetColumnsAutoSize)
        .Property("CheckDuplicate", &TLumListView::CheckDuplicate)
        .Property("SortColumn", &TLumListView::SortColumn)
        .Property("SortAscending", &TLumListView::SortAscending);
}

// Header clicks sort through SortBy with the column's index, and the built-in sort compares
// through CompareItems as well.
TLumListView::TLumListView(TComponent* owner) : TListView(owner) {
    SetViewStyle(vsReport);
    OnCompare = TLVCompareEvent(this, &TLumListView::Compare);
    OnColumnClick = TLVColumnClickEvent::Function(
        [this](TObject*, TListColumn* column) { SortBy(column->Index()); });
}

// Setting it false leaves the widths as they are.
void TLumListView::SetColumnsAutoSize(bool v) {
    columnsAutoSize_ = v;
    if (v) SizeColumns();
}

std::string TLumListView::ColumnText(const TListItem* item, int column) {
    // Column 0 or below is the caption; column 2 is SubItems[1]; a column past the last sub-item
    // gives "".
    if (column <= 0) return item->Caption();
    const TStrings* sub = item->SubItems();
    return column - 1 < sub->Count() ? sub->Get(column - 1) : std::string();
}

int TLumListView::CompareItems(const TListItem* a, const TListItem* b) const {
    int result = CompareLocaleText(ColumnText(a, SortColumn), ColumnText(b, SortColumn));
    // The caption is asked again only when it was not already the sort column; descending negates
    // the whole result, ties included.
    if (result == 0 && SortColumn != 0) result = CompareLocaleText(a->Caption(), b->Caption());
    if (result == 0) result = CompareLocaleText(ColumnText(a, 1), ColumnText(b, 1));
    return SortAscending ? result : -result;
}

void TLumListView::Compare(TObject*, TListItem* a, TListItem* b, intptr_t, int& result) {
    result = CompareItems(a, b);
}

void TLumListView::SortBy(int column) {
    // Only a list already in the column's order turns round; an unsorted one sorts ascending.
    if (column == SortColumn && (sortedBySortColumn_ || SortType() != stNone)) {
        SortAscending = !SortAscending;
    } else {
        SortColumn = column;
        SortAscending = true;
    }
    CustomSort([this](TListItem* a, TListItem* b, intptr_t) { return CompareItems(a, b); }, 0);
    sortedBySortColumn_ = true;
}

bool TLumListView::AddValues(const std::vector<std::string>& values) {
    if (values.empty()) return false;
    try {
        // An empty list given three values gets the columns "Data", "Data2" and "Data3".
        while (Columns()->Count() < static_cast<int>(values.size())) {
            TListColumn* column = Columns()->Add();
            int number = Columns()->Count();
            column->SetCaption(number == 1 ? "Data" : "Data" + IntToStr(number));
        }
        TListItem* item = Items()->Add();
        // Sub-items first: setting the caption sorts a sorted list, ties by the sub-item.
        for (size_t i = 1; i < values.size() && static_cast<int>(i) < Columns()->Count(); ++i)
            item->SubItems()->Add(values[i]);
        item->SetCaption(values[0]);
        // A row with an empty caption is put in place with a full AlphaSort.
        if (values[0].empty() && SortType() != stNone) AlphaSort();
        // May delete the row just added; the call still answers true.
        RemoveDuplicates();
        if (columnsAutoSize_) SizeColumns();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TLumListView::AddValues(const Variant& values) {
    std::vector<std::string> texts;
    try {
        if (const VarArray* array = values.Array()) {
            // Only one-dimensional arrays are taken, read from low to high bound; an empty or null
            // single value leaves texts empty, so the other overload answers false.
            if (array->DimCount() != 1) return false;
            for (int i = array->LowBound(1); i <= array->HighBound(1); ++i)
                texts.push_back(VarToStr((*array)[i]));
        } else if (!values.IsEmptyOrNull()) {
            texts.push_back(VarToStr(values));
        }
    } catch (const std::exception&) {
        return false;
    }
    return AddValues(texts);
}

void TLumListView::RemoveDuplicates() {
    // Indices are collected front to back so the first of equal captions stays, and deleted back
    // to front so earlier indices keep pointing at their items. Case-insensitive "a", "B", "A"
    // deletes the third.
    if (CheckDuplicate == cd_None) return;
    // The first of equal items stays: in a list sorted by caption that is the walk from the
    // end deleting each item equal to its predecessor; other sort columns keep it too.
    std::unordered_set<std::string> seen;
    std::vector<int> duplicates;
    for (int i = 0; i < Items()->Count(); ++i) {
        const std::string& caption = Items()->Item(i)->Caption();
        std::string key = CheckDuplicate == cd_CheckCase ? caption : LocaleTextKey(caption);
        if (!seen.insert(std::move(key)).second) duplicates.push_back(i);
    }
    if (duplicates.empty()) return;
    TItemsUpdate update(Items());
    for (auto it = duplicates.rbegin(); it != duplicates.rend(); ++it)
        Items()->Delete(*it);
}

void TLumListView::SizeColumns() {
    // An empty list with a hidden header keeps its widths.
    if (Items()->Count() == 0 && !ShowColumnHeaders()) return;
    for (int i = 0; i < Columns()->Count(); ++i)
        Column(i)->SetWidth(ShowColumnHeaders() ? ColumnHeaderWidth : ColumnTextWidth);
}

void TLumListView::DeleteFocused() {
    // Walks from the end so a deletion does not shift items still to be checked.
    for (int i = Items()->Count() - 1; i >= 0; --i)
        if (Items()->Item(i)->Focused()) Items()->Delete(i);
}

bool TLumListView::TakeFocus() {
    // Returns whether the list has the focus after the attempt, so a list that cannot take it
    // ignores the click.
    if (!Focused() && CanFocus()) SetFocus();
    return Focused();
}

void TLumListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Only the left button waits for the focus; other buttons pass through at once.
    if (button == mbLeft && !TakeFocus()) return;
    TListView::MouseDown(button, shift, x, y);
}

void TLumListView::LeftClick(TListItem* item, TShiftState shift) {
    if (!TakeFocus()) return;
    ClickItem(item, shift);
}

}  // namespace kz
