// The slot icons of the top strip and the extra-power icons.
#include "Painting.h"
#include "Shapes.h"

#include <QLinearGradient>
#include <cmath>
#include <functional>

namespace zorvan::assets {
namespace {

using namespace pictures;

// A slot card: a dark panel with a rim (cyan for slot 1, gold for slot 2) and the motif inside
// the inner rectangle.
QImage slotCard(bool special, const std::function<void(QPainter&, const QRectF&)>& motif)
{
    // Every slot card, special or not, is painted on kSlotAtaque1's canvas, so all slot icons
    // share its size.
    QImage image = transparentCanvas(kSlotAtaque1);
    QPainter p;
    beginSmooth(p, image);
    // The 1-pixel inset keeps the 1.6-pixel rim inside the canvas instead of clipped at its edge.
    const QRectF card = area(image).adjusted(1, 1, -1, -1);
    QLinearGradient panel(card.topLeft(), card.bottomLeft());
    panel.setColorAt(0, QColor(44, 56, 88));
    panel.setColorAt(1, QColor(14, 18, 34));
    p.setBrush(panel);
    p.setPen(QPen(special ? palette::kGold : QColor(110, 200, 255), 1.6));
    p.drawRoundedRect(card, 6, 6);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(card.adjusted(2, 2, -2, -2), 4, 4);
    // The motif receives the card inset by 4 and 5 pixels, and inherits the faint white pen and
    // empty brush set just above unless it sets its own.
    motif(p, card.adjusted(4, 5, -4, -5));
    p.end();
    return image;
}

// A round badge for the extra powers.
QImage badge(const QColor& rim, const std::function<void(QPainter&, const QRectF&)>& motif)
{
    // All four badges use kExtraInvisibilidad's canvas, so they share one size.
    QImage image = transparentCanvas(kExtraInvisibilidad);
    QPainter p;
    beginSmooth(p, image);
    const QRectF disc = area(image).adjusted(1, 1, -1, -1);
    QLinearGradient panel(disc.topLeft(), disc.bottomLeft());
    panel.setColorAt(0, QColor(50, 60, 96));
    panel.setColorAt(1, QColor(16, 20, 38));
    p.setBrush(panel);
    p.setPen(QPen(rim, 1.8));
    p.drawEllipse(disc);
    motif(p, disc.adjusted(5, 5, -5, -5));
    p.end();
    return image;
}

void pumPum(QPainter& p, const QRectF& r)
{
    const qreal cy = r.center().y();
    // Two bolts, each 80% of the width: the upper one flush left, the lower shifted 20% so it ends
    // flush right. They overlap in the middle, and the arrow heads below mark their outer ends.
    shapes::bolt(p, QRectF(r.left(), cy - 10, r.width() * 0.8, 6), palette::kOwn, palette::kOwnLight, false);
    shapes::bolt(p, QRectF(r.left() + r.width() * 0.2, cy + 4, r.width() * 0.8, 6), palette::kOwn,
                 palette::kOwnLight, false);
    // Arrow heads: left on the upper ray, right on the lower one.
    p.setPen(QPen(palette::kOwnLight, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(r.left() + 4, cy - 7), QPointF(r.left() + 8, cy - 11));
    p.drawLine(QPointF(r.left() + 4, cy - 7), QPointF(r.left() + 8, cy - 3));
    p.drawLine(QPointF(r.right() - 4, cy + 7), QPointF(r.right() - 8, cy + 3));
    p.drawLine(QPointF(r.right() - 4, cy + 7), QPointF(r.right() - 8, cy + 11));
}

void bichito(QPainter& p, const QRectF& r)
{
    // The bug is drawn in the largest square centred in r.
    const qreal side = std::min(r.width(), r.height());
    shapes::bug(p, QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side),
                palette::kOwn, palette::kOwnDark, 0.2, false);
}

void golpe(QPainter& p, const QRectF& r)
{
    // The burst gets 3 pixels more on each side and 2 less at top and bottom than the motif area.
    shapes::burst(p, r.adjusted(-3, 2, 3, -2), 1.0, 1.0, 0.2);
}

void fiiium(QPainter& p, const QRectF& r)
{
    const QPointF c = r.center();
    // Eight bolts, 45° apart and offset by 22.5° so none lies on an axis. Each starts 5 pixels
    // out, and the glow painted last covers the centre.
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 45.0 + 22.5);
        shapes::bolt(p, QRectF(5, -2.5, r.width() * 0.45, 5), palette::kOwn, QColor(240, 255, 200), true);
        p.restore();
    }
    glow(p, c, 6, QColor(230, 255, 220), 1.0);
}

