// Shared pieces of the Qt back end's tests: the back end on the offscreen platform, a form
// fixture, and helpers that let queued widget deletions happen.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <functional>

#include "platform/qt/qt_backend.h"
#include "platform/vcl/forms.h"

namespace kz {

// Installs the back end once per process (on the offscreen platform unless another is set).
TQtBackend* EnsureQtBackend();
// Delivers pending events and the deletions queued by freed peers.
void Flush();
// Runs f once the next event loop (a modal one) is running.
void Later(std::function<void()> f);

// A shown form to put controls on; freed after each test.
class QtFormTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // A control of type T on the form (or on parent) at the given bounds.
    template <class T>
    T* Add(int left, int top, int width, int height, TWinControl* parent = nullptr) {
        auto* control = new T(form_);
        control->SetBounds(left, top, width, height);
        control->SetParent(parent ? parent : form_);
        return control;
    }
    template <class W = QWidget>
    W* WidgetOf(const TControl* control) {
        return qobject_cast<W*>(PeerWidget(control));
    }
    TForm* form_ = nullptr;
};

}  // namespace kz
