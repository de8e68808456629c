// The peers of controls without a window of their own in the model: labels, bevels, gauges
// and graphic controls of no known kind. They paint themselves; a click on them runs the
// control's Click.
#include <qdrawutil.h>

#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_painted_peer.h"
#include "platform/qt/qt_peers.h"
#include "platform/qt/qt_widgets.h"

namespace kz {

namespace {

// Graphic controls: painted, clicked on release, their text in the palette's colour.
class TGraphicPaintedPeer : public TPaintedPeer {
  public:
    using TPaintedPeer::TPaintedPeer;

  protected:
    bool ClicksOnRelease() const override { return true; }
    // Uses the Disabled palette group when the control is disabled, so its text shows greyed.
    QColor TextColor() const {
        return widget_->palette().color(
            Control()->Enabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    }
};

class TLabelPeer : public TGraphicPaintedPeer {
  public:
    explicit TLabelPeer(TLabel* label) : TGraphicPaintedPeer(label), label_(label) {}

  protected:
    // A transparent label leaves its background unfilled, so what lies under it shows through.
    bool FillsBackground() const override { return !label_->Transparent(); }

    void Paint(QPainter& p) override {
        // taRightJustify maps to right and taCenter to centre, with every other value left. For
        // Layout, tlCenter and tlBottom are mapped, with every other value top.
        Qt::Alignment align = label_->Alignment() == taRightJustify ? Qt::AlignRight
                              : label_->Alignment() == taCenter     ? Qt::AlignHCenter
                                                                    : Qt::AlignLeft;
        align |= label_->Layout() == tlCenter   ? Qt::AlignVCenter
                 : label_->Layout() == tlBottom ? Qt::AlignBottom
                                                : Qt::AlignTop;
        // drawText takes int flags, so the alignment is widened before Qt::TextWordWrap is added.
        int flags = static_cast<int>(align);
        if (label_->WordWrap()) flags |= Qt::TextWordWrap;
        p.setPen(TextColor());
        // DisplayText, not Caption, is what gets drawn, over the whole widget rectangle.
        p.drawText(widget_->rect(), flags, ToQString(label_->DisplayText()));
    }

  private:
    TLabel* label_;
};

class TBevelPeer : public TGraphicPaintedPeer {
  public:
    explicit TBevelPeer(TBevel* bevel) : TGraphicPaintedPeer(bevel), bevel_(bevel) {
        // The bevel lets mouse events through to whatever lies beneath it, which is also why it
        // does not click on release.
        widget_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    bool ClicksOnRelease() const override { return false; }
    void Paint(QPainter& p) override {
        const QPalette& palette = widget_->palette();
        // Only bsLowered draws sunken. Any other style draws raised.
        bool sunken = bevel_->Style() == bsLowered;
        QRect r = widget_->rect();
        int w = r.width(), h = r.height();
        switch (bevel_->Shape()) {
            case bsBox:
                qDrawShadePanel(&p, r, palette, sunken, 1);
                break;
            case bsFrame:
                qDrawShadeRect(&p, r, palette, sunken, 1, 0);
                break;
            case bsTopLine:
                // qDrawShadeLine with line width 1 draws two pixels, a shadow and a light one.
                // Lines start at the edge.
                qDrawShadeLine(&p, 0, 0, w, 0, palette, sunken);
                break;
            case bsBottomLine:
                // The line is placed at h - 2 so both of its pixels fit inside. For example, h 20
                // uses rows 18 and 19.
                qDrawShadeLine(&p, 0, h - 2, w, h - 2, palette, sunken);
                break;
            case bsLeftLine:
                qDrawShadeLine(&p, 0, 0, 0, h, palette, sunken);
                break;
            case bsRightLine:
                // The line is placed at w - 2 for the same reason as the bottom line.
                qDrawShadeLine(&p, w - 2, 0, w - 2, h, palette, sunken);
                break;
            case bsSpacer:
                break;
        }
    }

  private:
    TBevel* bevel_;
};

class TGaugePeer : public TGraphicPaintedPeer {
  public:
    explicit TGaugePeer(TGauge* gauge) : TGraphicPaintedPeer(gauge), gauge_(gauge) {}

  protected:
    void Paint(QPainter& p) override {
        QRect r = widget_->rect();
        // A single border draws a one-pixel frame and shrinks the area inside it.
        if (gauge_->BorderStyle() == bsSingle) {
            qDrawPlainRect(&p, r, widget_->palette().color(QPalette::Dark));
            r.adjust(1, 1, -1, -1);
        }
        p.fillRect(r, ToQColor(gauge_->BackColor()));
        int percent = gauge_->PercentDone();
        QRect done = r;
        switch (gauge_->Kind()) {
            case gkVerticalBar:
                // For example, r from top 0 to bottom 99 (height 100) at 30% gives top 70, so rows
                // 70 to 99, 30 rows, are filled.
                done.setTop(r.bottom() - r.height() * percent / 100 + 1);
                p.fillRect(done, ToQColor(gauge_->ForeColor()));
                break;
            case gkPie:
            case gkNeedle:
                p.setBrush(ToQColor(gauge_->ForeColor()));
                // Qt angles are in sixteenths of a degree. Start 90*16 is twelve o'clock, and a
                // negative span runs clockwise. For example, 25% gives -1440, a quarter turn.
                p.drawPie(r.adjusted(2, 2, -2, -2), 90 * 16, -percent * 360 * 16 / 100);
                break;
            case gkText:
                break;
            case gkHorizontalBar:
                // For example, a width of 200 at 45% fills 90 pixels from the left.
                done.setWidth(r.width() * percent / 100);
                p.fillRect(done, ToQColor(gauge_->ForeColor()));
                break;
        }
        if (!gauge_->ShowText()) return;
        p.setPen(TextColor());
        // Shows the percentage as a number with a sign, such as "45%", whatever the Kind.
        p.drawText(r, Qt::AlignCenter, QString("%1%").arg(percent));
    }

  private:
    TGauge* gauge_;
};

// A graphic control of no known kind shows its colour.
class TGraphicPeer : public TGraphicPaintedPeer {
  public:
    explicit TGraphicPeer(TControl* control) : TGraphicPaintedPeer(control) {}

  protected:
    void Paint(QPainter&) override {}
};

}  // namespace

std::unique_ptr<TQtPeer> CreateLabelPeer(TLabel* label) {
    return std::make_unique<TLabelPeer>(label);
}

std::unique_ptr<TQtPeer> CreateBevelPeer(TBevel* bevel) {
    return std::make_unique<TBevelPeer>(bevel);
}

std::unique_ptr<TQtPeer> CreateGaugePeer(TGauge* gauge) {
    return std::make_unique<TGaugePeer>(gauge);
}

std::unique_ptr<TQtPeer> CreateGraphicPeer(TControl* control) {
    return std::make_unique<TGraphicPeer>(control);
}

}  // namespace kz
