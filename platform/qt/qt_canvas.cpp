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
    // Texts drawn one after another mostly share one font snapshot: it is converted (and its
    // ascent measured) once. Texts are placed by their baseline, which spares the painter the
    // layout a rectangle and alignment flags would ask for.
    const TFont* current = nullptr;
    int ascent = -1;  // measured when first needed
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
                    ascent = -1;
                }
                if (ascent < 0) ascent = QFontMetrics(p.font()).ascent();
                QString text = ToQString(op.text);
                QPoint baseline(r.left(), r.top() + ascent);
                if (op.clip) {
                    p.save();
                    p.setClipRect(r);
                    p.drawText(baseline, text);
                    p.restore();
                } else {
                    p.drawText(baseline, text);
                }
                break;
            }
            case TCanvas::Op::Kind::Draw:
                if (op.bitmap)
                    p.drawImage(r.topLeft(), ToQImage(*op.bitmap, op.bitmap->Transparent));
                break;
            case TCanvas::Op::Kind::Line: {
                const TRect& l = op.rect;
                int w = std::max(1, op.penWidth);
                if (l.Left == l.Right || l.Top == l.Bottom) {
                    // A straight line is a filled band, both ends included, as wide as the
                    // pen right of (below) its points: the cheapest thing to paint.
                    QRect band = l.Left == l.Right ? QRect(l.Left, std::min(l.Top, l.Bottom), w,
                                                           std::abs(l.Bottom - l.Top) + 1)
                                                   : QRect(std::min(l.Left, l.Right), l.Top,
                                                           std::abs(l.Right - l.Left) + 1, w);
                    p.fillRect(band, ToQColor(op.color));
                    break;
                }
                p.setPen(QPen(ToQColor(op.color), w));
                p.drawLine(l.Left, l.Top, l.Right, l.Bottom);
                break;
            }
        }
    }
    p.restore();
}

}  // namespace kz
