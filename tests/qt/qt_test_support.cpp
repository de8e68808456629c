// Shared pieces of the Qt back end's tests.
#include "tests/qt/qt_test_support.h"

#include <QTimer>
#include <cstdlib>

#include "platform/vcl/dialogs.h"

namespace kz {

TQtBackend* EnsureQtBackend() {
    if (TQtBackend* backend = QtBackend()) return backend;
    // The final 0 keeps any platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // These are static because QApplication keeps references to argc and argv for its whole
    // lifetime.
    static int argc = 1;
    static char name[] = "kz_qt_tests";
    static char* argv[] = {name, nullptr};
    return InstallQtBackend(argc, argv);
}

void Flush() {
    QCoreApplication::processEvents();
    // processEvents alone does not run deferred deletions, so those are sent explicitly. A second
    // pass then delivers whatever the deletions posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void Later(std::function<void()> f) {
    // A zero timer fires once the next event loop processes events, which includes a modal loop
    // the caller is about to start.
    QTimer::singleShot(0, qApp, std::move(f));
}

void QtFormTest::SetUp() {
    EnsureQtBackend();
    form_ = New<TForm>(nullptr);
    form_->SetBounds(50, 50, 400, 300);
}

void QtFormTest::TearDown() {
    TObject::Free(form_);
    Flush();
}

}  // namespace kz
