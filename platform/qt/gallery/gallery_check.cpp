// The gallery's self-check.
#include "platform/qt/gallery/gallery_check.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QWindow>
#include <iostream>
#include <map>

#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_convert.h"

namespace kz {

namespace {

// Counts and prints the outcome of each check; RunGalleryCheck returns Failed() as the number of
// failures.
class TChecks {
  public:
    // Prints one line per check with an 8-character status column, and adds the detail in brackets
    // only when the check failed and a detail was given.
    void Expect(bool ok, const std::string& what, const std::string& detail = {}) {
        std::cout << (ok ? "ok      " : "FAILED  ") << what;
        if (!ok && !detail.empty()) std::cout << " (" << detail << ")";
        std::cout << "\n";
        (ok ? passed_ : failed_)++;
    }
    int Failed() const { return failed_; }
    void Summary() const {
        std::cout << "gallery: " << passed_ << " passed, " << failed_ << " failed\n";
    }

  private:
    int passed_ = 0;
    int failed_ = 0;
};

// Pumps both the Qt event queue and the application's own message processing for the given time,
// in slices of at most 20 ms, so that layout, repaints and posted events finish before the next
// check reads the screen or the model.
void Settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        Application()->ProcessMessages();
    }
}

// Polls until the native window exists and is exposed. windowHandle() is null until Qt has created
// that window, so both conditions are tested. Returns false when the time runs out.
bool WaitExposed(QWidget* window, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        if (window->windowHandle() && window->windowHandle()->isExposed()) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return false;
}

