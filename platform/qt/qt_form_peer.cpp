// The peer of a form: a window with the main menu's bar above the client area, where the
// model's Width and Height are the size of the client area. Closing the window asks the model.
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_menus.h"
#include "platform/qt/qt_peers.h"
#include "platform/qt/qt_widgets.h"

namespace kz {

namespace {

// A window widget that passes its close, move, resize and activation events to callbacks set by
// TFormPeer.
class TFormWindow : public QWidget, public TQtHooked {
  public:
    // Empties all three callbacks. Events that arrive afterwards are then dropped by the null
    // checks below.
    void ClearHooks() override {
        OnClose = nullptr;
        OnGeometry = nullptr;
        OnActivate = nullptr;
    }
    std::function<void(QCloseEvent*)> OnClose;
    std::function<void()> OnGeometry;
    std::function<void()> OnActivate;

  protected:
    void closeEvent(QCloseEvent* event) override {
        if (OnClose) OnClose(event);
    }
    void resizeEvent(QResizeEvent*) override {
        if (OnGeometry) OnGeometry();
    }
    void moveEvent(QMoveEvent*) override {
        if (OnGeometry) OnGeometry();
    }
    void changeEvent(QEvent* event) override {
        // The base runs first. The callback fires only when this window has become active, not
        // when it lost activation.
        QWidget::changeEvent(event);
        if (event->type() == QEvent::ActivationChange && isActiveWindow() && OnActivate)
            OnActivate();
    }
};

// Returns false for a null menu or one whose top-level items are all hidden. The bar then takes no
// height.
bool HasVisibleItems(const TMainMenu* menu) {
    if (!menu) return false;
    for (int i = 0; i < menu->Items()->Count(); ++i)
        if (menu->Items()->Items(i)->Visible()) return true;
    return false;
}

class TFormPeer : public TQtPeer {
  public:
    explicit TFormPeer(TCustomForm* form) : TQtPeer(form), form_(form) {
        window_ = new TFormWindow();
        menuBar_ = new QMenuBar(window_);
        // The bar stays hidden until Apply("Menu") finds visible items.
        menuBar_->hide();
        client_ = new QWidget(window_);
        SetWidget(window_);
        window_->OnClose = [this](QCloseEvent* event) {
            // The model decides: CloseQuery, OnClose, then hiding or freeing the form.
            event->ignore();
            Call([this] { form_->Close(); });
        };
        window_->OnGeometry = [this] { UserMovedOrResized(); };
        window_->OnActivate = [this] {
            // The model is only called when it does not already count the form active.
            // Apply("Activate") activates the window, which would otherwise call back in a loop.
            if (!form_->Active()) Call([this] { form_->Activate(); });
        };
        // Only a form without a parent is its own window and gets window flags.
        if (!form->Parent()) ApplyWindowFlags();
    }

    // Child controls sit in client_, so their coordinates start below the menu bar.
    QWidget* ClientWidget() const override { return client_; }
    QWidget* ClientOrigin() const override { return client_; }

  protected:
    std::vector<std::string_view> OwnProperties() const override { return {"Menu"}; }
    QPalette::ColorRole BackgroundRole() const override { return QPalette::Window; }
    bool FillsBackground() const override { return true; }
    bool ClicksOnRelease() const override { return true; }

    void Apply(std::string_view name) override {
        if (name == "Menu") {
            SyncQtMenuBar(menuBar_, form_->Menu());
            // menuHeight_ becomes the bar's size hint when the menu has visible items, else 0.
            // ApplyBounds makes the window taller by it.
            menuHeight_ = HasVisibleItems(form_->Menu()) ? menuBar_->sizeHint().height() : 0;
            ApplyBounds();
        } else if (name == "Activate") {
            window_->raise();
            window_->activateWindow();
            UpdateTabOrder();
        } else if (name == "TabOrder") {
            UpdateTabOrder();
        } else {
            TQtPeer::Apply(name);
        }
    }

    void ApplyText() override {
        if (!form_->Parent()) window_->setWindowTitle(ToQString(form_->Caption()));
    }

    void ApplyBounds() override {
        // Before the sizes below are read, PlaceOnce may move a centred form once.
        PlaceOnce();
        // For example, Width 400, Height 300 and a 22-pixel bar give bar 0,0,400,22, client
        // 0,22,400,300 and a window of 400 by 322.
        int w = form_->Width(), h = form_->Height();
        menuBar_->setGeometry(0, 0, w, menuHeight_);
        menuBar_->setVisible(menuHeight_ > 0);
        client_->setGeometry(0, menuHeight_, w, h);
        if (form_->Parent()) {
            window_->setGeometry(form_->Left(), form_->Top(), w, h + menuHeight_);
            return;
        }
        // For any border style other than the two sizeable ones, the size is fixed, so the user
        // cannot resize the window.
        bool fixed = form_->BorderStyle != bsSizeable && form_->BorderStyle != bsSizeToolWin;
        if (fixed)
            window_->setFixedSize(w, h + menuHeight_);
        else
            window_->resize(w, h + menuHeight_);
        // For a top-level window, move() places the frame. This matches the frameGeometry read in
        // UserMovedOrResized.
        window_->move(form_->Left(), form_->Top());
    }

