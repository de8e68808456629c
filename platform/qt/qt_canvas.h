// The painting canvas: what the model drew on a recording TCanvas, painted with QPainter.
#pragma once

#include <QPainter>

#include "platform/vcl/graphics.h"

namespace kz {

class TQtCanvas {
  public:
    explicit TQtCanvas(QPainter* painter) : painter_(painter) {}
    // Paints the canvas's operations in order; texts use the canvas's font.
    void Paint(const TCanvas& canvas);
    // Clears the canvas, lets draw draw onto it, paints the result and clears it again.
    template <class F>
    void Draw(TCanvas& canvas, F&& draw) {
        canvas.Clear();
        draw();
        Paint(canvas);
        canvas.Clear();
    }

  private:
    QPainter* painter_;
};

}  // namespace kz
