// Small widgets whose painting and reactions the peers supply as functions.
#pragma once

#include <QComboBox>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>
#include <functional>

namespace kz {

// An object that calls back into its peer: the peer clears the calls when it goes, before its
// widget (deleted later) can see another event.
class TQtHooked {
  public:
    virtual ~TQtHooked() = default;
    virtual void ClearHooks() = 0;
};

// A widget painted by its peer.
class TQtHookWidget : public QWidget, public TQtHooked {
  public:
    using QWidget::QWidget;
    void ClearHooks() override {
        OnPaint = nullptr;
        OnResize = nullptr;
        OnChange = nullptr;
        OnWheel = nullptr;
    }
    std::function<void(QPainter&)> OnPaint;
    std::function<void()> OnResize;
    std::function<void(QEvent*)> OnChange;
    std::function<void(QWheelEvent*)> OnWheel;
    bool Hovered() const { return hovered_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!OnPaint) return;
        QPainter painter(this);
        OnPaint(painter);
    }
    void resizeEvent(QResizeEvent*) override {
        if (OnResize) OnResize();
    }
    void enterEvent(QEnterEvent*) override {
        hovered_ = true;
        update();
    }
    void leaveEvent(QEvent*) override {
        hovered_ = false;
        update();
    }
    void wheelEvent(QWheelEvent* event) override {
        if (OnWheel)
            OnWheel(event);
        else
            QWidget::wheelEvent(event);
    }
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (OnChange) OnChange(event);
    }

  private:
    bool hovered_ = false;
};

// A combo box whose list opening and closing the model hears of, and that its peer may paint.
class TQtComboWidget : public QComboBox, public TQtHooked {
  public:
    using QComboBox::QComboBox;
    void ClearHooks() override {
        OnShowPopup = nullptr;
        OnHidePopup = nullptr;
        OnPaint = nullptr;
    }
    std::function<void()> OnShowPopup;
    std::function<void()> OnHidePopup;
    // Paints the closed box; false leaves it to the style.
    std::function<bool(QPainter&)> OnPaint;
    void showPopup() override {
        if (OnShowPopup) OnShowPopup();
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        if (OnHidePopup) OnHidePopup();
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        if (OnPaint) {
            QPainter painter(this);
            if (OnPaint(painter)) return;
        }
        QComboBox::paintEvent(event);
    }
};

}  // namespace kz
