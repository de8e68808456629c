// The peers of containers: panels, group boxes, page controls with their sheets, tab controls,
// scroll boxes, plain windowed controls and controls that paint themselves.
#include <qdrawutil.h>
#include <QFrame>
#include <QGroupBox>
#include <QScrollBar>
#include <QTabBar>

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_painted_peer.h"
#include "platform/qt/qt_peers.h"
#include "platform/qt/qt_widgets.h"

namespace kz {

namespace {

// taLeftJustify and any value not listed fall back to left alignment.
Qt::Alignment HorizontalAlignment(TAlignment alignment) {
    switch (alignment) {
        case taRightJustify:
            return Qt::AlignRight;
        case taCenter:
            return Qt::AlignHCenter;
        case taLeftJustify:
            break;
    }
    return Qt::AlignLeft;
}

// A panel draws its border, its bevels and its caption; its children sit on it.
class TPanelPeer : public TPaintedPeer {
  public:
    explicit TPanelPeer(TCustomPanel* panel) : TPaintedPeer(panel), panel_(panel) {}

  protected:
    bool FillsBackground() const override { return true; }
    bool ClicksOnRelease() const override { return true; }

  private:
    // The panel's rectangle shrinks step by step: by 1 pixel for a single border, then by the
    // outer bevel's width, by BorderWidth and by the inner bevel's width. For example, a 100×50
    // panel with bsSingle, a raised outer bevel of width 1, BorderWidth 2 and no inner bevel
    // leaves (4,4,92,42) for the caption.
    void Paint(QPainter& p) override {
        QRect r = widget_->rect();
        const QPalette& palette = widget_->palette();
        if (panel_->BorderStyle() == bsSingle) {
            qDrawPlainRect(&p, r, palette.color(QPalette::Dark));
            r.adjust(1, 1, -1, -1);
        }
        // bvSpace takes up its width without drawing anything; bvNone takes up no room at all.
        auto bevel = [&](TBevelCut cut) {
            if (cut == bvNone) return;
            int width = panel_->BevelWidth();
            if (cut != bvSpace) qDrawShadePanel(&p, r, palette, cut == bvLowered, width);
            r.adjust(width, width, -width, -width);
        };
        bevel(panel_->BevelOuter());
        int border = panel_->BorderWidth();
        r.adjust(border, border, -border, -border);
        bevel(panel_->BevelInner());
        QString caption = ToQString(panel_->Caption());
        if (caption.isEmpty()) return;
        // The caption uses the palette's text colour for the current enabled state. It is inset 2
        // pixels on each side and centred vertically, with '&' shown as a mnemonic underline.
        p.setPen(palette.color(panel_->Enabled() ? QPalette::Active : QPalette::Disabled,
                               QPalette::WindowText));
        p.drawText(
            r.adjusted(2, 0, -2, 0),
            HorizontalAlignment(panel_->Alignment()) | Qt::AlignVCenter | Qt::TextShowMnemonic,
            caption);
    }

    TCustomPanel* panel_;
};

// QGroupBox draws both the frame and the title itself; the only thing pushed to it from the model
// is the caption, which becomes the title.
class TGroupBoxPeer : public TQtPeer {
  public:
    explicit TGroupBoxPeer(TCustomGroupBox* box) : TQtPeer(box), box_(box) {
        group_ = new QGroupBox();
        SetWidget(group_);
    }

  protected:
    bool FillsBackground() const override { return true; }
    bool ClicksOnRelease() const override { return true; }
    void ApplyText() override { group_->setTitle(ToQString(box_->Caption())); }

  private:
    TCustomGroupBox* box_;
    QGroupBox* group_;
};

// A row of tabs above (or below) the client area. The model chooses the tab: a click asks it
// (OnChanging may refuse) and the bar shows the tab the model has then.
class TTabsPeer : public TQtPeer {
  public:
    // A page control puts its children on a separate client widget laid out beside the strip,
    // while a tab control's children sit on the outer widget itself. The bar's currentChanged
    // handler ignores negative indexes (as when the bar has no tabs), changes made while
    // Updating() and indexes that already equal the model's tab. After the model's ClickTab, the
    // bar is set back to the tab the model actually chose, inside a TUpdate, so an OnChanging
    // refusal moves the bar back without being taken for another click. When Call returns false,
    // the bar is left as it is.
    explicit TTabsPeer(TWinControl* control, bool pages) : TQtPeer(control), pages_(pages) {
        widget_ = new TQtHookWidget();
        tabs_ = new QTabBar(widget_);
        tabs_->setFocusPolicy(Qt::NoFocus);
        tabs_->setDrawBase(true);
        client_ = pages ? new QWidget(widget_) : widget_;
        widget_->OnResize = [this] { Layout(); };
        SetWidget(widget_);
        QObject::connect(tabs_, &QTabBar::currentChanged, Context(), [this](int index) {
            if (Updating() || index < 0 || index == ModelTab()) return;
            if (!Call([&] { ClickTab(index); })) return;
            TUpdate update(this);
            tabs_->setCurrentIndex(ModelTab());
        });
    }

