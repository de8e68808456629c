// The peers of push buttons (with glyphs for bitmap buttons), check boxes, radio buttons and
// speed buttons. A click asks the model, which decides the state the widget then shows.
#include <QCheckBox>
#include <QIcon>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionToolButton>

#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_painted_peer.h"
#include "platform/qt/qt_peers.h"
#include "platform/qt/qt_widgets.h"

namespace kz {

namespace {

// Maps a TButton or TBitBtn onto a QPushButton: the mouse click goes to the model's Click, and the
// Default, glyph and Layout properties set the widget; any other property goes to the base peer.
class TButtonPeer : public TQtPeer {
  public:
    explicit TButtonPeer(TButton* button) : TQtPeer(button), button_(button) {
        push_ = new QPushButton();
        SetWidget(push_);
        // Space and Enter come through the model's key path; the mouse click comes here.
        QObject::connect(push_, &QPushButton::clicked, Context(), [this] {
            // Clicks are dropped while the peer is inside an update or when FocusRefused() holds,
            // so the model's Click runs only for a click it accepts.
            if (Updating() || FocusRefused()) return;
            Call([this] { button_->Click(); });
        });
    }

  protected:
    // Apply also handles NumGlyphs and Kind, which rebuild the icon the same way Glyph does.
    std::vector<std::string_view> OwnProperties() const override {
        return {"Default", "Glyph", "Layout"};
    }
    QPalette::ColorRole BackgroundRole() const override { return QPalette::Button; }
    bool Focusable() const override { return true; }

    void Apply(std::string_view name) override {
        if (name == "Default") {
            push_->setDefault(button_->Default());
        } else if (name == "Glyph" || name == "NumGlyphs" || name == "Kind") {
            ApplyGlyph();
        } else if (name == "Layout") {
            auto* bit = As<TBitBtn>(button_);
            // Qt puts the icon on the leading side, so right-to-left puts it after the text. A
            // plain TButton, or any layout other than blGlyphRight, gets left-to-right.
            push_->setLayoutDirection(bit && bit->Layout() == blGlyphRight ? Qt::RightToLeft
                                                                           : Qt::LeftToRight);
        } else {
            TQtPeer::Apply(name);
        }
    }

    void ApplyText() override { push_->setText(ToQString(button_->Caption())); }

  private:
    // A plain TButton or an empty glyph clears the icon. Otherwise cell 0 is the normal image, and
    // with two or more cells, cell 1 is the disabled one. For example, NumGlyphs 1 gives only a
    // Normal pixmap.
    void ApplyGlyph() {
        auto* bit = As<TBitBtn>(button_);
        if (!bit || bit->Glyph()->Empty()) {
            push_->setIcon(QIcon());
            return;
        }
        QIcon icon;
        int cells = bit->NumGlyphs();
        QPixmap up = GlyphCell(*bit->Glyph(), cells, 0);
        icon.addPixmap(up, QIcon::Normal);
        if (cells > 1) icon.addPixmap(GlyphCell(*bit->Glyph(), cells, 1), QIcon::Disabled);
        push_->setIcon(icon);
        // Setting the icon size from the first cell keeps the glyph at its own size instead of the
        // style's default icon size.
        push_->setIconSize(up.size());
    }

    TButton* button_;
    QPushButton* push_;
};

// cbUnchecked and any value outside the three cases both fall out of the switch to Qt::Unchecked.
Qt::CheckState ToCheckState(TCheckBoxState state) {
    switch (state) {
        case cbChecked:
            return Qt::Checked;
        case cbGrayed:
            return Qt::PartiallyChecked;
        case cbUnchecked:
            break;
    }
    return Qt::Unchecked;
}

class TCheckBoxPeer : public TQtPeer {
  public:
    explicit TCheckBoxPeer(TCustomCheckBox* box) : TQtPeer(box), box_(box) {
        check_ = new QCheckBox();
        // Grayed is a state the model may set; the model decides what a click makes of it.
        check_->setTristate(true);
        SetWidget(check_);
        // With tristate on, Qt would move Unchecked to PartiallyChecked by itself. ApplyState then
        // replaces that with whatever state Toggle left in the model, inside a TUpdate so that
        // setting it is not taken as input. When FocusRefused() holds, the model is not toggled
        // and the widget is put back to the model's state. When Call returns false, the handler
        // stops without reapplying the state.
        QObject::connect(check_, &QCheckBox::clicked, Context(), [this] {
            if (Updating()) return;
            if (!FocusRefused() && !Call([this] { box_->Toggle(); })) return;
            TUpdate update(this);
            ApplyState();
        });
    }

