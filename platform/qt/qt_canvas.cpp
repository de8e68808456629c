// The painting canvas.
#include "platform/qt/qt_canvas.h"

#include "platform/qt/qt_convert.h"

namespace kz {

void TQtCanvas::Paint(const TCanvas& canvas) {
    QPainter& p = *painter_;
    p.save();
    QFont font = ToQFont(canvas.Font);
    p.setFont(font);
    for (const TCanvas::Op& op : canvas.Ops()) {
        QRect r(op.rect.Left, op.rect.Top, op.rect.Width(), op.rect.Height());
        switch (op.kind) {
            case TCanvas::Op::Kind::FillRect:
                if (op.color != clNone) p.fillRect(r, ToQColor(op.color));
                break;
            case TCanvas::Op::Kind::TextOut: {
                p.setPen(ToQColor(op.color));
                p.setFont(op.font ? ToQFont(*op.font) : font);
                QString text = ToQString(op.text);
                if (op.clip) {
                    p.save();
                    p.setClipRect(r);
                    p.drawText(QRect(r.left(), r.top(), 1 << 16, r.height()),
                               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
                    p.restore();
                } else {
                    p.drawText(QRect(r.left(), r.top(), 1 << 16, 1 << 16),
                               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
                }
                break;
            }
            case TCanvas::Op::Kind::Draw:
                if (op.bitmap)
                    p.drawImage(r.topLeft(), ToQImage(*op.bitmap, op.bitmap->Transparent));
                break;
            case TCanvas::Op::Kind::Line:
                p.setPen(ToQColor(op.color));
                p.drawLine(op.rect.Left, op.rect.Top, op.rect.Right, op.rect.Bottom);
                break;
        }
    }
    p.restore();
}

}  // namespace kz
