// The clipboard of the Qt back end: the desktop's, through QClipboard.
#include <QApplication>
#include <QClipboard>

#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_convert.h"

namespace kz {

bool TQtBackend::GetClipboardText(std::string& text) {
    text = FromQString(QApplication::clipboard()->text());
    return true;
}

bool TQtBackend::SetClipboardText(const std::string& text) {
    QApplication::clipboard()->setText(ToQString(text));
    return true;
}

}  // namespace kz
