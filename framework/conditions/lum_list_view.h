// TLumListView: the report list of chosen values inside the select panel, with what editing
// such a list needs: adding rows of values, sorting by a column, removing duplicates.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/listview.h"

namespace kz {

// Which values count as duplicates of one another.
enum TCheckDuplicate { cd_None, cd_CheckCase, cd_CaseInsensitive };
KZ_DECLARE_ENUM(TCheckDuplicate);

class TLumListView : public TListView {
    KZ_CLASS(TLumListView, TListView)
  public:
    explicit TLumListView(TComponent* owner);

    // Columns sized to their contents whenever values are added (and at once when set).
    bool ColumnsAutoSize() const { return columnsAutoSize_; }
    void SetColumnsAutoSize(bool v);
    TCheckDuplicate CheckDuplicate = cd_None;
    // The sort column (0 the caption, k sub-item k - 1) and its direction.
    int SortColumn = 0;
    bool SortAscending = true;

    // One row: the first value is the caption, the next ones sub-items. Columns "Data2",
    // "Data3", ... are added for values beyond the last column. Duplicates are removed and the
    // columns sized afterwards as the settings ask. False for no value, or when adding raised.
    bool AddValues(const std::vector<std::string>& values);
    // The same from a variant: an array (its elements in order) or a single value.
    bool AddValues(const Variant& values);
    // Removes every item equal to one before it (by caption, as CheckDuplicate says).
    void RemoveDuplicates();
    // Sorts by the column (a click on its header): the column the list is sorted by turns
    // round, any other sorts ascending.
    void SortBy(int column);
    // Sizes every column to its contents (and to its caption while the header shows).
    void SizeColumns();
    // Deletes the items in the focused state.
    void DeleteFocused();
    // The text shown in a column: 0 the caption, k sub-item k - 1 (empty when missing).
    static std::string ColumnText(const TListItem* item, int column);
    // The sort order: the sort column's texts in the code page's order without regard to
    // case, ties broken by the caption and then by the first sub-item.
    int CompareItems(const TListItem* a, const TListItem* b) const;

    // A left click takes the focus first; the click counts only once the list has it.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void LeftClick(TListItem* item, TShiftState shift = {});

  private:
    void Compare(TObject* sender, TListItem* a, TListItem* b, intptr_t data, int& result);
    bool TakeFocus();
    bool columnsAutoSize_ = false;
    bool sortedBySortColumn_ = false;
};

}  // namespace kz
