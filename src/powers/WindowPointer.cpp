#include "powers/WindowPointer.h"

#include "powers/PowerContext.h"

namespace zorvan {

// The client area lies inside the outer window by one side border horizontally and by the
// caption and the top border vertically; the bottom border is as wide as a side one.
void movePointerFromCorner(PowerContext& ctx, double xTwips, double yTwips) {
    const Window& w = ctx.field().frmGame;
    const double borde = (w.Width - w.ScaleWidth) / 2;
    const double above = (w.Height - w.ScaleHeight) - borde;
    ctx.movePointer(xTwips - borde, yTwips - above);
}

}  // namespace zorvan
