// Repainting at once: a long operation on the user-interface thread shows its progress without
// returning to the event loop.
#include <QEvent>
#include <QObject>

#include "platform/vcl/extctrls.h"
#include "tests/qt/qt_test_support.h"

namespace kz {
namespace {

// Counts the paint events a widget receives.
class TPaintCounter : public QObject {
  public:
    int Paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++Paints;
        return false;
    }
};

using QtRepaint = QtFormTest;

TEST_F(QtRepaint, RepaintPaintsBeforeTheEventLoopRuns) {
    auto* gauge = Add<TGauge>(10, 10, 200, 20);
    form_->Show();
    Flush();
    ASSERT_TRUE(gauge->PeerAllocated());
    TPaintCounter counter;
    PeerWidget(gauge)->installEventFilter(&counter);

    // Changes alone wait for the event loop.
    gauge->SetProgress(40);
    gauge->Invalidate();
    EXPECT_EQ(counter.Paints, 0);
    // Repaint paints now, once per call.
    gauge->Repaint();
    EXPECT_EQ(counter.Paints, 1);
    gauge->SetProgress(60);
    gauge->Repaint();
    EXPECT_EQ(counter.Paints, 2);
    PeerWidget(gauge)->removeEventFilter(&counter);
}

TEST_F(QtRepaint, AWindowShownDuringTheOperationIsPaintedAtOnce) {
    auto* gauge = Add<TGauge>(10, 10, 200, 20);
    form_->Show();
    TPaintCounter counter;
    PeerWidget(gauge)->installEventFilter(&counter);
    form_->Repaint();
    EXPECT_GE(counter.Paints, 1);
    PeerWidget(gauge)->removeEventFilter(&counter);
}

}  // namespace
}  // namespace kz
