// TFCheckListBox, TKzComboBox and TFDbCheckBox.
#include "framework/controls/kz_lists.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"

namespace kz {

// The names must follow the order of TFCheckStyle's values, because each value is streamed by its
// position in this list.
KZ_DEFINE_ENUM(TFCheckStyle, "fcsCheckBox", "fcsCheckMark", "fcsCross", "fcsSquare",
               "fcsDescending")

namespace {
// TKzComboBox is registered only where it is declared, that is, outside generation 6.
const bool kListsRegistered = [] {
    RegisterClass(TFCheckListBox::StaticClass());
#if KZ_GENERATION != 6
    RegisterClass(TKzComboBox::StaticClass());
#endif
    RegisterClass(TFDbCheckBox::StaticClass());
    return true;
}();

// The side in pixels of the box drawn for each line's mark.
constexpr int kMarkBox = 13;
}  // namespace

// ---- TFCheckListBox ------------------------------------------------------------------------

KZ_DEFINE_CLASS(TFCheckListBox, TCheckListBox)
void TFCheckListBox::DescribeClass(TClassBuilder<TFCheckListBox>& b) {
    b.Property("CheckStyle", &TFCheckListBox::CheckStyle, &TFCheckListBox::SetCheckStyle)
        .Property("DragReorder", &TFCheckListBox::DragReorder, &TFCheckListBox::SetDragReorder)
        .EventProperty("OnItemMoved", &TFCheckListBox::OnItemMoved);
}

TFCheckListBox::TFCheckListBox(TComponent* owner) : TCheckListBox(owner) {
    (void)kListsRegistered;
}

void TFCheckListBox::SetCheckStyle(TFCheckStyle v) {
    // Repeating the same style does not reset Style or repaint.
    if (v == checkStyle_) return;
    checkStyle_ = v;
    // Every style but the plain box is drawn here.
    SetStyle(v == fcsCheckBox ? lbStandard : lbOwnerDrawFixed);
    Invalidate();
}

// Out-of-range indices or from == to do nothing. Because to is counted after the line is removed,
// the line ends up exactly at to. Example: [A,B,C,D,E] with from 1 and to 3 gives [A,C,D,B,E].
void TFCheckListBox::MoveItem(int from, int to) {
    const int n = Count();
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
    // The check state, enabled flag, object and text are all captured before the delete, because
    // deleting the line discards them.
    const TCheckBoxState state = State(from);
    const bool enabled = ItemEnabled(from);
    TObject* object = Items()->Objects(from);
    const std::string text = Items()->Get(from);
    Items()->Delete(from);
    Items()->InsertObject(to, text, object);
    SetState(to, state);
    SetItemEnabled(to, enabled);
    // The selection follows the moved line.
    SetItemIndex(to);
}

void TFCheckListBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    // Plain-box style, or any OnDrawItem handler, leaves drawing to the base class.
    if (Style() == lbStandard || OnDrawItem) {
        TCheckListBox::DrawItem(index, rect, state);
        return;
    }
    TCanvas* canvas = Canvas();
    canvas->Font.Assign(Font());
    canvas->BrushColor = state.Contains(odSelected) ? clHighlight : Color();
    canvas->FillRect(rect);
    // The box is centred vertically. Example: a 17-pixel line gives (17 - 13) / 2 = 2 pixels above
    // the box. A line shorter than the box gives 0, and the box runs past its bottom.
    const int top = rect.Top + std::max(0, (rect.Bottom - rect.Top - kMarkBox) / 2);
    const TRect box = Bounds(rect.Left + 2, top, kMarkBox, kMarkBox);
    canvas->BrushColor = clWindow;
    canvas->FillRect(box);
    canvas->PenColor = clGray;
    canvas->MoveTo(box.Left, box.Top);
    // The rectangle's right and bottom edges are exclusive, hence the -1 on the outline.
    canvas->LineTo(box.Right - 1, box.Top);
    canvas->LineTo(box.Right - 1, box.Bottom - 1);
    canvas->LineTo(box.Left, box.Bottom - 1);
    canvas->LineTo(box.Left, box.Top);
    if (state.Contains(odChecked) || Checked(index)) {
        canvas->PenColor = clWindowText;
        // The mark is drawn 3 pixels in from the left and top and 4 in from the right and bottom.
        // In a 13-pixel box that leaves a 6-pixel span from l to r.
        const int l = box.Left + 3, t = box.Top + 3, r = box.Right - 4, b = box.Bottom - 4;
        switch (checkStyle_) {
            // fcsCheckBox normally gives lbStandard and returns earlier. If the list is still
            // owner-drawn, it gets the same tick as fcsCheckMark.
            case fcsCheckBox:
            case fcsCheckMark:
                canvas->MoveTo(l, t + 3);
                canvas->LineTo(l + 2, b);
                canvas->LineTo(r, t);
                break;
            case fcsCross:
                canvas->MoveTo(l, t);
                canvas->LineTo(r, b);
                canvas->MoveTo(r, t);
                canvas->LineTo(l, b);
                break;
            case fcsSquare:
                canvas->BrushColor = clWindowText;
                canvas->FillRect(Rect(l, t, r + 1, b + 1));
                break;
            // A vertical shaft, with two strokes from the sides meeting at its foot.
            case fcsDescending: {
                const int mid = (l + r) / 2;
                canvas->MoveTo(mid, t);
                canvas->LineTo(mid, b);
                canvas->MoveTo(l, b - 3);
                canvas->LineTo(mid, b);
                canvas->LineTo(r, b - 3);
                break;
            }
        }
    }
    // The brush is reset after the mark, so the text background matches the line and not the box.
    canvas->BrushColor = state.Contains(odSelected) ? clHighlight : Color();
    canvas->Font.SetColor(state.Contains(odSelected) ? clHighlightText : Font()->GetColor());
    // The text starts 4 pixels right of the box, at the line's top. Tab characters show as two
    // spaces.
    canvas->TextOut(box.Right + 4, rect.Top, StringReplaceAll(Items()->Get(index), "\t", "  "));
}

void TFCheckListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    dragging_ = false;
    // Only a left press with DragReorder on picks a line. With the flag true, ItemAtPos gives -1
    // off the lines, so no drag starts there.
    dragIndex_ = button == mbLeft && dragReorder_ ? ItemAtPos(TPoint{x, y}, true) : -1;
    TCheckListBox::MouseDown(button, shift, x, y);
}

void TFCheckListBox::MouseMove(TShiftState shift, int x, int y) {
    if (dragIndex_ >= 0 && shift.Contains(ssLeft)) {
        const int over = ItemAtPos(TPoint{x, y}, true);
        // The drag begins only once the pointer reaches a different line, so pressing and
        // releasing on one line stays an ordinary click.
        if (!dragging_ && over >= 0 && over != dragIndex_) {
            dragging_ = true;
            SetCursor(crDrag);
        }
    }
    TCheckListBox::MouseMove(shift, x, y);
}

void TFCheckListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // A drop needs a drag that actually started and a left-button release.
    const bool dropped = dragging_ && button == mbLeft;
    const int from = dragIndex_;
    // The drag state is cleared before the move and before the base MouseUp, so handlers called
    // from either no longer see a drag.
    dragging_ = false;
    dragIndex_ = -1;
    if (Cursor() == crDrag) SetCursor(crDefault);
    if (dropped) {
        // Below the last line the dragged one goes last.
        int to = ItemAtPos(TPoint{x, y}, false);
        // Example: with 5 lines, a drop below the last gives an index of 5 or more, clamped to 4.
        if (to >= Count()) to = Count() - 1;
        // In an empty list, to becomes -1 and nothing moves. Dropping back on the dragged line
        // also does nothing.
        if (to >= 0 && to != from) {
            MoveItem(from, to);
            // Fired only for a user drop; calling MoveItem directly does not raise OnItemMoved.
            OnItemMoved(this);
        }
    }
    TCheckListBox::MouseUp(button, shift, x, y);
}

#if KZ_GENERATION != 6
// ---- TKzComboBox ---------------------------------------------------------------------------

KZ_DEFINE_CLASS(TKzComboBox, TComboBox)
void TKzComboBox::DescribeClass(TClassBuilder<TKzComboBox>& b) {
    b.Property("LabelPosition", &TKzComboBox::LabelPosition, &TKzComboBox::SetLabelPosition)
        .Property("LabelSpacing", &TKzComboBox::LabelSpacing, &TKzComboBox::SetLabelSpacing)
        .Property("LabelCaption", &TKzComboBox::LabelCaption, &TKzComboBox::SetLabelCaption);
}

TKzComboBox::TKzComboBox(TComponent* owner) : TLabelledControl(owner, lpLeft, 3) {
    (void)kListsRegistered;
}
#endif

// ---- TFDbCheckBox --------------------------------------------------------------------------

KZ_DEFINE_CLASS(TFDbCheckBox, TDBCheckBox)
void TFDbCheckBox::DescribeClass(TClassBuilder<TFDbCheckBox>&) {}

TFDbCheckBox::TFDbCheckBox(TComponent* owner) : TDBCheckBox(owner) {
    (void)kListsRegistered;
    // Checked stores "Y" and unchecked stores "N" by default.
    SetValueChecked("Y");
    SetValueUnchecked("N");
}

}  // namespace kz