    // Children of the control are parented to client_, which is the outer widget itself for a tab
    // control.
    QWidget* ClientWidget() const override { return client_; }

  protected:
    // Subclasses supply the model's state: the selected tab, the click, the tab texts and the
    // strip's position.
    virtual int ModelTab() const = 0;
    virtual void ClickTab(int index) = 0;
    virtual std::vector<QString> Tabs() const = 0;
    virtual bool AtBottom() const = 0;

    std::vector<std::string_view> OwnProperties() const override { return {"Tabs"}; }
    bool Focusable() const override { return true; }
    bool FillsBackground() const override { return true; }

    // Tab-related names rebuild the bar. Position, height and bounds changes move the strip and
    // the client area, so they apply Bounds and lay the peer out again.
    void Apply(std::string_view name) override {
        if (name == "Tabs" || name == "ActivePage" || name == "TabIndex" || name == "TabVisible") {
            ApplyTabs();
        } else if (name == "TabPosition" || name == "TabHeight" || name == "Bounds") {
            TQtPeer::Apply("Bounds");
            Layout();
        } else {
            TQtPeer::Apply(name);
        }
    }

    // The bar is rebuilt only when the number of tabs or any text differs, which avoids needless
    // removeTab and addTab calls. For example, bar {"A","C"} against model {"A","B"} differs at
    // index 1, so all tabs are removed from the end and A and B are added again. The current index
    // and the layout are refreshed every time, since the selection or the strip height may have
    // changed.
    void ApplyTabs() {
        std::vector<QString> tabs = Tabs();
        bool same = static_cast<int>(tabs.size()) == tabs_->count();
        for (int i = 0; same && i < tabs_->count(); ++i)
            same = tabs_->tabText(i) == tabs[static_cast<size_t>(i)];
        if (!same) {
            while (tabs_->count() > 0)
                tabs_->removeTab(tabs_->count() - 1);
            for (const QString& tab : tabs)
                tabs_->addTab(tab);
        }
        tabs_->setCurrentIndex(ModelTab());
        Layout();
    }

    // The depth of the tab strip; the bar's own wish unless the model decides it.
    virtual int StripSize() const { return tabs_->count() > 0 ? tabs_->sizeHint().height() : 0; }
    // Whether the model already places the children below the strip (then the client area is
    // the whole control and only the bar is laid out here).
    virtual bool ModelPlacesChildren() const { return false; }

    // For a 200×150 control with a 24-pixel strip on top, the bar is placed at (0,0,200,24) and
    // the client at (0,24,200,126). With the strip at the bottom, the bar is at (0,126,200,24) and
    // the client at (0,0,200,126). raise() is needed because the client widget is created after
    // the bar, as a sibling, and would otherwise be stacked over it.
    void Layout() {
        int w = widget_->width(), h = widget_->height();
        int th = StripSize();
        tabs_->setShape(AtBottom() ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
        tabs_->setGeometry(0, AtBottom() ? h - th : 0, w, th);
        if (client_ != widget_) {
            if (ModelPlacesChildren())
                client_->setGeometry(0, 0, w, h);
            else
                client_->setGeometry(0, AtBottom() ? 0 : th, w, std::max(0, h - th));
        }
        tabs_->raise();
    }

    bool pages_;
    TQtHookWidget* widget_;
    QTabBar* tabs_;
    QWidget* client_;
};

// The tabs are the captions of the sheets. The model decides the strip's depth and places the
// sheets itself, so the client area spans the whole control.
class TPageControlPeer : public TTabsPeer {
  public:
    explicit TPageControlPeer(TPageControl* pages) : TTabsPeer(pages, true), pages_(pages) {}

