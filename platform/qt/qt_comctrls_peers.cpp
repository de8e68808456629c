// The peers of status bars, tool bars and tool buttons. The model lays the buttons out and
// paints the status panels; the peers paint them on the screen. A press on a drop-down
// button's arrow opens its menu through the model.
#include <qdrawutil.h>
#include <QMouseEvent>
#include <QStyleOptionToolButton>

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_painted_peer.h"
#include "platform/qt/qt_peers.h"
#include "platform/qt/qt_widgets.h"

namespace kz {

namespace {

// OnArrow counts a press in the rightmost kArrowWidth pixels of a drop-down button as a press on
// its arrow, so on a 40-pixel button x from 26 to 39 opens the menu; the value must stay equal to
// what the model adds.
constexpr int kArrowWidth = 14;  // the drop-down arrow the model adds to a button's width

// The model's own Paint draws the panel texts through the recording canvas; this peer then draws
// only the bevels on top, one per panel.
class TStatusBarPeer : public TPaintedPeer {
  public:
    explicit TStatusBarPeer(TStatusBar* bar) : TPaintedPeer(bar), bar_(bar) {}

  protected:
    bool FillsBackground() const override { return true; }
    bool ClicksOnRelease() const override { return true; }

  private:
    void Paint(QPainter& p) override {
        // Texts and owner-drawn panels: the model's Paint onto its canvas, on the bar's colour.
        TQtCanvas canvas(&p);
        // BrushColor is set inside the lambda, after Draw has cleared the canvas, so it is in
        // place when the model's Paint fills the background with the bar's colour.
        canvas.Draw(*bar_->Canvas(), [this] {
            bar_->Canvas()->BrushColor = bar_->Color();
            bar_->Paint();
        });
        // A simple bar shows one text and no panels, so there are no bevels to draw.
        if (bar_->SimplePanel()) return;
        for (int i = 0; i < bar_->Panels()->Count(); ++i) {
            TStatusPanel* panel = bar_->Panels()->Items(i);
            TRect r = bar_->PanelRect(i);
            // The bevel is two pixels narrower than the panel's rectangle, which leaves a gap
            // between neighbours: a panel at x 0 with width 100 gets a shade panel 98 wide, sunken
            // for pbLowered and raised otherwise.
            if (panel->Bevel() != pbNone)
                qDrawShadePanel(&p, QRect(r.Left, r.Top, r.Width() - 2, r.Height()),
                                widget_->palette(), panel->Bevel() == pbLowered, 1);
        }
    }

    TStatusBar* bar_;
};

// A tool bar's own widget paints only the shade line along its bottom edge, and only when the bar
// is not flat; each button is a child with its own peer.
class TToolBarPeer : public TQtPeer {
  public:
    explicit TToolBarPeer(TToolBar* bar) : TQtPeer(bar), bar_(bar) {
        widget_ = new TQtHookWidget();
        widget_->OnPaint = [this](QPainter& p) {
            if (!bar_->Flat())
                qDrawShadeLine(&p, 0, widget_->height() - 1, widget_->width(),
                               widget_->height() - 1, widget_->palette(), true);
        };
        SetWidget(widget_);
    }

  protected:
    bool FillsBackground() const override { return true; }
    // Each button's Paint reads the bar's image lists, captions, list mode and flatness, so a
    // change to any of these must invalidate every button, not just the bar.
    void Apply(std::string_view name) override {
        TQtPeer::Apply(name);
        // The buttons show the bar's images, captions and flatness.
        if (name == "Images" || name == "DisabledImages" || name == "HotImages" ||
            name == "ShowCaptions" || name == "Flat" || name == "List" || name == "Buttons")
            for (int i = 0; i < bar_->ButtonCount(); ++i)
                bar_->Buttons(i)->Invalidate();
        widget_->update();
    }

  private:
    TToolBar* bar_;
    TQtHookWidget* widget_;
};

class TToolButtonPeer : public TPaintedPeer {
  public:
    explicit TToolButtonPeer(TToolButton* button) : TPaintedPeer(button), button_(button) {
        widget_->setAttribute(Qt::WA_Hover);
    }