  protected:
    std::vector<std::string_view> OwnProperties() const override { return {"State", "Alignment"}; }
    bool Focusable() const override { return true; }

    void Apply(std::string_view name) override {
        if (name == "State") {
            ApplyState();
        } else if (name == "Alignment") {
            // taLeftJustify puts the caption on the left and the box on the right, which in Qt is
            // the right-to-left layout.
            check_->setLayoutDirection(box_->Alignment() == taLeftJustify ? Qt::RightToLeft
                                                                          : Qt::LeftToRight);
        } else {
            TQtPeer::Apply(name);
        }
    }
    void ApplyText() override { check_->setText(ToQString(box_->Caption())); }

  private:
    void ApplyState() { check_->setCheckState(ToCheckState(box_->State())); }
    TCustomCheckBox* box_;
    QCheckBox* check_;
};

class TRadioButtonPeer : public TQtPeer {
  public:
    explicit TRadioButtonPeer(TRadioButton* button) : TQtPeer(button), button_(button) {
        radio_ = new QRadioButton();
        // The model unchecks the buttons beside it.
        radio_->setAutoExclusive(false);
        SetWidget(radio_);
        QObject::connect(radio_, &QRadioButton::clicked, Context(), [this] {
            if (Updating()) return;
            // The widget is reset from the model after the click. A non-exclusive QRadioButton
            // that is already checked unchecks itself when clicked, and this reset keeps it
            // checked when the model says so. If focus is refused, the widget simply returns to
            // the model's state.
            if (!FocusRefused() && !Call([this] { button_->SetChecked(true); })) return;
            TUpdate update(this);
            radio_->setChecked(button_->Checked());
        });
    }

  protected:
    std::vector<std::string_view> OwnProperties() const override {
        return {"Checked", "Alignment"};
    }
    bool Focusable() const override { return true; }

    // When Checked changes, TabStop is applied again, because tab stops follow the checked button
    // of a group.
    void Apply(std::string_view name) override {
        if (name == "Checked") {
            radio_->setChecked(button_->Checked());
            // Tab stops follow the checked button of a group.
            TQtPeer::Apply("TabStop");
        } else if (name == "Alignment") {
            radio_->setLayoutDirection(button_->Alignment() == taLeftJustify ? Qt::RightToLeft
                                                                             : Qt::LeftToRight);
        } else {
            TQtPeer::Apply(name);
        }
    }
    void ApplyText() override { radio_->setText(ToQString(button_->Caption())); }

  private:
    TRadioButton* button_;
    QRadioButton* radio_;
};

// A speed button paints itself from the model's state: up, disabled, pressed and held down
// take the glyph's cells when it has them. The model's mouse path presses and clicks it.
class TSpeedButtonPeer : public TPaintedPeer {
  public:
    // Hover attributes make Qt repaint on enter and leave, which the flat look needs because it
    // draws its panel only while hovered.
    explicit TSpeedButtonPeer(TSpeedButton* button) : TPaintedPeer(button), button_(button) {
        widget_->setAttribute(Qt::WA_Hover);
    }

  protected:
    bool FillsBackground() const override { return !button_->Transparent(); }

  private:
    // Cells are 0 up, 1 disabled, 2 pressed and 3 down, each with a fallback. With NumGlyphs 3, a
    // held-down button uses cell 2; with 2 cells, a pressed button falls back to cell 0. Disabled
    // is tested first, so a disabled button that is down still shows cell 1.
    int Cell() const {
        int cells = button_->NumGlyphs();
        if (!button_->Enabled()) return cells > 1 ? 1 : 0;
        if (button_->Pressed()) return cells > 2 ? 2 : 0;
        if (button_->Down()) return cells > 3 ? 3 : (cells > 2 ? 2 : 0);
        return 0;
    }