  protected:
    int ModelTab() const override { return pages_->TabIndex(); }
    void ClickTab(int index) override { pages_->ClickTab(index); }
    bool AtBottom() const override { return pages_->TabPosition() == tpBottom; }
    int StripSize() const override { return pages_->TabStripSize(); }
    bool ModelPlacesChildren() const override { return true; }
    std::vector<QString> Tabs() const override {
        std::vector<QString> tabs;
        for (int i = 0; i < pages_->TabCount(); ++i)
            tabs.push_back(ToQString(pages_->TabPage(i)->Caption()));
        return tabs;
    }

  private:
    TPageControl* pages_;
};

// No ModelPlacesChildren override: the client is the outer widget, and the tab texts come from the
// control's string list.
class TTabControlPeer : public TTabsPeer {
  public:
    explicit TTabControlPeer(TTabControl* tabs) : TTabsPeer(tabs, false), control_(tabs) {}

  protected:
    int ModelTab() const override { return control_->TabIndex(); }
    void ClickTab(int index) override { control_->ClickTab(index); }
    bool AtBottom() const override { return control_->TabPosition() == tpBottom; }
    std::vector<QString> Tabs() const override {
        std::vector<QString> tabs;
        for (int i = 0; i < control_->Tabs()->Count(); ++i)
            tabs.push_back(ToQString(control_->Tabs()->Get(i)));
        return tabs;
    }

  private:
    TTabControl* control_;
};

// Tab sheets and windowed controls of no known kind: a plain area for children.
class TContainerPeer : public TQtPeer {
  public:
    // Focusable only when the model's TabStop is set.
    explicit TContainerPeer(TWinControl* control) : TQtPeer(control) { SetWidget(new QWidget()); }

  protected:
    bool FillsBackground() const override { return true; }
    bool ClicksOnRelease() const override { return true; }
    bool Focusable() const override { return As<TWinControl>(Control())->TabStop(); }
};

// A scroll box: the children sit on a content area moved by the model's scroll positions,
// inside a view with scroll bars that set those positions.
class TScrollBoxPeer : public TQtPeer {
  public:
    // The outer widget draws the optional frame and holds a clipping view and the two scroll bars.
    // The content widget inside the view carries the children and is shifted by the model's
    // positions. A scroll bar's change goes to the model's SetPosition, and Layout then re-reads
    // the positions; changes made while Updating() are skipped.
    explicit TScrollBoxPeer(TScrollingWinControl* box) : TQtPeer(box), box_(box) {
        widget_ = new TQtHookWidget();
        widget_->OnPaint = [this](QPainter& p) {
            if (Framed()) qDrawShadePanel(&p, widget_->rect(), widget_->palette(), true, 1);
        };
        widget_->OnResize = [this] { Layout(); };
        view_ = new QWidget(widget_);
        content_ = new QWidget(view_);
        horz_ = new QScrollBar(Qt::Horizontal, widget_);
        vert_ = new QScrollBar(Qt::Vertical, widget_);
        SetWidget(widget_);
        for (QScrollBar* bar : {horz_, vert_}) {
            bar->setFocusPolicy(Qt::NoFocus);
            QObject::connect(bar, &QScrollBar::valueChanged, Context(), [this, bar](int value) {
                if (Updating()) return;
                TControlScrollBar* model =
                    bar == horz_ ? box_->HorzScrollBar() : box_->VertScrollBar();
                Call([&] { model->SetPosition(value); });
            });
        }
    }

    // Children are parented and positioned relative to the content widget, whose negative offset
    // makes them scroll.
    QWidget* ClientWidget() const override { return content_; }
    QWidget* ClientOrigin() const override { return content_; }

  protected:
    std::vector<std::string_view> OwnProperties() const override { return {"HorzScrollBar"}; }
    bool FillsBackground() const override { return true; }
    bool ClicksOnRelease() const override { return true; }
    bool Focusable() const override { return box_->TabStop(); }

    // Scroll bar, bounds and border changes all alter the view's size or the content's offset, so
    // each of them relayouts.
    void Apply(std::string_view name) override {
        TQtPeer::Apply(name);
        if (name == "HorzScrollBar" || name == "VertScrollBar" || name == "Bounds" ||
            name == "BorderStyle")
            Layout();
    }

  private:
    // Only a TScrollBox has a border style; any other scrolling control is never framed.
    bool Framed() const {
        auto* scroll = As<TScrollBox>(box_);
        return scroll && scroll->BorderStyle() == bsSingle;
    }

