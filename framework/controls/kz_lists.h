// The framework's list controls: TFCheckListBox (check marks in a chosen style, lines the user
// drags into another order), TKzComboBox (a combo box with an attached caption label) and
// TFDbCheckBox (a data-aware check box whose two states store "Y" and "N" unless told).
#pragma once

#include <string>

#include "framework/controls/attached_label.h"
#include "framework/data/generation.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/stdctrls.h"

namespace kz {

// How a checked line of a TFCheckListBox shows its mark.
enum TFCheckStyle {
    fcsCheckBox,   // the box with a tick
    fcsCheckMark,  // a tick without a box
    fcsCross,      // a cross
    fcsSquare,     // a filled square
    fcsDescending  // a downward arrow: the line is taken in descending order
};
KZ_DECLARE_ENUM(TFCheckStyle);

class TFCheckListBox : public TCheckListBox {
    KZ_CLASS(TFCheckListBox, TCheckListBox)
  public:
    explicit TFCheckListBox(TComponent* owner);

    TFCheckStyle CheckStyle() const { return checkStyle_; }
    void SetCheckStyle(TFCheckStyle v);
    // Whether the user reorders the lines by dragging one onto another.
    bool DragReorder() const { return dragReorder_; }
    void SetDragReorder(bool v) { dragReorder_ = v; }
    // The line being dragged; -1 when none.
    int DraggedIndex() const { return dragging_ ? dragIndex_ : -1; }

    // Moves a line with its check mark and enabled state; it stays the selected line.
    void MoveItem(int from, int to);

    // A dragged line was dropped in its new place.
    TNotifyEvent OnItemMoved;

    void DrawItem(int index, TRect rect, TOwnerDrawState state) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

  private:
    TFCheckStyle checkStyle_ = fcsCheckBox;
    bool dragReorder_ = false;
    int dragIndex_ = -1;
    bool dragging_ = false;
};

#if KZ_GENERATION != 6
// A combo box with a caption label (LabelCaption); not in generation 6.
class TKzComboBox : public TLabelledControl<TComboBox> {
    KZ_CLASS(TKzComboBox, TComboBox)
  public:
    explicit TKzComboBox(TComponent* owner);

    const std::string& LabelCaption() const { return label_.Caption(); }
    void SetLabelCaption(const std::string& caption) { label_.SetCaption(caption); }
};
#endif

class TFDbCheckBox : public TDBCheckBox {
    KZ_CLASS(TFDbCheckBox, TDBCheckBox)
  public:
    explicit TFDbCheckBox(TComponent* owner);
};

}  // namespace kz