    void Paint(QPainter& p) override {
        bool sunken = button_->Pressed() || button_->Down();
        QStyleOptionToolButton option;
        option.initFrom(widget_);
        option.state |= sunken ? (QStyle::State_Sunken | QStyle::State_On) : QStyle::State_Raised;
        if (button_->Flat()) option.state |= QStyle::State_AutoRaise;
        // A flat button draws its panel only while hovered or sunken; a raised button always draws
        // it.
        if (!button_->Flat() || widget_->Hovered() || sunken)
            widget_->style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &p, widget_);
        QPixmap glyph = GlyphCell(*button_->Glyph(), button_->NumGlyphs(), Cell());
        QString caption = ToQString(button_->Caption());
        QFontMetrics metrics(widget_->font());
        // TextShowMnemonic measures the caption as shown, without the '&' markers.
        QSize text = caption.isEmpty() ? QSize() : metrics.size(Qt::TextShowMnemonic, caption);
        int spacing = glyph.isNull() || caption.isEmpty() ? 0 : button_->Spacing();
        bool vertical = button_->Layout() == blGlyphTop || button_->Layout() == blGlyphBottom;
        // w and h form the block of glyph and text. For example, a 16x16 glyph, 40x13 text,
        // spacing 4 and blGlyphLeft give w 60 and h 16. In a 75x25 button this centres the block
        // at x 7, y 4.
        int w = vertical ? std::max(glyph.width(), text.width())
                         : glyph.width() + spacing + text.width();
        int h = vertical ? glyph.height() + spacing + text.height()
                         : std::max(glyph.height(), text.height());
        QRect area = widget_->rect();
        int x = area.left() + (area.width() - w) / 2, y = area.top() + (area.height() - h) / 2;
        // A Margin of zero or more pins the block that distance from the glyph's edge. A negative
        // Margin keeps it centred.
        if (button_->Margin() >= 0) {
            if (button_->Layout() == blGlyphLeft) x = button_->Margin();
            if (button_->Layout() == blGlyphRight) x = area.width() - button_->Margin() - w;
            if (button_->Layout() == blGlyphTop) y = button_->Margin();
            if (button_->Layout() == blGlyphBottom) y = area.height() - button_->Margin() - h;
        }
        // A sunken button moves its contents one pixel right and down.
        if (sunken) {
            ++x;
            ++y;
        }
        QRect glyphRect, textRect;
        // Each layout lines up glyph and text along the main axis and centres the smaller one
        // across it.
        switch (button_->Layout()) {
            case blGlyphLeft:
                glyphRect = QRect(x, y + (h - glyph.height()) / 2, glyph.width(), glyph.height());
                textRect = QRect(x + glyph.width() + spacing, y + (h - text.height()) / 2,
                                 text.width(), text.height());
                break;
            case blGlyphRight:
                textRect = QRect(x, y + (h - text.height()) / 2, text.width(), text.height());
                glyphRect = QRect(x + text.width() + spacing, y + (h - glyph.height()) / 2,
                                  glyph.width(), glyph.height());
                break;
            case blGlyphTop:
                glyphRect = QRect(x + (w - glyph.width()) / 2, y, glyph.width(), glyph.height());
                textRect = QRect(x + (w - text.width()) / 2, y + glyph.height() + spacing,
                                 text.width(), text.height());
                break;
            case blGlyphBottom:
                textRect = QRect(x + (w - text.width()) / 2, y, text.width(), text.height());
                glyphRect = QRect(x + (w - glyph.width()) / 2, y + text.height() + spacing,
                                  glyph.width(), glyph.height());
                break;
        }
        if (!glyph.isNull()) p.drawPixmap(glyphRect.topLeft(), glyph);
        if (!caption.isEmpty()) {
            // The Disabled colour group greys the caption of a disabled button.
            p.setPen(widget_->palette().color(
                button_->Enabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
            p.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, caption);
        }
    }

    TSpeedButton* button_;
};

}  // namespace

// MakePeer in the back end calls these factories for the matching model classes.
std::unique_ptr<TQtPeer> CreateButtonPeer(TButton* button) {
    return std::make_unique<TButtonPeer>(button);
}

std::unique_ptr<TQtPeer> CreateCheckBoxPeer(TCustomCheckBox* box) {
    return std::make_unique<TCheckBoxPeer>(box);
}

std::unique_ptr<TQtPeer> CreateRadioButtonPeer(TRadioButton* button) {
    return std::make_unique<TRadioButtonPeer>(button);
}

std::unique_ptr<TQtPeer> CreateSpeedButtonPeer(TSpeedButton* button) {
    return std::make_unique<TSpeedButtonPeer>(button);
}

}  // namespace kz