    void ApplyVisible() override {
        if (!form_->Visible()) {
            window_->hide();
            return;
        }
        // Modality is set only while the window is hidden, because Qt applies a modality change
        // only when a window is shown.
        if (!form_->Parent() && !window_->isVisible())
            window_->setWindowModality(form_->IsModal() ? Qt::ApplicationModal : Qt::NonModal);
        if (form_->Parent()) {
            window_->show();
        } else if (form_->WindowState == wsMaximized) {
            window_->showMaximized();
        } else if (form_->WindowState == wsMinimized) {
            window_->showMinimized();
        } else {
            window_->show();
        }
        UpdateTabOrder();
    }

    bool MousePress(QWidget* target, QMouseEvent*) override {
        // The bar shows the menu as it is now (items may have changed since it was filled).
        if (target == menuBar_) SyncQtMenuBar(menuBar_, form_->Menu());
        return false;
    }

  private:
    void ApplyWindowFlags() {
        // Dialog and tool styles replace the flags outright, so BorderIcons only counts for the
        // other styles. Stay-on-top is added for every style.
        Qt::WindowFlags flags = Qt::Window;
        switch (form_->BorderStyle) {
            case bsNone:
                flags |= Qt::FramelessWindowHint;
                break;
            case bsDialog:
                flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
                break;
            case bsToolWindow:
            case bsSizeToolWin:
                flags = Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
                break;
            default:
                flags |= Qt::WindowTitleHint;
                if (form_->BorderIcons.Contains(biSystemMenu))
                    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
                if (form_->BorderIcons.Contains(biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
                if (form_->BorderIcons.Contains(biMaximize)) flags |= Qt::WindowMaximizeButtonHint;
                break;
        }
        if (form_->FormStyle == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
        window_->setWindowFlags(flags);
    }

    // A centred form takes its place once, when its window is made; the model learns it.
    void PlaceOnce() {
        // placed_ is set before any early return, so the placement runs at most once even when no
        // area is found.
        if (placed_ || form_->Parent()) return;
        placed_ = true;
        QRect area;
        switch (form_->Position) {
            case poScreenCenter:
            case poDesktopCenter:
                if (QScreen* screen = QGuiApplication::primaryScreen())
                    area = screen->availableGeometry();
                break;
            case poMainFormCenter:
            case poOwnerFormCenter: {
                TCustomForm* over = As<TCustomForm>(form_->Owner());
                // poMainFormCenter always uses the main form. poOwnerFormCenter uses the owner if
                // it is a form, else the main form.
                if (form_->Position == poMainFormCenter || !over) over = Application()->MainForm;
                // Centres over that form only if it is visible and not this form itself. Otherwise
                // it falls back to the primary screen.
                if (over && over != form_ && over->Visible())
                    area = QRect(over->Left(), over->Top(), over->Width(), over->Height());
                else if (QScreen* screen = QGuiApplication::primaryScreen())
                    area = screen->availableGeometry();
                break;
            }
            default:
                return;
        }
        if (area.isEmpty()) return;
        // For example, an area of 0,0 1920x1080, a 400x300 form and a 22-pixel menu give x 760 and
        // y 379. The max calls below keep a large form's corner inside the area.
        int x = area.left() + (area.width() - form_->Width()) / 2;
        int y = area.top() + (area.height() - form_->Height() - menuHeight_) / 2;
        // The position goes to the model through SetBounds, so the model learns where the form was
        // put.
        form_->SetBounds(std::max(area.left(), x), std::max(area.top(), y), form_->Width(),
                         form_->Height());
    }

    void UserMovedOrResized() {
        // The model's Height excludes the menu bar, so the bar's height is taken off the window's.
        int w = window_->width(), h = window_->height() - menuHeight_;
        menuBar_->setGeometry(0, 0, w, menuHeight_);
        client_->setGeometry(0, menuHeight_, w, std::max(0, h));
        // The bar and client are laid out in every case. The model only hears of geometry the user
        // changes while the window is shown.
        if (Updating() || !window_->isVisible()) return;
        // A top-level window reports its frame origin, matching move() in ApplyBounds. An embedded
        // one reports its widget position.
        int x = form_->Parent() ? window_->x() : window_->frameGeometry().x();
        int y = form_->Parent() ? window_->y() : window_->frameGeometry().y();
        if (x == form_->Left() && y == form_->Top() && w == form_->Width() && h == form_->Height())
            return;
        // Updating() now holds, so geometry events raised while the model applies these bounds
        // stop at the check above.
        TUpdate update(this);
        Call([&] { form_->SetBounds(x, y, w, std::max(0, h)); });
    }

    // Qt's focus chain follows the model's tab order (the model moves the focus itself; the
    // chain matters to what Qt does on its own, such as focusing after a dialog).
    void UpdateTabOrder() {
        std::vector<TWinControl*> order;
        form_->GetTabOrderList(order);
        QWidget* previous = nullptr;
        for (TWinControl* c : order) {
            TQtPeer* peer = Of(c);
            // Controls with no peer, no widget or no focus policy are skipped, so the chain links
            // only focusable widgets, in the model's order.
            if (!peer || !peer->Widget() || peer->Widget()->focusPolicy() == Qt::NoFocus) continue;
            if (previous) QWidget::setTabOrder(previous, peer->Widget());
            previous = peer->Widget();
        }
    }

    TCustomForm* form_;
    TFormWindow* window_;
    QMenuBar* menuBar_;
    QWidget* client_;
    int menuHeight_ = 0;
    bool placed_ = false;
};

}  // namespace

std::unique_ptr<TQtPeer> CreateFormPeer(TCustomForm* form) {
    return std::make_unique<TFormPeer>(form);
}

}  // namespace kz