    // The whole layout runs inside a TUpdate so that the setValue calls below are not sent back to
    // the model. A bar is shown only when it is visible and has somewhere to scroll, and it takes
    // its extent from the view. For example, a framed 300×200 box with a 16-pixel extent and only
    // a vertical bar gets inner (2,2,296,196), view (2,2,280,196) and a vertical bar at x 282 with
    // height 196. The content is at least as large as the view, and one page step is the view's
    // size.
    void Layout() {
        TUpdate update(this);
        int border = Framed() ? 2 : 0;
        QRect inner = widget_->rect().adjusted(border, border, -border, -border);
        TControlScrollBar* h = box_->HorzScrollBar();
        TControlScrollBar* v = box_->VertScrollBar();
        bool showH = h->Visible() && h->MaxPosition() > 0;
        bool showV = v->Visible() && v->MaxPosition() > 0;
        int extent = widget_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        QRect view = inner.adjusted(0, 0, showV ? -extent : 0, showH ? -extent : 0);
        view_->setGeometry(view);
        horz_->setVisible(showH);
        vert_->setVisible(showV);
        horz_->setGeometry(view.left(), view.bottom() + 1, view.width(), extent);
        vert_->setGeometry(view.right() + 1, view.top(), extent, view.height());
        horz_->setRange(0, h->MaxPosition());
        horz_->setPageStep(view.width());
        horz_->setSingleStep(h->Increment());
        horz_->setValue(h->Position());
        vert_->setRange(0, v->MaxPosition());
        vert_->setPageStep(view.height());
        vert_->setSingleStep(v->Increment());
        vert_->setValue(v->Position());
        content_->setGeometry(-h->Position(), -v->Position(), std::max(h->Range(), view.width()),
                              std::max(v->Range(), view.height()));
    }

    TScrollingWinControl* box_;
    TQtHookWidget* widget_;
    QWidget* view_;
    QWidget* content_;
    QScrollBar* horz_;
    QScrollBar* vert_;
};

// A control that paints itself: its Paint draws onto its canvas, which the widget paints.
class TPaintPeer : public TQtPeer {
  public:
    // Every paint event clears the control's canvas, records what its Paint draws and replays that
    // onto the widget.
    explicit TPaintPeer(TCustomControl* control) : TQtPeer(control), control_(control) {
        widget_ = new TQtHookWidget();
        widget_->OnPaint = [this](QPainter& p) {
            TQtCanvas canvas(&p);
            try {
                canvas.Draw(*control_->Canvas(), [this] { control_->Paint(); });
            } catch (const std::exception&) {
                // A paint handler that fails leaves the area as it is; painting again would
                // fail again, and a message box from a paint event would stack up.
            }
        };
        SetWidget(widget_);
    }

  protected:
    bool FillsBackground() const override { return true; }
    bool ClicksOnRelease() const override { return true; }
    bool Focusable() const override { return true; }
    // Paint may read any property, so any change repaints.
    void Apply(std::string_view name) override {
        TQtPeer::Apply(name);
        widget_->update();
    }

  private:
    TCustomControl* control_;
    TQtHookWidget* widget_;
};

}  // namespace

std::unique_ptr<TQtPeer> CreatePanelPeer(TCustomPanel* panel) {
    return std::make_unique<TPanelPeer>(panel);
}

std::unique_ptr<TQtPeer> CreateGroupBoxPeer(TCustomGroupBox* box) {
    return std::make_unique<TGroupBoxPeer>(box);
}

std::unique_ptr<TQtPeer> CreatePageControlPeer(TPageControl* pages) {
    return std::make_unique<TPageControlPeer>(pages);
}

std::unique_ptr<TQtPeer> CreateTabControlPeer(TTabControl* tabs) {
    return std::make_unique<TTabControlPeer>(tabs);
}

std::unique_ptr<TQtPeer> CreateScrollBoxPeer(TScrollingWinControl* box) {
    return std::make_unique<TScrollBoxPeer>(box);
}

std::unique_ptr<TQtPeer> CreateContainerPeer(TWinControl* control) {
    return std::make_unique<TContainerPeer>(control);
}

std::unique_ptr<TQtPeer> CreatePaintPeer(TCustomControl* control) {
    return std::make_unique<TPaintPeer>(control);
}

}  // namespace kz
