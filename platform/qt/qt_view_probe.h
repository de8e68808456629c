// Measuring what a table view on the screen costs, for benchmarks that must not depend on the
// toolkit themselves: the view of a control's peer, or a bare table view over a plain model of
// texts, each moved one row and repainted at a time, or repainted where it stands.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kz {

class TControl;

class TQtTableProbe {
  public:
    virtual ~TQtTableProbe() = default;
    // The table view of a control's peer (a data grid's); nullptr when it has none.
    static std::unique_ptr<TQtTableProbe> Of(TControl* control);
    // A bare table view with rows of fixed height over texts kept in a vector (text(row, col)
    // gives them once, at creation), shown at the given size.
    static std::unique_ptr<TQtTableProbe> BareView(
        int rows, const std::vector<int>& columnWidths, int rowHeight, int width, int height,
        const std::function<std::string(int row, int col)>& text);

    virtual int RowCount() const = 0;
    // Puts the first row shown at row.
    virtual void ScrollTo(int row) = 0;
    // Moves the view one row on (back to start near the end) and repaints it before returning.
    virtual void ScrollStep(int start) = 0;
    // Repaints the whole view where it stands before returning.
    virtual void Repaint() = 0;
};

}  // namespace kz