// A key as the keyboard sends it: press with the text it types, then release.
void Type(QWidget* widget, int key, const QString& text, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

// Letters map to Qt::Key_A..Key_Z, and a capital also sends Shift; any other character is sent as
// its own code, which for ASCII digits matches Qt's key codes ('0' is Qt::Key_0). The typed text
// is always the character itself.
void TypeText(QWidget* widget, const std::string& text) {
    for (char c : text) {
        int key = c >= 'a' && c <= 'z'   ? Qt::Key_A + (c - 'a')
                  : c >= 'A' && c <= 'Z' ? Qt::Key_A + (c - 'A')
                                         : c;
        Qt::KeyboardModifiers modifiers = c >= 'A' && c <= 'Z' ? Qt::ShiftModifier : Qt::NoModifier;
        Type(widget, key, QString(QChar(c)), modifiers);
    }
}

// Formats a rectangle as "x,y wxh", for example "8,4 354x196" for EditsBox.
std::string Describe(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

void CheckBounds(TChecks& checks, TGalleryForm* form) {
    // Every control's widget sits where the model puts it within its parent.
    const std::vector<TControl*> sampled = {
        form->ToolBar,     form->StatusBar,     form->LeftPanel,   form->EditsBox,
        form->NameEdit,    form->PhoneEdit,     form->NotesMemo,   form->CityCombo,
        form->ButtonsBox,  form->MessageButton, form->ModalButton, form->LeftSpeed,
        form->ActiveCheck, form->SmallRadio,    form->Gauge,       form->Bevel,
        form->Pages,       form->FruitList,     form->TaskList,    form->SizeGroup,
        form->ColourCombo, form->OpenButton};
    // Compares each widget's geometry, which is relative to its parent widget, with the control's
    // Left/Top/Width/Height. A missing widget fails the check with the detail "no widget".
    for (TControl* c : sampled) {
        // Controls on a page not shown have no widget yet.
        if (c->Parent() == form->ListsSheet && form->Pages->ActivePage() != form->ListsSheet)
            continue;
        QWidget* w = PeerWidget(c);
        QRect model(c->Left(), c->Top(), c->Width(), c->Height());
        checks.Expect(
            w && w->geometry() == model, "bounds of " + c->Name(),
            w ? "widget " + Describe(w->geometry()) + ", model " + Describe(model) : "no widget");
    }
    // On the window too: the model's position on the form is the position in the client area.
    QWidget* client = PeerClientWidget(form);
    for (TControl* c :
         {static_cast<TControl*>(form->NameEdit), static_cast<TControl*>(form->MessageButton),
          static_cast<TControl*>(form->StatusBar)}) {
        QWidget* w = PeerWidget(c);
        // The control's origin in form client coordinates, set against the widget's origin mapped
        // into the client widget. A missing widget maps to -1,-1 so that the check fails.
        TPoint p = c->ClientToParent({0, 0}, form);
        QPoint at = w ? w->mapTo(client, QPoint(0, 0)) : QPoint(-1, -1);
        checks.Expect(at == QPoint(p.X, p.Y), "place on the form of " + c->Name(),
                      std::to_string(at.x()) + "," + std::to_string(at.y()) + " vs " +
                          std::to_string(p.X) + "," + std::to_string(p.Y));
    }
}

// Expects a fresh form: NameEdit starts empty with NameChanges at 0, so typing "Alice" gives
// exactly five OnChange calls, and F5 is consumed by the form's key-preview handler before
// NameEdit's own OnKeyDown sees it.
void CheckInput(TChecks& checks, TGalleryForm* form) {
    QWidget* edit = PeerWidget(form->NameEdit);
    form->NameEdit->SetFocus();
    TypeText(edit, "Alice");
    checks.Expect(form->NameEdit->GetText() == "Alice", "typing reaches the edit's Text",
                  form->NameEdit->GetText());
    checks.Expect(form->NameChanges == 5, "each key fires OnChange",
                  std::to_string(form->NameChanges));
    auto* line = qobject_cast<QLineEdit*>(edit);
    checks.Expect(line && line->text() == "Alice", "the widget shows the model's text");
    Type(edit, Qt::Key_F5, {});
    checks.Expect(form->PreviewedF5 == 1, "F5 reaches the key-preview form");
    checks.Expect(form->EditKeysF5 == 0, "the key the form cleared stops there");
    checks.Expect(form->StatusBar->Panels()->Items(0)->Text() == "F5: refreshed",
                  "the handler's status shows");
    form->PhoneEdit->SetFocus();
    QWidget* phone = PeerWidget(form->PhoneEdit);
    // Ten digits fill the mask's ten digit places. The parentheses, space and hyphen are never
    // typed, and they are expected in EditText as "(010) 555-1234".
    TypeText(phone, "0105551234");
    checks.Expect(form->PhoneEdit->EditText() == "(010) 555-1234",
                  "the masked edit skips its literals", form->PhoneEdit->EditText());
}

// The data grid page: a table view over the 1,000 records, moved by the keyboard, its rows
// in the colours the grid's colour event gives them.
void CheckDataGrid(TChecks& checks, TGalleryForm* form) {
    // Every later step needs the QTableView, so the function stops after the first check when the
    // peer is some other widget.
    auto* table = qobject_cast<QTableView*>(PeerWidget(form->DataGrid));
    checks.Expect(table != nullptr, "the data grid is a table view");
    if (!table) return;
    checks.Expect(table->model()->rowCount() == 1000, "the view has a row per record",
                  std::to_string(table->model()->rowCount()));
    // Model index (1, 2) is the second row and third column, that is record 2, whose KIND is 1 + 2
    // % 3 = 3; the cell must show the text of the combo line that maps to 3.
    checks.Expect(table->model()->index(1, 2).data().toString() == QString("3.其他"),
                  "the kind column shows the combo box's text",
                  table->model()->index(1, 2).data().toString().toStdString());
    form->DataGrid->SetFocus();
    // Ctrl+End must reach record 1000 and Ctrl+Home record 1, with the vertical scroll bar back at
    // 0.
    Type(table, Qt::Key_End, {}, Qt::ControlModifier);
    checks.Expect(form->Records->RecNo() == 1000, "Ctrl+End goes to the last record",
                  std::to_string(form->Records->RecNo()));
    Type(table, Qt::Key_Home, {}, Qt::ControlModifier);
    checks.Expect(form->Records->RecNo() == 1 && table->verticalScrollBar()->value() == 0,
                  "Ctrl+Home comes back to the top");
    // Moving down leaves record 1 unselected. The colour handler paints only cells that are not
    // highlighted, so row 0 can then show its odd-row colour.
    Type(table, Qt::Key_Down, {});
    Settle(100);
    QImage image = table->viewport()->grab().toImage();
    QRect first = table->visualRect(table->model()->index(0, 1));
    // Samples 3 pixels inside the top-right corner of column 1 in row 0, away from the cell's
    // text.
    QColor row1 = image.pixel(first.right() - 3, first.top() + 3);
    checks.Expect(row1 == ToQColor(kOddRowColor), "the first row has the odd records' colour",
                  row1.name().toStdString());
}

// Builds a histogram with alpha forced opaque, so pixels that differ only in alpha count as one
// colour. Passes when there are at least 16 colours and the commonest covers under 90% of the
// pixels; a 760x520 grab has 395200 pixels, so the limit is 355680.
void CheckPicture(TChecks& checks, const QImage& image) {
    std::map<QRgb, int> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++colours[image.pixel(x, y) | 0xFF000000u];
    int most = 0;
    for (auto& [colour, count] : colours)
        most = std::max(most, count);
    qint64 pixels = static_cast<qint64>(image.width()) * image.height();
    checks.Expect(colours.size() >= 16, "the window is painted in many colours",
                  std::to_string(colours.size()) + " colours");
    checks.Expect(pixels > 0 && most < pixels * 9 / 10, "no colour covers the window");
}

}  // namespace

// When the form has no peer widget, the "on the screen" check has already failed and the function
// returns 1 at once, without checks or a screenshot.
int RunGalleryCheck(TGalleryForm* form, const std::string& screenshot, bool check) {
    TChecks checks;
    QWidget* window = PeerWidget(form);
    checks.Expect(window && WaitExposed(window, 5000), "the window is on the screen");
    if (!window) {
        checks.Summary();
        return checks.Failed();
    }
    // Lets the first layout and paint finish before anything is measured or grabbed.
    Settle(300);
    if (check) {
        CheckBounds(checks, form);
        CheckInput(checks, form);
        // Data-grid controls have a widget only while their sheet is shown, so the grid is checked
        // only when DataSheet is the active page.
        if (form->Pages->ActivePage() == form->DataSheet) CheckDataGrid(checks, form);
        Settle(100);
    }
    // What the screen shows of the window (the window's own rendering where there is no
    // screen to read).
    QPixmap shot;
    // Under the offscreen platform there is no screen to read, so the widget renders itself
    // instead. A null screen grab falls back the same way.
    if (QScreen* screen = window->screen();
        screen && QGuiApplication::platformName() != "offscreen")
        shot = screen->grabWindow(window->winId());
    if (shot.isNull()) shot = window->grab();
    if (check) CheckPicture(checks, shot.toImage());
    // Saving counts as a check only when a file name was given.
    if (!screenshot.empty())
        checks.Expect(shot.save(QString::fromStdString(screenshot), "PNG"), "screenshot saved");
    checks.Summary();
    return checks.Failed();
}

}  // namespace kz
