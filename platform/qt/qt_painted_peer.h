// TPaintedPeer: a peer whose widget shows what the model paints; every property change
// repaints it.
#pragma once

#include <QPainter>
#include <string_view>

#include "platform/qt/qt_peer.h"
#include "platform/qt/qt_widgets.h"

namespace kz {

class TPaintedPeer : public TQtPeer {
  public:
    explicit TPaintedPeer(TControl* control) : TQtPeer(control) {
        widget_ = new TQtHookWidget();
        widget_->OnPaint = [this](QPainter& p) { Paint(p); };
        SetWidget(widget_);
    }

  protected:
    virtual void Paint(QPainter& p) = 0;
    void Apply(std::string_view name) override {
        TQtPeer::Apply(name);
        widget_->update();
    }

    TQtHookWidget* widget_;
};

}  // namespace kz
