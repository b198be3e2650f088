// The lobby's and the help window's pictures, and the window icon.
#include "Painting.h"

#include <QFont>
#include <QLinearGradient>
#include <QRadialGradient>
#include <cmath>

namespace zorvan::assets {
namespace {

using namespace pictures;

// A grey panel with a faint diagonal weave and a soft light from the top.
QImage greyPanel(const PictureEntry& entry)
{
    // Shared by the lobby and help backgrounds; the size comes from the entry passed in.
    QImage image = opaqueCanvas(entry, palette::kLobbyGrey);
    QPainter p;
    beginSmooth(p, image);
    const qreal w = area(image).width();
    const qreal h = area(image).height();
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(104, 108, 118));
    g.setColorAt(0.5, palette::kLobbyGrey);
    g.setColorAt(1, QColor(56, 59, 66));
    p.fillRect(area(image), g);
    p.setPen(QPen(QColor(255, 255, 255, 10), 1));
    // Diagonals run from (x,0) to (x+h,h), every 8 pixels. Starting at x = −h makes the lines that
    // begin left of the image still cross its lower-left corner.
    for (int x = -int(h); x < w; x += 8)
        p.drawLine(QPointF(x, 0), QPointF(x + h, h));
    // The glow's centre lies above the top edge, so only its lower part lights the panel.
    glow(p, {w * 0.5, -h * 0.1}, w * 0.7, QColor(255, 255, 255, 50), 1.0);
    p.setPen(QPen(QColor(0, 0, 0, 80), 2));
    p.setBrush(Qt::NoBrush);
    // A 2-pixel pen on a rectangle inset by 1 puts the dark border just inside the edges.
    p.drawRect(QRectF(1, 1, w - 2, h - 2));
    p.end();
    return image;
}

QImage lobbyBack()
{
    // greyPanel has already ended its painter, so this second painter is the only one active on
    // the image.
    QImage image = greyPanel(kLobbyBack);
    QPainter p;
    beginSmooth(p, image);
    // Two faint duelling pointers in the lower right corner: the game's mark.
    p.setOpacity(0.16);
    p.save();
    // The arrows are placed from the bottom-right corner, so they stay there whatever the
    // background's size.
    p.translate(area(image).width() - 150, area(image).height() - 170);
    p.rotate(-18);
    p.setBrush(palette::kOwn);
    p.setPen(QPen(Qt::white, 0.3));
    p.drawPath(arrowPath(5.0));
    p.restore();
    p.save();
    p.translate(area(image).width() - 30, area(image).height() - 150);
    // The mirror turns the enemy arrow to face the own one.
    p.scale(-1, 1);
    p.rotate(-18);
    p.setBrush(palette::kEnemy);
    p.drawPath(arrowPath(5.0));
    p.restore();
    p.end();
    return image;
}

QImage helpIcon()
{
    // This is a disc with a white rim and a "?" drawn centred in it.
    QImage image = transparentCanvas(kAyuda);
    QPainter p;
    beginSmooth(p, image);
    const QRectF disc = area(image).adjusted(1.5, 1.5, -1.5, -1.5);
    // Moving the gradient's centre up and left gives the disc its highlight.
    QRadialGradient g(disc.center() - QPointF(4, 5), disc.width() * 0.7);
    g.setColorAt(0, QColor(130, 200, 255));
    g.setColorAt(1, QColor(20, 80, 190));
    p.setBrush(g);
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(disc);
    QFont font("Liberation Sans");
    font.setBold(true);
    font.setPixelSize(22);
    p.setFont(font);
    p.setPen(Qt::white);
    // The text box is nudged down one pixel.
    p.drawText(disc.translated(0, 1), Qt::AlignCenter, "?");
    p.end();
    return image;
}

QImage errorCross()
{
    QImage image = transparentCanvas(kErrorCross);
    QPainter p;
    beginSmooth(p, image);
    // The wide dark strokes are drawn first and the narrower red ones over them on the same lines,
    // leaving a 1-pixel dark outline on each side.
    p.setPen(QPen(QColor(80, 0, 0), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    p.setPen(QPen(QColor(255, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    p.end();
    return image;
}

enum class PlayState { Normal, Hover, Pressed };

// The big red play button; the lobby's transparent picture control cuts it out by colour.
QImage playButton(PlayState state)
{
    // All three states use kPlayNormal's canvas, so the button keeps one size across states.
    QImage image = transparentCanvas(kPlayNormal);
    QPainter p;
    beginSmooth(p, image);
    const QPointF c(area(image).width() / 2.0, area(image).height() / 2.0);
    // A 7-pixel margin leaves room for the hover halo, whose radius r + 3.5 and 4-pixel pen reach
    // r + 5.5.
    const qreal r = area(image).width() / 2.0 - 7;
    // Shadow ring, the hover's warm halo, then the body.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 10, 10, 160));
    // The shadow disc sits 2.5 pixels below the body.
    p.drawEllipse(c + QPointF(0, 2.5), r, r);
    if (state == PlayState::Hover) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 210, 120, 230), 4));
        p.drawEllipse(c, r + 3.5, r + 3.5);
    }
    QRadialGradient body(c - QPointF(r * 0.3, r * 0.4), r * 1.4);
    if (state == PlayState::Pressed) {
        body.setColorAt(0, QColor(170, 30, 30));
        body.setColorAt(1, QColor(70, 0, 0));
    } else {
        const bool hover = state == PlayState::Hover;
        body.setColorAt(0, hover ? QColor(255, 150, 130) : QColor(255, 100, 90));
        body.setColorAt(0.5, hover ? QColor(240, 40, 30) : QColor(210, 20, 20));
        body.setColorAt(1, QColor(110, 0, 0));
    }
    p.setBrush(body);
    p.setPen(QPen(QColor(60, 0, 0), 2));
    // When pressed, the body sinks 1.5 pixels onto its shadow and the rim light dims below.
    p.drawEllipse(c + QPointF(0, state == PlayState::Pressed ? 1.5 : 0), r, r);
    // Rim light.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 220, 210, state == PlayState::Pressed ? 50 : 140), 2));
    // The arc runs from 40° to 140°, along the upper rim.
    p.drawArc(QRectF(c.x() - r + 5, c.y() - r + 5, 2 * r - 10, 2 * r - 10), 40 * 16, 100 * 16);

    if (state == PlayState::Pressed) {
        // Waiting: three dots.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 210, 200));
        // Three dots, 14 pixels apart, at the same 1.5-pixel drop as the pressed body.
        for (int i = -1; i <= 1; ++i)
            p.drawEllipse(c + QPointF(i * 14, 1.5), 5, 5);
    } else {
        QPainterPath triangle;
        // The triangle's tip reaches 0.48 r right of centre and its back 0.28 r left, which pulls
        // it right so it looks centred.
        triangle.moveTo(c + QPointF(-r * 0.28, -r * 0.42));
        triangle.lineTo(c + QPointF(r * 0.48, 0));
        triangle.lineTo(c + QPointF(-r * 0.28, r * 0.42));
        triangle.closeSubpath();
        p.setBrush(QColor(255, 250, 245));
        p.setPen(QPen(QColor(120, 0, 0), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(triangle);
    }
    p.end();
    // The function returns the colour-keyed conversion, not the ARGB canvas painted above.
    return toColourKey(image);
}

enum class Level { Easy, Normal, Hard };

// The Bot's face for each difficulty: a calm green robot, a determined orange one, an angry
// red one with horns.
QImage difficulty(Level level)
{
    // All three faces use kFacil's canvas, so they share one size.
    QImage image = transparentCanvas(kFacil);
    QPainter p;
    beginSmooth(p, image);
    const QColor colour = level == Level::Easy ? QColor(40, 220, 60)
                        : level == Level::Normal ? QColor(255, 140, 0)
                                                 : QColor(240, 20, 20);
    const qreal w = area(image).width();
    // The head is inset 12 pixels at each side and starts at y = 20, leaving room above it for the
    // antenna or horns.
    const QRectF head(12, 20, w - 24, w - 30);
    if (level == Level::Hard) {
        p.setBrush(QColor(250, 240, 220));
        p.setPen(QPen(QColor(60, 0, 0), 1.5));
        for (int side : {-1, 1}) {
            QPainterPath horn;
            const qreal x = head.center().x() + side * head.width() * 0.32;
            horn.moveTo(x - 7, head.top() + 4);
            // Each horn's base spans x ± 7, 4 pixels below the head's top, and is covered by the
            // head drawn later; its tip curves out to side × 14, 16 pixels above the head.
            horn.quadTo(QPointF(x + side * 10, head.top() - 6), QPointF(x + side * 14, head.top() - 16));
            horn.quadTo(QPointF(x + side * 2, head.top() - 4), QPointF(x + 7, head.top() + 4));
            horn.closeSubpath();
            p.drawPath(horn);
        }
    } else {
        // Antenna.
        p.setPen(QPen(QColor(40, 40, 48), 2));
        p.drawLine(QPointF(w / 2, head.top()), QPointF(w / 2, head.top() - 10));
        p.setBrush(colour.lighter(140));
        p.drawEllipse(QPointF(w / 2, head.top() - 12), 4, 4);
    }
    // The head is painted after the horns or antenna so their bases disappear under it.
    QLinearGradient face(head.topLeft(), head.bottomLeft());
    face.setColorAt(0, colour.lighter(150));
    face.setColorAt(1, colour.darker(170));
    p.setBrush(face);
    p.setPen(QPen(QColor(30, 30, 36), 2));
    p.drawRoundedRect(head, 12, 12);
    // Visor with eyes.
    const QRectF visor(head.left() + 7, head.top() + 9, head.width() - 14, 18);
    p.setBrush(QColor(24, 26, 34));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(visor, 7, 7);
    p.setBrush(QColor(240, 250, 255));
    const qreal eyeY = visor.center().y();
    for (int side : {-1, 1}) {
        const QPointF eye(visor.center().x() + side * 12, eyeY);
        p.setBrush(level == Level::Hard ? QColor(255, 230, 120) : QColor(240, 250, 255));
        p.setPen(Qt::NoPen);
        // The Normal level narrows the eyes to 3.5 pixels tall.
        p.drawEllipse(eye, 5, level == Level::Normal ? 3.5 : 5);
        if (level == Level::Hard) {
            // Angry brows cutting into the eyes.
            p.setPen(QPen(QColor(24, 26, 34), 3, Qt::SolidLine, Qt::RoundCap));
            // Each brow runs from above the outer side of the eye down towards its inner side.
            p.drawLine(eye + QPointF(side * 7, -7), eye + QPointF(-side * 5, -2));
        }
    }
    // Mouth.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(24, 26, 34), 3, Qt::SolidLine, Qt::RoundCap));
    const QPointF m(head.center().x(), head.bottom() - 12);
    // Easy sweeps 200°–340°, the lower half of its box, which gives a smile.
    if (level == Level::Easy)
        p.drawArc(QRectF(m.x() - 11, m.y() - 10, 22, 14), 200 * 16, 140 * 16);
    else if (level == Level::Normal)
        p.drawLine(m + QPointF(-10, 0), m + QPointF(10, 0));
    else {
        // Hard sweeps 20°–160° on a box moved 8 pixels down, which turns the same arc into a
        // frown.
        p.drawArc(QRectF(m.x() - 11, m.y() - 2, 22, 14), 20 * 16, 140 * 16);
    }
    p.end();
    return toColourKey(image);
}

QImage playerIcon()
{
    QImage image = transparentCanvas(kPlayerIcon);
    QPainter p;
    beginSmooth(p, image);
    // The small shift keeps the arrow's rim inside the icon's canvas.
    p.translate(3, 1);
    p.setBrush(palette::kOwn);
    p.setPen(QPen(QColor(0, 60, 10), 1.0));
    p.drawPath(arrowPath(0.72));
    p.end();
    return image;
}

QImage helpBack()
{
    // This is the same grey panel as the lobby, at kHelpBack's size and without the pointer mark.
    return greyPanel(kHelpBack);
}

}  // namespace

// Drawn on a 64-pixel grid and scaled, so the desktop's larger icon is the same picture.
QImage appIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p;
    beginSmooth(p, image);
    // Every coordinate below is on the 64 grid. For example, size 128 scales everything by 2.
    p.scale(size / 64.0, size / 64.0);
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, palette::kFieldMid.lighter(130));
    g.setColorAt(1, palette::kFieldDeep);
    p.setBrush(g);
    p.setPen(QPen(QColor(150, 180, 240), 2));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    glow(p, {32, 30}, 12, QColor(255, 230, 120), 1.0);
    p.save();
    p.translate(8, 10);
    p.setBrush(palette::kOwn);
    p.setPen(QPen(Qt::white, 0.8));
    p.drawPath(arrowPath(2.1));
    p.restore();
    p.save();
    // This is translated to the right edge and mirrored, so the enemy arrow faces the own one.
    p.translate(56, 10);
    p.scale(-1, 1);
    p.setBrush(palette::kEnemy);
    p.setPen(QPen(Qt::white, 0.8));
    p.drawPath(arrowPath(2.1));
    p.restore();
    p.end();
    return image;
}

void drawLobby(PictureSet& out)
{
    out[kLobbyBack.file] = lobbyBack();
    out[kAyuda.file] = helpIcon();
    out[kErrorCross.file] = errorCross();
    out[kPlayNormal.file] = playButton(PlayState::Normal);
    out[kPlayHover.file] = playButton(PlayState::Hover);
    out[kPlayPressed.file] = playButton(PlayState::Pressed);
    out[kFacil.file] = difficulty(Level::Easy);
    out[kMedio.file] = difficulty(Level::Normal);
    out[kDificil.file] = difficulty(Level::Hard);
    out[kPlayerIcon.file] = playerIcon();
    out[kHelpBack.file] = helpBack();
    // The icon is painted at widthPixels × scale() pixels and marked with that device pixel ratio.
    // At scale 2 it holds twice the pixels but keeps its logical size.
    QImage icon = appIcon(kWindowIcon.widthPixels() * scale());
    icon.setDevicePixelRatio(scale());
    out[kWindowIcon.file] = icon;
}

}  // namespace zorvan::assets