  protected:
    // Only a press with the left button on an enabled button counts, and only a press on the arrow
    // returns true. Any other press marks the button pressed so that it paints sunken until the
    // release.
    bool MousePress(QWidget*, QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !button_->Enabled()) return false;
        if (OnArrow(event->position().toPoint())) {
            // The menu runs modally and has done its work when ArrowClick returns.
            Call([this] { button_->ArrowClick(); });
            return true;
        }
        pressed_ = true;
        widget_->update();
        return false;
    }

    // A press on the arrow never sets pressed_, so its release does not click. Releasing outside
    // the button, after dragging off it, clears the sunken state without calling Click.
    bool MouseRelease(QWidget*, QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !pressed_) return false;
        pressed_ = false;
        widget_->update();
        if (widget_->rect().contains(event->position().toPoint()))
            Call([this] { button_->Click(); });
        return false;
    }

  private:
    bool OnArrow(QPoint at) const {
        return button_->Style() == tbsDropDown && at.x() >= widget_->width() - kArrowWidth;
    }

    // A separator paints a vertical etched line down its middle. Any other button is drawn by the
    // style as a tool button: sunken while pressed or while the model says it is Down, and
    // auto-raised on a flat bar or on a button that has no bar.
    void Paint(QPainter& p) override {
        TToolBar* bar = button_->ToolBar();
        const QPalette& palette = widget_->palette();
        if (button_->IsSeparator()) {
            int x = widget_->width() / 2;
            qDrawShadeLine(&p, x, 2, x, widget_->height() - 2, palette, true);
            return;
        }
        QStyleOptionToolButton option;
        option.initFrom(widget_);
        bool down = pressed_ || button_->Down();
        option.state |= down ? (QStyle::State_Sunken | QStyle::State_On) : QStyle::State_Raised;
        if (!bar || bar->Flat()) option.state |= QStyle::State_AutoRaise;
        if (button_->Style() == tbsDropDown) {
            option.features |= QStyleOptionToolButton::MenuButtonPopup;
            option.subControls |= QStyle::SC_ToolButtonMenu;
        }
        option.subControls |= QStyle::SC_ToolButton;
        bool showCaption = bar && bar->ShowCaptions();
        option.text = showCaption ? ToQString(button_->Caption()) : QString();
        QPixmap image;
        if (bar) {
            TImageList* images = bar->Images();
            // The disabled list wins for a disabled button and the hot list for a hovered, enabled
            // one; when the chosen list is not set, Images is used.
            if (!button_->Enabled() && bar->DisabledImages()) images = bar->DisabledImages();
            if (widget_->Hovered() && button_->Enabled() && bar->HotImages())
                images = bar->HotImages();
            image = ImageListPixmap(images, button_->ImageIndex());
        }
        if (!image.isNull()) {
            option.icon = QIcon(image);
            option.iconSize = image.size();
        }
        // With no image the button shows text only, so a hidden caption leaves it blank. With an
        // image and no caption it shows the icon alone; otherwise the caption goes beside the icon
        // in list mode and under it in any other case.
        option.toolButtonStyle = image.isNull()       ? Qt::ToolButtonTextOnly
                                 : !showCaption       ? Qt::ToolButtonIconOnly
                                 : bar && bar->List() ? Qt::ToolButtonTextBesideIcon
                                                      : Qt::ToolButtonTextUnderIcon;
        option.rect = widget_->rect();
        widget_->style()->drawComplexControl(QStyle::CC_ToolButton, &option, &p, widget_);
    }

    TToolButton* button_;
    // True from a left press off the arrow until the next left release.
    bool pressed_ = false;
};

}  // namespace

std::unique_ptr<TQtPeer> CreateStatusBarPeer(TStatusBar* bar) {
    return std::make_unique<TStatusBarPeer>(bar);
}

std::unique_ptr<TQtPeer> CreateToolBarPeer(TToolBar* bar) {
    return std::make_unique<TToolBarPeer>(bar);
}

std::unique_ptr<TQtPeer> CreateToolButtonPeer(TToolButton* button) {
    return std::make_unique<TToolButtonPeer>(button);
}

}  // namespace kz