void daleDale(QPainter& p, const QRectF& r)
{
    // An 18-pixel-wide rayito, centred, over the top 80% of the area; the chevrons use the bottom.
    shapes::rayito(p, QRectF(r.center().x() - 9, r.top(), 18, r.height() * 0.8));
    // Chevrons climbing beside it.
    p.setPen(QPen(palette::kGold, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Two rows, 6 pixels apart, of chevrons at each side.
    for (int i = 0; i < 2; ++i) {
        const qreal y = r.bottom() - 4 - i * 6;
        for (qreal x : {r.left() + 5, r.right() - 5}) {
            p.drawLine(QPointF(x - 3, y + 2), QPointF(x, y - 1));
            p.drawLine(QPointF(x, y - 1), QPointF(x + 3, y + 2));
        }
    }
}

void punchi(QPainter& p, const QRectF& r)
{
    // The curl fills a square as wide as r from the top, and the cave fills the bottom 15 pixels.
    shapes::waveCurl(p, QRectF(r.left(), r.top(), r.width(), r.width()));
    shapes::cave(p, QRectF(r.left(), r.bottom() - 15, r.width(), 15), false);
}

void ataque(QPainter& p, const QRectF& r, bool special)
{
    // The mouse shape fills a fixed 22×32 box centred in the motif area; the two kinds differ only
    // in the flags and colour passed.
    const QRectF m(r.center().x() - 11, r.center().y() - 16, 22, 32);
    if (special)
        shapes::mouse(p, m, false, true, false, palette::kGold);
    else
        shapes::mouse(p, m, true, false, true, palette::kOwn);
}

void invisibility(QPainter& p, const QRectF& r)
{
    // A ghostly pointer: dashed outline, faint fill.
    p.save();
    // save/restore confines the translation to the arrow, so the arc after it uses the card's
    // coordinates.
    p.translate(r.left() + 6, r.top() + 1);
    p.setBrush(QColor(200, 240, 255, 70));
    p.setPen(QPen(QColor(200, 240, 255), 1.3, Qt::DashLine));
    p.drawPath(arrowPath(1.2));
    p.restore();
    p.setPen(QPen(QColor(200, 240, 255, 160), 1.0, Qt::SolidLine, Qt::RoundCap));
    // Qt arc angles are in sixteenths of a degree: this sweeps from 10° to 90°.
    p.drawArc(QRectF(r.center().x() - 2, r.top() + 4, 12, 12), 10 * 16, 80 * 16);
}

void portalPair(QPainter& p, const QRectF& r)
{
    // Each portal is 55% wide and the second starts at 47%, so they overlap slightly.
    shapes::portal(p, QRectF(r.left() - 1, r.top() + 1, r.width() * 0.55, r.height() - 2),
                   palette::kPortalBlue, 0, 0.4);
    shapes::portal(p, QRectF(r.left() + r.width() * 0.47, r.top() + 1, r.width() * 0.55, r.height() - 2),
                   palette::kPortalOrange, 0, 2.0);
}

void telekinesis(QPainter& p, const QRectF& r)
{
    // A pointer held by rings of force.
    const QColor force(200, 130, 255);
    p.setBrush(Qt::NoBrush);
    // Ring radii are 3, 6.5 and 10 pixels, alpha 230, 170 and 110, and each ring is 85% as tall as
    // it is wide.
    for (int i = 0; i < 3; ++i) {
        QColor c = force;
        c.setAlpha(230 - i * 60);
        p.setPen(QPen(c, 1.4));
        const qreal k = 3 + i * 3.5;
        p.drawEllipse(r.center() + QPointF(1, 2), k, k * 0.85);
    }
    p.save();
    p.translate(r.center() + QPointF(-2, -4));
    p.setBrush(QColor(235, 210, 255));
    p.setPen(QPen(QColor(90, 20, 140), 1.0));
    p.drawPath(arrowPath(0.8));
    p.restore();
}

void none(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(QColor(140, 146, 160), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // A ring with a diagonal stroke from lower left to upper right, 6 pixels in from the corners.
    p.drawEllipse(r.adjusted(2, 2, -2, -2));
    p.drawLine(QPointF(r.left() + 6, r.bottom() - 6), QPointF(r.right() - 6, r.top() + 6));
}

}  // namespace

void drawIcons(PictureSet& out)
{
    // Each entry is keyed by its file name, so assigning again would replace the picture; the two
    // attack slots share ataque() through lambdas that fix `special`.
    out[kSlotAtaque1.file] = slotCard(false, [](QPainter& p, const QRectF& r) { ataque(p, r, false); });
    out[kSlotAtaque2.file] = slotCard(true, [](QPainter& p, const QRectF& r) { ataque(p, r, true); });
    out[kSlotPumPum.file] = slotCard(false, pumPum);
    out[kSlotBichito.file] = slotCard(false, bichito);
    out[kSlotGolpeLoco.file] = slotCard(false, golpe);
    out[kSlotFiiium.file] = slotCard(true, fiiium);
    out[kSlotDaleDale.file] = slotCard(true, daleDale);
    out[kSlotPunchi.file] = slotCard(true, punchi);

    out[kExtraInvisibilidad.file] = badge(QColor(170, 230, 255), invisibility);
    out[kExtraPortal.file] = badge(QColor(255, 255, 255), portalPair);
    out[kExtraTelequinesis.file] = badge(QColor(200, 130, 255), telekinesis);
    out[kExtraNone.file] = badge(QColor(100, 104, 116), none);
}

}  // namespace zorvan::assets
