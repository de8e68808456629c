// TSelectPanel's layout: the mode switch under the caption, the active panel below it, the
// range on one line or two, the list with its button column.
#include "framework/conditions/select_panel.h"

#include <algorithm>

namespace kz {

namespace {
// Height of each range editor, and also the side of the square button placed right of it.
constexpr int kEditHeight = 24;
// Side of each square list button; the buttons stack in a column at the panel's right edge.
constexpr int kListButtonSize = 23;
}  // namespace

// Returns an empty text when the list has fewer entries than index asks for. words must not be
// null. The one-line range reads entry 0 and the two-row form reads entry 1.
std::string TSelectPanel::Line(const TStrings* words, int index) {
    return index < words->Count() ? words->Get(index) : std::string();
}

// Texts are measured with the panel's own font, which the children take over only after the
// panel has heard of a font change.
int TSelectPanel::TextWidth(const std::string& text) const {
    TCanvas canvas;
    canvas.Font.Assign(Font());
    return canvas.TextWidth(text);
}

int TSelectPanel::TextHeight() const {
    TCanvas canvas;
    canvas.Font.Assign(Font());
    return canvas.TextHeight("Ag");
}

void TSelectPanel::Arrange() {
    if (!clearButton_) return;  // the children are still being made
    const int textHeight = TextHeight();
    typeCheck_->SetCaption(hintWord_);
    // The check box sits 16 pixels in, one text line down, and is 24 pixels wider than its
    // caption.
    typeCheck_->SetBounds(16, textHeight, TextWidth(hintWord_) + 24, textHeight + 2);
    // Only the user-choice style starts its panels below the check box; every other style starts
    // them one text line down.
    const int top = style_ == sp_UserChoice ? typeCheck_->Top() + typeCheck_->Height() : textHeight;
    // Both sizes are clamped at 0 so a tiny panel gives empty children. For example, ClientWidth
    // 300 and ClientHeight 80 with textHeight 16 give a width of 296 and a height of 62.
    const int width = std::max(0, ClientWidth() - 4);
    const int height = std::max(0, ClientHeight() - top - 2);
    // The range panel and the list panel get the same rectangle, and both are laid out on every
    // call.
    rangePanel_->SetBounds(2, top, width, height);
    listPanel_->SetBounds(2, top, width, height);
    // User choice always takes the two-row form; a plain range takes it only when useVertical_ is
    // set.
    if ((style_ == sp_Range && useVertical_) || style_ == sp_UserChoice)
        LayoutVertical(width, height);
    else
        LayoutRange(width, height);
    LayoutList(width, height);
}

void TSelectPanel::LayoutRange(int width, int height) {
    const std::string lower = Line(beginWords_.get(), 0);
    const std::string upper = Line(finalWords_.get(), 0);
    const int lowerWidth = TextWidth(lower);
    const int upperWidth = TextWidth(upper);
    const int labelHeight = TextHeight();
    // When canOpenWin_ is set, each editor gets a 1-pixel gap and a square button.
    const int button = canOpenWin_ ? 1 + kEditHeight : 0;
    // label 2 editor [1 button] 4 label 2 editor [1 button], 2 pixels at either end
    const int fixed = 2 + lowerWidth + 2 + button + 4 + upperWidth + 2 + button + 2;
    // The two editors split what the labels, buttons and gaps leave. With width 296, both labels
    // 20 wide and buttons on, fixed is 102 and each editor is 97 wide.
    const int editWidth = std::max(0, (width - fixed) / 2);
    // Centres the editor row; a height of 62 gives a top of 19.
    const int top = std::max(0, (height - kEditHeight) / 2);
    // Centres each label on its editor; a label height of 16 gives a label top of 23.
    const int labelTop = top + (kEditHeight - labelHeight) / 2;
    int x = 2;
    beginLabel_->SetCaption(lower);
    beginLabel_->SetBounds(x, labelTop, lowerWidth, labelHeight);
    x += lowerWidth + 2;
    beginEdit_->SetBounds(x, top, editWidth, kEditHeight);
    x += editWidth;
    beginButton_->SetBounds(x + 1, top, kEditHeight, kEditHeight);
    // Steps past the button column (0 when there are no buttons) and a 4-pixel gap to the upper
    // bound.
    x += button + 4;
    endLabel_->SetCaption(upper);
    endLabel_->SetBounds(x, labelTop, upperWidth, labelHeight);
    x += upperWidth + 2;
    endEdit_->SetBounds(x, top, editWidth, kEditHeight);
    x += editWidth;
    endButton_->SetBounds(x + 1, top, kEditHeight, kEditHeight);
}

void TSelectPanel::LayoutVertical(int width, int height) {
    const std::string lower = Line(beginWords_.get(), 1);
    const std::string upper = Line(finalWords_.get(), 1);
    // The editors line up at the wider of the two labels, while each label keeps its own width.
    const int labelWidth = std::max(TextWidth(lower), TextWidth(upper));
    const int labelHeight = TextHeight();
    const int button = canOpenWin_ ? 1 + kEditHeight : 0;
    // Three equal gaps: above, between and below the two rows. A height of 62 gives a gap of 4 and
    // row tops of 4 and 32.
    const int gap = std::max(0, (height - 2 * kEditHeight) / 3);
    const int editLeft = 2 + labelWidth + 2;
    // The editor takes the rest of the width after the label column, the button column and a
    // 2-pixel right margin.
    const int editWidth = std::max(0, width - editLeft - button - 2);
    const int tops[] = {gap, 2 * gap + kEditHeight};
    TLabel* labels[] = {beginLabel_, endLabel_};
    const std::string words[] = {lower, upper};
    TLumMaskEdit* edits[] = {beginEdit_, endEdit_};
    TF2Button* buttons[] = {beginButton_, endButton_};
    for (int i = 0; i < 2; ++i) {
        labels[i]->SetCaption(words[i]);
        labels[i]->SetBounds(2, tops[i] + (kEditHeight - labelHeight) / 2, TextWidth(words[i]),
                             labelHeight);
        edits[i]->SetBounds(editLeft, tops[i], editWidth, kEditHeight);
        buttons[i]->SetBounds(editLeft + editWidth + 1, tops[i], kEditHeight, kEditHeight);
    }
}

void TSelectPanel::LayoutList(int width, int height) {
    const int column = width - kListButtonSize;
    // The list fills the width left of the button column, with a 1-pixel gap.
    itemList_->SetBounds(0, 0, std::max(0, column - 1), height);
    int y = 0;
    // The cast makes every element of the braced list the same pointer type, which the range-for
    // needs to deduce the list's type.
    for (TGSpeedButton* button :
         {static_cast<TGSpeedButton*>(listButton_), deleteButton_, clearButton_}) {
        // Hidden buttons are skipped, so the visible ones close up from the top.
        if (!button->Visible()) continue;
        button->SetBounds(column, y, kListButtonSize, kListButtonSize);
        y += kListButtonSize;
    }
}

}  // namespace kz
