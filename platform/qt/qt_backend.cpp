// The back end: the peer factory, the event filter that routes input to the peers, modal
// loops, pop-up menus, the cursor and the beep.
#include "platform/qt/qt_backend.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QInputEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QStyleFactory>
#include <QWindow>

#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_menus.h"
#include "platform/qt/qt_peers.h"
#include "platform/qt/qt_timers.h"
#include "platform/rtl/exceptions.h"

namespace kz {

namespace {

// Routes the user's input on peer widgets to their peers. A key or mouse event that a child
// widget ignored reaches its parents too: it is routed once, for the control it was meant for.
class TQtInputRouter : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        QEvent::Type type = event->type();
        switch (type) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::FocusIn:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
                break;
            default:
                return false;
        }
        if (!watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        // A menu bar that has the keyboard (after Alt) moves through its menus itself.
        if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
            qobject_cast<QMenuBar*>(widget))
            return false;
        if (type != QEvent::FocusIn && type != QEvent::ContextMenu && Propagated(widget, event))
            return false;
        TQtPeer* peer = TQtPeer::FromWidget(widget);
        if (!peer) return false;
        return peer->RouteEvent(widget, event);
    }

  private:
    // Whether the event is one a child widget ignored, now offered to its parent: the same
    // key event, or a mouse event with the same time and place, on an ancestor of the last
    // receiver or on another widget of the same control.
    bool Propagated(QWidget* widget, QEvent* event) {
        auto* input = static_cast<QInputEvent*>(event);
        QPointF where;
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            where = static_cast<QSinglePointEvent*>(event)->globalPosition();
        bool same = event->type() == type_ &&
                    (event == last_ ||
                     (input->timestamp() != 0 && input->timestamp() == stamp_ && where == where_));
        if (same && target_ && widget != target_ && widget->isAncestorOf(target_)) return true;
        // The same event handed on to another part of the same control (a scroll area gives
        // an unused wheel turn to its scroll bar).
        if (same && event == last_ && target_ && widget != target_ &&
            TQtPeer::FromWidget(widget) == TQtPeer::FromWidget(target_))
            return true;
        last_ = event;
        target_ = widget;
        stamp_ = input->timestamp();
        type_ = event->type();
        where_ = where;
        return false;
    }
    const QEvent* last_ = nullptr;
    QPointer<QWidget> target_;
    quint64 stamp_ = 0;
    QEvent::Type type_ = QEvent::None;
    QPointF where_;
};

std::unique_ptr<TQtPeer> MakePeer(TControl* c) {
    if (auto* x = As<TCustomForm>(c)) return CreateFormPeer(x);
    if (auto* x = As<TCustomMemo>(c)) return CreateMemoPeer(x);
    if (auto* x = As<TCustomEdit>(c)) return CreateEditPeer(x);
    if (auto* x = As<TButton>(c)) return CreateButtonPeer(x);
    if (auto* x = As<TCustomCheckBox>(c)) return CreateCheckBoxPeer(x);
    if (auto* x = As<TRadioButton>(c)) return CreateRadioButtonPeer(x);
    if (auto* x = As<TSpeedButton>(c)) return CreateSpeedButtonPeer(x);
    if (auto* x = As<TCustomListBox>(c)) return CreateListBoxPeer(x);
    if (auto* x = As<TCustomComboBox>(c)) return CreateComboBoxPeer(x);
    if (auto* x = As<TCustomGroupBox>(c)) return CreateGroupBoxPeer(x);
    if (auto* x = As<TCustomPanel>(c)) return CreatePanelPeer(x);
    if (auto* x = As<TPageControl>(c)) return CreatePageControlPeer(x);
    if (auto* x = As<TTabControl>(c)) return CreateTabControlPeer(x);
    if (auto* x = As<TScrollingWinControl>(c)) return CreateScrollBoxPeer(x);
    if (auto* x = As<TStatusBar>(c)) return CreateStatusBarPeer(x);
    if (auto* x = As<TToolBar>(c)) return CreateToolBarPeer(x);
    if (auto* x = As<TToolButton>(c)) return CreateToolButtonPeer(x);
    if (auto* x = As<TCustomDBGrid>(c)) return CreateDBGridPeer(x);
    if (auto* x = As<TCustomGrid>(c)) return CreateGridPeer(x);
    if (auto* x = As<TListView>(c)) return CreateListViewPeer(x);
    if (auto* x = As<TLabel>(c)) return CreateLabelPeer(x);
    if (auto* x = As<TBevel>(c)) return CreateBevelPeer(x);
    if (auto* x = As<TGauge>(c)) return CreateGaugePeer(x);
    if (auto* x = As<TCustomControl>(c)) return CreatePaintPeer(x);
    if (auto* x = As<TWinControl>(c)) return CreateContainerPeer(x);
    return CreateGraphicPeer(c);
}

TQtBackend* installed = nullptr;

}  // namespace

TQtBackend::TQtBackend()
    : router_(std::make_unique<TQtInputRouter>()),
      dialogs_(std::make_unique<TQtDialogService>()),
      timers_(std::make_unique<TQtTimerHost>()) {
    qApp->installEventFilter(router_.get());
}

