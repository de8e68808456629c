// Menus on the screen.
#include "platform/qt/qt_menus.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>
#include <set>

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_convert.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/forms.h"

namespace kz {

namespace {

// Knows which menu items shown on the screen still exist: an item may be freed while its
// menu is open.
class TMenuItemWatch : public TComponent {
  public:
    // The watch has no owner, so no other component frees it.
    TMenuItemWatch() : TComponent(nullptr) {}
    // The set's insert reports a new address only once, so each item asks for a free notification
    // just once. Refilling the same menu again and again registers nothing twice.
    void Track(TMenuItem* item) {
        if (live_.insert(item).second) item->FreeNotification(this);
    }
    // An address that was never tracked counts as dead, the same as one already erased.
    bool Alive(const TMenuItem* item) const { return live_.count(item) > 0; }

  protected:
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        // The item is being destroyed: compare addresses only, never treat it as an item.
        if (operation == opRemove) live_.erase(component);
    }

  private:
    // Addresses are stored as const TComponent*. The pointer passed to Notification can then be
    // erased as it is, and a TMenuItem* converts to it implicitly in Track.
    std::set<const TComponent*> live_;
};

// The watch is created on first use, and this code never frees it. It is therefore still there
// whenever a menu's handler or paint runs.
TMenuItemWatch& Watch() {
    static TMenuItemWatch* watch = new TMenuItemWatch();
    return *watch;
}

// QMenu shows text after a tab as the shortcut column. An item "&Open" with a shortcut becomes
// "&Open", a tab, then the shortcut's text. Without a shortcut the caption is used as it is.
QString ItemText(const TMenuItem* item) {
    QString text = ToQString(item->Caption());
    // The shortcut is shown, not bound: the model's key path runs it.
    if (item->ShortCut() != scNone) text += "\t" + ToQString(ShortCutToText(item->ShortCut()));
    return text;
}

// A freed item is skipped silently. An exception from the model's Click is shown through the
// application rather than escaping into the Qt signal or event handler that called this.
void ClickItem(TMenuItem* item) {
    if (!Watch().Alive(item)) return;
    try {
        item->Click();
    } catch (const std::exception& e) {
        Application()->ShowException(e);
    }
}

// An item of an owner-drawn menu: the model draws it, hovered items as selected.
class TOwnerDrawItem : public QWidget {
  public:
    // Mouse tracking and WA_Hover make enterEvent and leaveEvent arrive, so hover_ follows the
    // pointer.
    TOwnerDrawItem(TMenuItem* item, QMenu* menu) : QWidget(menu), item_(item), menu_(menu) {
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
    }
    // The size is measured with a fresh canvas in the menu font, with every '&' removed from the
    // caption. With no image list and a caption 50 wide, the width is 20+50+24 = 94. With 16-pixel
    // images it is 16+6+50+24 = 96. The height is the larger of the text height plus 6 and the
    // image height plus 4.
    QSize sizeHint() const override {
        TCanvas canvas;
        canvas.Font.Assign(&Screen()->MenuFont);
        std::string caption = StringReplaceAll(item_->Caption(), "&", "");
        const TMenu* menu = item_->GetParentMenu();
        const TImageList* images = menu ? menu->Images() : nullptr;
        // The margin of the picture or check mark, the caption, the short-cut.
        int width = (images ? images->Width() + 6 : 20) + canvas.TextWidth(caption) + 24;
        if (item_->ShortCut() != 0)
            width += canvas.TextWidth(ShortCutToText(item_->ShortCut())) + 16;
        const int height =
            std::max(canvas.TextHeight(caption) + 6, images ? images->Height() + 4 : 0);
        return {width, height};
    }

  protected:
    // The hover flag is passed to DrawItem as the selected state. The menu font is assigned on
    // each paint because canvas_ is reused across paints.
    void paintEvent(QPaintEvent*) override {
        if (!Watch().Alive(item_)) return;
        QPainter painter(this);
        TQtCanvas qtCanvas(&painter);
        qtCanvas.Draw(canvas_, [&] {
            canvas_.Font.Assign(&Screen()->MenuFont);
            item_->DrawItem(&canvas_, Rect(0, 0, width(), height()), hover_);
        });
    }
    void enterEvent(QEnterEvent*) override {
        hover_ = true;
        update();
    }
    void leaveEvent(QEvent*) override {
        hover_ = false;
        update();
    }
    // Only a left-button release inside the item counts. An item that is freed or disabled ignores
    // it.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        if (!Watch().Alive(item_) || !item_->Enabled()) return;
        // The whole chain of menus closes before the item runs, as a chosen item's menu does.
        for (QWidget* w = menu_; auto* m = qobject_cast<QMenu*>(w); w = w->parentWidget())
            m->hide();
        ClickItem(item_);
    }

