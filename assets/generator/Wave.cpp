// The Punchi wave: 65 full-window frames over the field. Frames 1..49: a giant wave rises at the
// left and sweeps the field to the right, its crest curling and throwing spray ahead; frame 50
// is the crash, a white flash of spray; frames 51..65 clear to the plain field (these last
// sixteen also serve as the short flash of the field).
#include "Painting.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <vector>

namespace zorvan::assets {
namespace {

constexpr int kSweepFrames = 49;
constexpr qreal kWidth = 800;
constexpr qreal kHeight = 600;

qreal smoothstep(qreal t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// The wave at sweep time t (0..1): where its crest is, how high the water behind stands, how
// high the crest stands above the bottom.
struct WaveState {
    qreal front;  // x of the crest
    qreal level;  // water height behind the wave, from the bottom
    qreal crest;  // crest height from the bottom
};

WaveState waveAt(qreal t)
{
    const qreal crest = 70 + 380 * smoothstep(t * 1.8);
    return {-60 + 900 * (0.45 * t + 0.55 * t * t), std::min(crest - 40, 30 + 380 * smoothstep(t * 1.05)),
            crest};
}

// Height of the water surface above the bottom at x: a long back slope behind the crest, a
// steep concave face in front of it, and a thin sheet of water rushing ahead.
qreal surfaceHeight(const WaveState& s, qreal x, qreal t)
{
    const qreal ripple = 5 * std::sin(x * 0.045 + t * 20) + 3 * std::sin(x * 0.11 - t * 31);
    if (x <= s.front) {
        const qreal d = (s.front - x) / 300.0;
        return s.level + (s.crest - s.level) * std::exp(-d * d) + ripple * std::min(1.0, d);
    }
    const qreal faceWidth = 30 + s.crest * 0.5;
    const qreal k = std::min(1.0, (x - s.front) / faceWidth);
    const qreal face = s.crest * std::pow(1 - k, 1.8);
    const qreal sheet = 12 * std::exp(-(x - s.front - faceWidth) / 140.0);
    return std::max(face, x - s.front > faceWidth ? sheet : 0.0);
}

QPainterPath waterPath(const WaveState& s, qreal t)
{
    QPainterPath path;
    path.moveTo(-10, kHeight + 10);
    for (qreal x = -10; x <= kWidth + 10; x += 4)
        path.lineTo(x, kHeight - surfaceHeight(s, x, t));
    path.lineTo(kWidth + 10, kHeight + 10);
    path.closeSubpath();
    return path;
}

// Spray: drops thrown forward and up from the crest, each born at its own moment.
struct Drop {
    qreal born;     // sweep time of birth
    qreal life;     // how long it flies
    qreal vx, vy;   // pixels per unit of sweep time
    qreal radius;
};

std::vector<Drop> makeSpray()
{
    Random rng(4242);
    std::vector<Drop> drops;
    for (int i = 0; i < 260; ++i)
        drops.push_back({rng.uniform(0.05, 1.0), rng.uniform(0.06, 0.2), rng.uniform(300, 1300),
                         rng.uniform(-1400, -200), rng.uniform(1.0, 3.6)});
    return drops;
}

void drawSweep(QPainter& p, qreal t, const std::vector<Drop>& spray)
{
    const WaveState s = waveAt(t);
    const qreal top = kHeight - s.crest;

    // The shadow the wave casts ahead of itself.
    QLinearGradient shadow(s.front, 0, s.front + 360, 0);
    shadow.setColorAt(0, QColor(0, 10, 30, 150));
    shadow.setColorAt(1, QColor(0, 10, 30, 0));
    p.fillRect(QRectF(s.front, 0, 400, kHeight), shadow);

    // The body of water.
    const QPainterPath water = waterPath(s, t);
    QLinearGradient body(0, top, 0, kHeight);
    body.setColorAt(0, QColor(90, 215, 240, 240));
    body.setColorAt(0.25, QColor(20, 140, 200, 240));
    body.setColorAt(1, QColor(4, 40, 110, 250));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawPath(water);
    // Light through the crest: the front face glows turquoise.
    p.save();
    p.setClipPath(water);
    glow(p, {s.front - 30, top + s.crest * 0.3}, s.crest * 0.8, QColor(140, 255, 240, 170), 1.0);
    // Streaks of foam inside the water, running with the flow.
    p.setPen(QPen(QColor(220, 250, 255, 70), 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 14; ++i) {
        const qreal y = kHeight - s.level * (0.15 + 0.06 * i);
        const qreal x = std::fmod(i * 137.0 + t * 900, kWidth + 200) - 100;
        p.drawLine(QPointF(x, y), QPointF(x + 60 + 4 * i, y - 3));
    }
    p.restore();

    // Foam along the surface, thickest at the crest.
    QPainterPath surface;
    bool started = false;
    for (qreal x = -10; x <= kWidth + 10; x += 4) {
        const QPointF pt(x, kHeight - surfaceHeight(s, x, t));
        if (!started) {
            surface.moveTo(pt);
            started = true;
        } else {
            surface.lineTo(pt);
        }
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(240, 255, 255, 230), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(surface);

    // The curling lip: water thrown forward over the face, curling down into it, with the dark
    // hollow of the tube under it.
    const qreal lipSize = 30 + s.crest * 0.28;
    const QPointF crestTop(s.front, top);
    QPainterPath hollow;
    hollow.moveTo(crestTop + QPointF(lipSize * 0.2, lipSize * 0.25));
    hollow.cubicTo(crestTop + QPointF(lipSize * 0.9, lipSize * 0.1), crestTop + QPointF(lipSize * 1.1, lipSize * 0.7),
                   crestTop + QPointF(lipSize * 0.75, lipSize * 1.2));
    hollow.cubicTo(crestTop + QPointF(lipSize * 0.5, lipSize * 1.0), crestTop + QPointF(lipSize * 0.35, lipSize * 0.7),
                   crestTop + QPointF(lipSize * 0.2, lipSize * 0.25));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(6, 50, 110, 230));
    p.drawPath(hollow);
    QPainterPath lip;
    lip.moveTo(crestTop + QPointF(-lipSize * 1.2, lipSize * 0.35));
    lip.cubicTo(crestTop + QPointF(-lipSize * 0.5, -lipSize * 0.45), crestTop + QPointF(lipSize * 1.1, -lipSize * 0.55),
                crestTop + QPointF(lipSize * 1.35, lipSize * 0.45));
    lip.cubicTo(crestTop + QPointF(lipSize * 1.45, lipSize * 0.95), crestTop + QPointF(lipSize * 1.1, lipSize * 1.25),
                crestTop + QPointF(lipSize * 0.8, lipSize * 1.3));
    lip.cubicTo(crestTop + QPointF(lipSize * 1.05, lipSize * 0.95), crestTop + QPointF(lipSize * 1.0, lipSize * 0.25),
                crestTop + QPointF(lipSize * 0.3, lipSize * 0.15));
    lip.cubicTo(crestTop + QPointF(-lipSize * 0.2, lipSize * 0.1), crestTop + QPointF(-lipSize * 0.6, lipSize * 0.4),
                crestTop + QPointF(-lipSize * 1.2, lipSize * 0.35));
    lip.closeSubpath();
    QLinearGradient lipFill(s.front, top - lipSize * 0.5, s.front, top + lipSize * 1.3);
    lipFill.setColorAt(0, QColor(225, 252, 255, 250));
    lipFill.setColorAt(0.4, QColor(110, 220, 245, 245));
    lipFill.setColorAt(1, QColor(30, 150, 215, 240));
    p.setBrush(lipFill);
    p.setPen(QPen(QColor(255, 255, 255, 240), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(lip);
    // Foam puffs on the crest.
    Random puffs(int(t * 1000) + 7);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 26; ++i) {
        const qreal x = s.front + puffs.uniform(-lipSize * 1.1, lipSize * 1.2);
        const qreal y = top + puffs.uniform(-lipSize * 0.4, lipSize * 0.1);
        p.setBrush(QColor(255, 255, 255, puffs.integer(150, 240)));
        const qreal r = puffs.uniform(3, 9);
        p.drawEllipse(QPointF(x, y), r, r);
    }

    // Spray drops.
    for (const Drop& d : spray) {
        const qreal age = t - d.born;
        if (age < 0 || age > d.life)
            continue;
        const WaveState origin = waveAt(d.born);
        const QPointF start(origin.front + 20, kHeight - origin.crest - 10);
        const QPointF at = start + QPointF(d.vx * age, d.vy * age + 9000 * age * age);
        p.setBrush(QColor(235, 252, 255, int(230 * (1 - age / d.life))));
        p.drawEllipse(at, d.radius, d.radius);
    }
}

// The crash and the clearing: u from 0 (frame 50, white spray) to 1 (frame 65, the field back).
void drawClearing(QPainter& p, qreal u)
{
    // The flash lightens the field (screen blend) instead of greying it.
    const qreal veil = std::pow(1 - u, 2.0);
    QRadialGradient flash(QPointF(kWidth * 0.62, kHeight * 0.5), kWidth * 0.8);
    flash.setColorAt(0, QColor(235, 252, 255, int(255 * veil)));
    flash.setColorAt(0.6, QColor(150, 235, 255, int(245 * veil)));
    flash.setColorAt(1, QColor(60, 190, 240, int(235 * veil)));
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    p.fillRect(QRectF(0, 0, kWidth, kHeight), flash);
    // Streaks of light thrown out from the crash.
    QPen streak(QColor(200, 250, 255, int(200 * std::pow(1 - u, 1.3))), 3, Qt::SolidLine, Qt::RoundCap);
    p.setPen(streak);
    Random rays(31);
    const QPointF crash(kWidth * 0.85, kHeight * 0.45);
    for (int i = 0; i < 40; ++i) {
        const qreal a = rays.uniform(0, 2 * 3.14159265);
        const qreal r0 = 60 + u * 500 + rays.uniform(0, 80);
        const qreal len = rays.uniform(30, 90) * (1 - u);
        const QPointF dir(std::cos(a), std::sin(a));
        p.drawLine(crash + dir * r0, crash + dir * (r0 + len));
    }
    p.restore();

    // Water draining off the bottom of the field.
    const qreal drain = 160 * std::pow(1 - u, 1.3);
    if (drain > 1) {
        QLinearGradient pool(0, kHeight - drain, 0, kHeight);
        pool.setColorAt(0, QColor(150, 230, 250, int(200 * veil + 20)));
        pool.setColorAt(1, QColor(20, 110, 180, int(230 * veil + 20)));
        QPainterPath surface;
        surface.moveTo(0, kHeight);
        for (qreal x = 0; x <= kWidth; x += 8)
            surface.lineTo(x, kHeight - drain + 10 * std::sin(x * 0.03 + u * 9));
        surface.lineTo(kWidth, kHeight);
        surface.closeSubpath();
        p.setPen(QPen(QColor(255, 255, 255, int(200 * (1 - u))), 3));
        p.setBrush(pool);
        p.drawPath(surface);
    }

    // Drops falling through the clearing air.
    Random rng(777);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 180; ++i) {
        const qreal x = rng.uniform(0, kWidth);
        const qreal y0 = rng.uniform(-200, kHeight);
        const qreal speed = rng.uniform(300, 900);
        const qreal r = rng.uniform(1.2, 4.5);
        const qreal y = y0 + speed * u;
        const int alpha = int(220 * (1 - u) * (0.5 + 0.5 * (i % 2)));
        if (alpha < 6 || y > kHeight + 10)
            continue;
        p.setBrush(QColor(240, 252, 255, alpha));
        p.drawEllipse(QPointF(x, y), r * 0.8, r * 1.4);
    }
}

}  // namespace

std::map<int, QImage> drawWave(const QImage& field)
{
    const std::vector<Drop> spray = makeSpray();
    std::map<int, QImage> frames;
    for (int n = 1; n <= pictures::kWaveFrameCount; ++n) {
        QImage image = field.convertToFormat(QImage::Format_RGB32);
        QPainter p;
        beginSmooth(p, image);
        if (n <= kSweepFrames)
            drawSweep(p, (n - 1) / qreal(kSweepFrames - 1), spray);
        else
            drawClearing(p, (n - kSweepFrames - 1) / qreal(pictures::kWaveFrameCount - kSweepFrames - 1));
        p.end();
        frames[n] = image;
    }
    return frames;
}

}  // namespace zorvan::assets