TQtBackend::~TQtBackend() {
    if (qApp) qApp->removeEventFilter(router_.get());
    SetCursor(crDefault);
}

std::unique_ptr<IControlPeer> TQtBackend::CreatePeer(TControl* control) {
    std::unique_ptr<TQtPeer> peer = MakePeer(control);
    peer->Attach();
    return peer;
}

void TQtBackend::ProcessEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TQtBackend::RunModal(TCustomForm* form) {
    // The window is modal already: it was shown while the form was modal.
    while (form->ModalResult() == mrNone && form->Visible()) {
        if (Application()->HandleMessage()) continue;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void TQtBackend::Beep() {
    ++beeps_;
    QApplication::beep();
}

void TQtBackend::SetCursor(TCursor cursor) {
    if (cursor == crDefault) {
        if (cursorOverridden_) QApplication::restoreOverrideCursor();
        cursorOverridden_ = false;
        return;
    }
    QCursor shape(ToQtCursorShape(cursor));
    if (cursorOverridden_)
        QApplication::changeOverrideCursor(shape);
    else
        QApplication::setOverrideCursor(shape);
    cursorOverridden_ = true;
}

void TQtBackend::Popup(TPopupMenu* menu, int x, int y) {
    QMenu popup;
    FillQtMenu(&popup, menu->Items(), menu->OwnerDraw);
    QPoint at(x, y);
    // A tool button's menu opens under the button as it is on the screen.
    if (auto* button = As<TToolButton>(menu->PopupComponent))
        if (QWidget* widget = PeerWidget(button))
            at = widget->mapToGlobal(QPoint(0, widget->height()));
    popup.exec(at);
}

TQtBackend* InstallQtBackend(int& argc, char** argv) {
    if (installed) return installed;
    if (!qApp) {
        // The application lives as long as the process: forms, and the widgets of their peers,
        // may outlive every scope that could end it.
        new QApplication(argc, argv);
        // One style everywhere, so that the windows look the same on every desktop.
        if (QStyle* style = QStyleFactory::create("Fusion")) QApplication::setStyle(style);
    }
    installed = new TQtBackend();
    SetWidgetBackend(installed);
    SetDialogService(installed->dialogs_.get());
    SetTimerHost(installed->timers_.get());
    installed->timers_->Adopt();
    return installed;
}

void UninstallQtBackend() {
    if (!installed) return;
    SetWidgetBackend(nullptr);
    SetDialogService(nullptr);
    SetTimerHost(nullptr);
    delete installed;
    installed = nullptr;
}

TQtBackend* QtBackend() {
    return installed;
}

bool TQtBackend::MeasureText(const TFont& font, std::string_view text, int& width, int& height) {
    QFontMetrics metrics(ToQFont(font));
    width = metrics.horizontalAdvance(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    height = metrics.height();
    return true;
}

void RunQtApplication() {
    auto running = [] {
        if (Application()->Terminated()) return false;
        if (TCustomForm* main = Application()->MainForm) return main->Visible();
        for (int i = 0; i < Screen()->FormCount(); ++i)
            if (Screen()->Forms(i)->Visible()) return true;
        return false;
    };
    RunQtWhile(running);
}

void RunQtWhile(const std::function<bool()>& running) {
    while (running()) {
        if (Application()->HandleMessage()) continue;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Widgets of freed controls go here, outside every handler.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QWidget* PeerWidget(const TControl* control) {
    TQtPeer* peer = TQtPeer::Of(control);
    return peer ? peer->Widget() : nullptr;
}

QWidget* PeerClientWidget(const TControl* control) {
    TQtPeer* peer = TQtPeer::Of(control);
    return peer ? peer->ClientWidget() : nullptr;
}

}  // namespace kz

namespace kz {

namespace {

// Handles the window system's events for a while: the window maps, lays out and paints.
void HandleWindowEvents(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

void SaveWindowPicture(const TControl* control, const std::string& file) {
    QWidget* widget = PeerWidget(control);
    if (!widget || !widget->isVisible()) throw Exception("the window is not on the screen");
    QWidget* window = widget->window();
    constexpr int kExposeWait = 5000;
    QElapsedTimer timer;
    timer.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) &&
           timer.elapsed() < kExposeWait)
        HandleWindowEvents(20);
    HandleWindowEvents(200);
    window->repaint();
    QPixmap shot;
    if (QScreen* screen = window->screen(); screen && window->windowHandle() &&
                                            window->windowHandle()->isExposed() &&
                                            QGuiApplication::platformName() != "offscreen")
        shot = screen->grabWindow(window->winId());
    // A screen that cannot be read (or gives less than the window) leaves the window's
    // own rendering.
    if (shot.isNull() || shot.width() < window->width() || shot.height() < window->height())
        shot = window->grab();
    if (shot.isNull()) throw Exception("the window gave no picture");
    if (!shot.save(QString::fromStdString(file), "PNG"))
        throw Exception("cannot write '" + file + "'");
}

}  // namespace kz