  private:
    // Not owned; every use is checked through Watch first.
    TMenuItem* item_;
    QMenu* menu_;
    TCanvas canvas_;
    bool hover_ = false;
};

// clear() removes the actions, but the submenus added by addMenu stay children of the menu. They
// are deleted later because one of them may be the menu whose signal is running. If parent has
// been freed, the menu stays empty.
void Refill(QMenu* menu, TMenuItem* parent, bool ownerDraw) {
    for (QMenu* sub : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        sub->deleteLater();
    menu->clear();
    if (Watch().Alive(parent)) FillQtMenu(menu, parent, ownerDraw);
}

}  // namespace

// Submenus are not filled here. Each one fills itself from its item on aboutToShow, so every
// opening shows the model as it is at that moment.
void FillQtMenu(QMenu* menu, TMenuItem* parent, bool ownerDraw) {
    Watch().Track(parent);
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (!item->Visible()) continue;
        Watch().Track(item);
        if (item->IsLine()) {
            menu->addSeparator();
            continue;
        }
        if (item->Count() > 0) {
            QMenu* sub = menu->addMenu(ItemText(item));
            sub->setEnabled(item->Enabled());
            // The connection's context is the submenu itself, so it ends when Refill deletes that
            // submenu.
            QObject::connect(sub, &QMenu::aboutToShow, sub,
                             [sub, item, ownerDraw] { Refill(sub, item, ownerDraw); });
            continue;
        }
        if (ownerDraw) {
            auto* action = new QWidgetAction(menu);
            action->setDefaultWidget(new TOwnerDrawItem(item, menu));
            action->setEnabled(item->Enabled());
            menu->addAction(action);
            continue;
        }
        QAction* action = menu->addAction(ItemText(item));
        action->setEnabled(item->Enabled());
        // An item that is AutoCheck or RadioItem is checkable even while unchecked. A plain item
        // is checkable only while it is checked.
        if (item->Checked() || item->AutoCheck() || item->RadioItem()) {
            action->setCheckable(true);
            action->setChecked(item->Checked());
        }
        // Using the menu as context ties the connection to the menu's life. ClickItem's liveness
        // check covers an item freed before the action triggers.
        QObject::connect(action, &QAction::triggered, menu, [item] { ClickItem(item); });
    }
}

// The shape string is the menu's address, then "|address:caption:visible:enabled" for each top
// item. Only the top level is compared, because deeper levels refill themselves when they open.
void SyncQtMenuBar(QMenuBar* bar, TMainMenu* menu) {
    // What the bar shows, to leave an unchanged bar alone (rebuilding it under the mouse
    // would close a menu being opened).
    QString shape;
    if (menu) {
        shape += QString::number(reinterpret_cast<quintptr>(menu));
        for (int i = 0; i < menu->Items()->Count(); ++i) {
            TMenuItem* item = menu->Items()->Items(i);
            shape += QString("|%1:%2:%3:%4")
                         .arg(reinterpret_cast<quintptr>(item))
                         .arg(ToQString(item->Caption()))
                         .arg(item->Visible() ? 1 : 0)
                         .arg(item->Enabled() ? 1 : 0);
        }
    }
    // A null menu gives an empty shape, which never counts as a match, so the bar is cleared every
    // time.
    if (bar->property("kzMenuShape").toString() == shape && !shape.isEmpty()) return;
    bar->setProperty("kzMenuShape", shape);
    for (QMenu* sub : bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        sub->deleteLater();
    bar->clear();
    if (!menu) return;
    TMenuItem* root = menu->Items();
    Watch().Track(root);
    // The owner-draw flag is read once and captured by value in each submenu's handler.
    bool ownerDraw = menu->OwnerDraw;
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* item = root->Items(i);
        // Separator lines are dropped on the bar, whereas FillQtMenu turns them into separators.
        if (!item->Visible() || item->IsLine()) continue;
        Watch().Track(item);
        if (item->Count() > 0) {
            QMenu* sub = bar->addMenu(ToQString(item->Caption()));
            sub->setEnabled(item->Enabled());
            QObject::connect(sub, &QMenu::aboutToShow, sub,
                             [sub, item, ownerDraw] { Refill(sub, item, ownerDraw); });
        } else {
            QAction* action = bar->addAction(ToQString(item->Caption()));
            action->setEnabled(item->Enabled());
            QObject::connect(action, &QAction::triggered, bar, [item] { ClickItem(item); });
        }
    }
}

}  // namespace kz
