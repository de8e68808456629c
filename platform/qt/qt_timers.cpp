// Model timers driven by Qt timers.
#include "platform/qt/qt_timers.h"

#include "platform/vcl/forms.h"

namespace kz {

TQtTimerHost::~TQtTimerHost() = default;

void TQtTimerHost::Adopt() {
    for (TTimer* timer : Timers())
        TimerChanged(timer);
}

void TQtTimerHost::TimerChanged(TTimer* timer) {
    if (!timer->Running()) {
        TimerRemoved(timer);
        return;
    }
    auto& qtimer = timers_[timer];
    if (!qtimer) {
        qtimer = std::make_unique<QTimer>();
        QObject::connect(qtimer.get(), &QTimer::timeout, qtimer.get(), [timer] {
            try {
                timer->Tick();
            } catch (const std::exception& e) {
                Application()->ShowException(e);
            }
        });
    }
    // A change restarts the interval, as it does for the model's own clock.
    qtimer->start(timer->Interval());
}

void TQtTimerHost::TimerRemoved(TTimer* timer) {
    auto it = timers_.find(timer);
    if (it == timers_.end()) return;
    // The handler of this very timer may be freeing it.
    it->second->stop();
    it->second.release()->deleteLater();
    timers_.erase(it);
}

QTimer* TQtTimerHost::TimerOf(const TTimer* timer) const {
    auto it = timers_.find(timer);
    return it == timers_.end() ? nullptr : it->second.get();
}

}  // namespace kz
