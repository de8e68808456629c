// The pictures of a program window's toolbar and menus, drawn at 18 x 18 pixels: add, query,
// edit, delete, print, first, prior, next, last and refresh, in that order.
#pragma once

namespace kz {

class TImageList;

inline constexpr int kToolImageSize = 18;
inline constexpr int kToolImageCount = 10;

// Appends the ten pictures to the list (which should be 18 x 18).
void AddProgramToolImages(TImageList* list);
// The save and cancel pictures of the single-table form (images 10 and 11 after the above).
void AddSingleToolImages(TImageList* list);
// The calculator and colour-filter pictures, in that order.
void AddCalculatorAndFilterImages(TImageList* list);
// The run-the-query picture of the query-job form.
void AddQueryRunImage(TImageList* list);
// Two 12 x 12 arrows for sorted column titles: ascending, then descending.
void AddSortImages(TImageList* list);

}  // namespace kz
