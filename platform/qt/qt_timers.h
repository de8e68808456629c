// Model timers driven by Qt timers: each running TTimer has a QTimer that ticks it.
#pragma once

#include <QTimer>
#include <map>
#include <memory>

#include "platform/vcl/extctrls.h"

namespace kz {

class TQtTimerHost : public ITimerHost {
  public:
    ~TQtTimerHost() override;
    void TimerChanged(TTimer* timer) override;
    void TimerRemoved(TTimer* timer) override;
    // Takes on the timers that exist already.
    void Adopt();
    // The Qt timer of a model timer; nullptr when it does not run.
    QTimer* TimerOf(const TTimer* timer) const;

  private:
    std::map<const TTimer*, std::unique_ptr<QTimer>> timers_;
};

}  // namespace kz
