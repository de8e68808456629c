// The painting canvas.
#include "platform/qt/qt_canvas.h"

#include <algorithm>
#include <cstdlib>

#include "platform/qt/qt_convert.h"

namespace kz {

void TQtCanvas::Paint(const TCanvas& canvas) {
    QPainter& p = *painter_;
    p.save();
    QFont font = ToQFont(canvas.Font);
    p.setFont(font);
    // Texts drawn one after another mostly share one font snapshot: it is converted once.
    const TFont* current = nullptr;
    for (const TCanvas::Op& op : canvas.Ops()) {
        QRect r(op.rect.Left, op.rect.Top, op.rect.Width(), op.rect.Height());
        switch (op.kind) {
            case TCanvas::Op::Kind::FillRect:
                if (op.color != clNone) p.fillRect(r, ToQColor(op.color));
                break;
            case TCanvas::Op::Kind::TextOut: {
                p.setPen(ToQColor(op.color));
                if (op.font.get() != current || !op.font) {
                    current = op.font.get();
                    p.setFont(op.font ? ToQFont(*op.font) : font);
                }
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
            case TCanvas::Op::Kind::Line: {
                const TRect& l = op.rect;
                if (op.penWidth > 1 && (l.Left == l.Right || l.Top == l.Bottom)) {
                    // A wide straight line covers the pixels right of (below) its points, as
                    // the model lays such lines out.
                    int w = op.penWidth;
                    QRect band = l.Left == l.Right ? QRect(l.Left, std::min(l.Top, l.Bottom), w,
                                                           std::abs(l.Bottom - l.Top) + 1)
                                                   : QRect(std::min(l.Left, l.Right), l.Top,
                                                           std::abs(l.Right - l.Left) + 1, w);
                    p.fillRect(band, ToQColor(op.color));
                    break;
                }
                p.setPen(QPen(ToQColor(op.color), op.penWidth));
                p.drawLine(l.Left, l.Top, l.Right, l.Bottom);
                break;
            }
        }
    }
    p.restore();
}

}  // namespace kz
