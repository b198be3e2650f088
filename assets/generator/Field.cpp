// The battle field's own pictures: the background and its alarm variant, the cursors.
#include "Painting.h"

#include <QLinearGradient>
#include <QRadialGradient>

namespace zorvan::assets {
namespace {

using namespace pictures;

// The arena: a dark, quiet floor with a faint grid and centre circle, darker bands where the
// health bars and icons (top) and the chat lines (bottom) sit. `alarm` lights it with the
// cold glow of the coming wave.
QImage field(bool alarm)
{
    QImage image = opaqueCanvas(kBack1, palette::kFieldDeep);
    QPainter p;
    beginSmooth(p, image);
    const qreal w = area(image).width();
    const qreal h = area(image).height();

    const QColor deep = alarm ? QColor(8, 34, 52) : palette::kFieldDeep;
    const QColor mid = alarm ? QColor(16, 70, 98) : palette::kFieldMid;
    const QColor line = alarm ? QColor(80, 200, 230) : palette::kFieldLine;

    QLinearGradient floor(0, 0, 0, h);
    floor.setColorAt(0, deep);
    floor.setColorAt(0.45, mid);
    floor.setColorAt(1, alarm ? QColor(20, 96, 120) : deep);
    p.fillRect(area(image), floor);

    // A soft pool of light in the middle of the arena.
    glow(p, {w / 2, h * 0.55}, w * 0.55, alarm ? QColor(90, 220, 255, 90) : QColor(80, 110, 190, 70));

    // Grid: one line every 50 pixels, very faint, so rays and cursors stay the brightest things.
    QColor gridColour = line;
    gridColour.setAlpha(alarm ? 46 : 30);
    p.setPen(QPen(gridColour, 1));
    for (int x = 0; x <= w; x += 50)
        p.drawLine(QPointF(x + 0.5, 92), QPointF(x + 0.5, h - 52));
    for (int y = 100; y <= h - 52; y += 50)
        p.drawLine(QPointF(0, y + 0.5), QPointF(w, y + 0.5));

    // Arena marks: the centre circle and the half-way line.
    QColor markColour = line;
    markColour.setAlpha(alarm ? 110 : 70);
    p.setPen(QPen(markColour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(w / 2, h * 0.53), 110, 110);
    p.drawEllipse(QPointF(w / 2, h * 0.53), 6, 6);
    p.drawLine(QPointF(w / 2, 100), QPointF(w / 2, h * 0.53 - 110));
    p.drawLine(QPointF(w / 2, h * 0.53 + 110), QPointF(w / 2, h - 60));
    p.drawRoundedRect(QRectF(24, 104, w - 48, h - 164), 18, 18);

    // Top band under the bars and slot icons, bottom band under the chat lines.
    QLinearGradient top(0, 0, 0, 92);
    top.setColorAt(0, QColor(4, 6, 14, 235));
    top.setColorAt(1, QColor(8, 12, 26, 200));
    p.fillRect(QRectF(0, 0, w, 92), top);
    QLinearGradient bottom(0, h - 52, 0, h);
    bottom.setColorAt(0, QColor(8, 12, 26, 190));
    bottom.setColorAt(1, QColor(4, 6, 14, 235));
    p.fillRect(QRectF(0, h - 52, w, 52), bottom);
    QColor edge = alarm ? QColor(120, 230, 255) : QColor(90, 130, 210);
    edge.setAlpha(150);
    p.setPen(QPen(edge, 1));
    p.drawLine(QPointF(0, 92.5), QPointF(w, 92.5));
    p.drawLine(QPointF(0, h - 52.5), QPointF(w, h - 52.5));

    // Vignette: darker corners pull the eye to the middle.
    QRadialGradient vignette(QPointF(w / 2, h / 2), w * 0.75);
    vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(0, 0, 0, 140));
    p.fillRect(area(image), vignette);
    p.end();
    return image;
}

// The enemy's pointer: a red arrow with a white rim, unlike any desktop pointer.
QImage remoteCursor(bool pain)
{
    QImage image = transparentCanvas(kRemoteNormal);
    QPainter p;
    beginSmooth(p, image);
    const QPainterPath arrow = arrowPath(1.0);
    if (pain) {
        QLinearGradient fill(0, 0, 10, 18);
        fill.setColorAt(0, QColor(255, 255, 230));
        fill.setColorAt(1, palette::kGold);
        p.setBrush(fill);
        p.setPen(QPen(QColor(255, 90, 0), 1.0));
    } else {
        QLinearGradient fill(0, 0, 10, 18);
        fill.setColorAt(0, QColor(255, 110, 100));
        fill.setColorAt(1, QColor(210, 0, 10));
        p.setBrush(fill);
        p.setPen(QPen(Qt::white, 1.0));
    }
    p.drawPath(arrow);
    p.end();
    return image;
}

// The own cursor while the enemy drags it: a big green arrow with motion marks.
QImage localCursor()
{
    QImage image = transparentCanvas(kLocal);
    QPainter p;
    beginSmooth(p, image);
    QPen marks(QColor(170, 255, 180, 220), 1.6, Qt::SolidLine, Qt::RoundCap);
    p.setPen(marks);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        const qreal r = 6 + i * 4.5;
        p.drawArc(QRectF(24 - r, 24 - r, 2 * r, 2 * r), -40 * 16, 100 * 16);
    }
    QLinearGradient fill(0, 0, 18, 30);
    fill.setColorAt(0, palette::kOwnLight);
    fill.setColorAt(1, QColor(20, 170, 50));
    p.setBrush(fill);
    p.setPen(QPen(Qt::white, 1.4));
    p.drawPath(arrowPath(1.55));
    p.end();
    return image;
}

}  // namespace

void drawField(PictureSet& out)
{
    out[kBack1.file] = field(false);
    out[kBack2.file] = field(true);
    out[kRemoteNormal.file] = remoteCursor(false);
    out[kRemotePain.file] = remoteCursor(true);
    out[kLocal.file] = localCursor();
    out[kTransparentPointer.file] = transparentCanvas(kTransparentPointer);
}

}  // namespace zorvan::assets
