/*
 * Draws the shapes behind the power, portal, mouse and wave pictures with QPainter, each routine
 * filling the rectangle it is given. Every routine wraps its work in save and restore, so the
 * caller's pen, brush, transform, clip and opacity are unchanged afterwards. Sizes follow the
 * rectangle: bug derives a unit from a 40-unit design, cave and waveCurl map fixed 142 × 64 and 40
 * × 40 designs onto it, and the rest take fractions of its width and height. Soft light comes from
 * Painting's glow and colour blends from its mix.
 */
#include "Shapes.h"

#include "Painting.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace zorvan::assets::shapes {
namespace {
constexpr qreal kPi = 3.14159265358979323846;
}

// A horizontal beam across r: a glowing lens, a rounded core and, when hot, a thin white centre
// line. Both gradients run left to right only, so the colour changes along the beam and not across
// it.
void bolt(QPainter& p, const QRectF& r, const QColor& colour, const QColor& core, bool hot)
{
    p.save();
    p.setPen(Qt::NoPen);
    const qreal cy = r.center().y();
    // Outer glow: a lens that thins towards both ends.
    QLinearGradient across(r.left(), 0, r.right(), 0);
    QColor edge = colour;
    edge.setAlpha(0);
    QColor body = colour;
    // The hot beam is a little more opaque, 235 against 210.
    body.setAlpha(hot ? 235 : 210);
    across.setColorAt(0, edge);
    across.setColorAt(0.18, body);
    across.setColorAt(0.82, body);
    across.setColorAt(1, edge);
    QPainterPath lens;
    lens.moveTo(r.left(), cy);
    // The control points lie 0.35 of the height past the edges. A quadratic's apex is half way
    // from the chord to its control point: 0.425 of the height from cy, inside r's half-height of
    // 0.5.
    lens.quadTo(QPointF(r.center().x(), r.top() - r.height() * 0.35), QPointF(r.right(), cy));
    lens.quadTo(QPointF(r.center().x(), r.bottom() + r.height() * 0.35), QPointF(r.left(), cy));
    p.setBrush(across);
    p.drawPath(lens);
    // Core: a bright line with rounded ends.
    const qreal coreHeight = r.height() * (hot ? 0.5 : 0.38);
    QLinearGradient coreGradient(r.left(), 0, r.right(), 0);
    QColor coreEdge = core;
    coreEdge.setAlpha(60);
    coreGradient.setColorAt(0, coreEdge);
    coreGradient.setColorAt(0.25, core);
    coreGradient.setColorAt(0.75, core);
    coreGradient.setColorAt(1, coreEdge);
    p.setBrush(coreGradient);
    // The corner radii are half the height, which gives round ends; the core spans 8 % to 92 % of
    // the width.
    p.drawRoundedRect(QRectF(r.left() + r.width() * 0.08, cy - coreHeight / 2, r.width() * 0.84,
                             coreHeight),
                      coreHeight / 2, coreHeight / 2);
    if (hot) {
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawRoundedRect(QRectF(r.left() + r.width() * 0.2, cy - 0.6, r.width() * 0.6, 1.2), 0.6, 0.6);
    }
    p.restore();
}

void bug(QPainter& p, const QRectF& r, const QColor& body, const QColor& dark, qreal phase,
         bool enemy)
{
    p.save();
    const QPointF c = r.center();
    // In a 40 × 40 rect s is 1; in 80 × 60 it is 1.5 and the bug is centred, with spare width at
    // the sides.
    const qreal s = std::min(r.width(), r.height()) / 40.0;  // drawn for 40 x 40
    // The body breathes between 94 % and 106 %.
    const qreal pulse = 1.0 + 0.06 * std::sin(phase * 2 * kPi);
    // Glow radius 19 units, just inside the 20-unit half size.
    glow(p, c, 19 * s, QColor(body.red(), body.green(), body.blue(), 150), 0.9);

    // Legs: three a side, swinging against each other.
    QPen leg(dark.lighter(enemy ? 120 : 140), 2.0 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(leg);
    for (int side : {-1, 1}) {
        for (int i = 0; i < 3; ++i) {
            // Adding π makes the right side swing against the left; i·2.1 staggers the three legs
            // of one side.
            const qreal swing = std::sin(phase * 2 * kPi + i * 2.1 + (side > 0 ? kPi : 0)) * 3.2 * s;
            // Hips sit at −5.5, 0 and 5.5 units from the centre.
            const qreal y0 = c.y() + (i - 1) * 5.5 * s;
            const QPointF hip(c.x() + side * 6 * s, y0);
            const QPointF knee(c.x() + side * 11.5 * s, y0 - 3 * s + swing * 0.4);
            const QPointF foot(c.x() + side * 15 * s, y0 + (i - 1) * 2.5 * s + swing);
            QPainterPath path(hip);
            path.lineTo(knee);
            path.lineTo(foot);
            // Cleared on each pass; otherwise drawPath would fill the hip–knee–foot triangle.
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        }
    }

    // Body.
    const qreal rx = 8.5 * s * pulse;
    const qreal ry = 10.5 * s * pulse;
    // The highlight is offset up and to the left.
    QRadialGradient shell(c + QPointF(-3 * s, -4 * s), 13 * s);
    shell.setColorAt(0, body.lighter(150));
    shell.setColorAt(0.6, body);
    shell.setColorAt(1, dark);
    p.setBrush(shell);
    p.setPen(QPen(dark.darker(150), 1.0 * s));
    p.drawEllipse(c + QPointF(0, 2 * s), rx, ry);
    if (enemy) {
        // Spikes along the back.
        p.setBrush(QColor(255, 230, 200));
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            // Spikes at −2.5, 2.5 and 7.5 units.
            const qreal y = c.y() + (i - 0.5) * 5 * s;
            QPainterPath spike;
            spike.moveTo(c.x() - 2 * s, y);
            spike.lineTo(c.x(), y - 4.5 * s);
            spike.lineTo(c.x() + 2 * s, y);
            spike.closeSubpath();
            p.drawPath(spike);
        }
    } else {
        // A pale stripe down the shell.
        p.setPen(QPen(body.lighter(170), 1.4 * s, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPointF(0, -4 * s), c + QPointF(0, 10 * s));
    }

    // Head and eyes.
    const QPointF head = c + QPointF(0, -9.5 * s);
    p.setPen(QPen(dark.darker(150), 1.0 * s));
    p.setBrush(dark);
    p.drawEllipse(head, 6 * s, 4.8 * s);
    // Feelers.
    p.setPen(QPen(dark.lighter(150), 1.2 * s, Qt::SolidLine, Qt::RoundCap));
    // The feeler tips move sideways together, by up to 1.5 units, in step with the body's pulse.
    const qreal wave = std::sin(phase * 2 * kPi) * 1.5 * s;
    p.drawLine(head + QPointF(-2.5 * s, -3.5 * s), head + QPointF(-6 * s + wave, -9 * s));
    p.drawLine(head + QPointF(2.5 * s, -3.5 * s), head + QPointF(6 * s + wave, -9 * s));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(head + QPointF(-2.4 * s, -0.4 * s), 1.9 * s, 2.1 * s);
    p.drawEllipse(head + QPointF(2.4 * s, -0.4 * s), 1.9 * s, 2.1 * s);
    p.setBrush(enemy ? QColor(200, 0, 0) : QColor(10, 40, 10));
    p.drawEllipse(head + QPointF(-2.2 * s, 0.2 * s), 1.0 * s, 1.1 * s);
    p.drawEllipse(head + QPointF(2.2 * s, 0.2 * s), 1.0 * s, 1.1 * s);
    if (enemy) {
        // Angry brows.
        p.setPen(QPen(Qt::black, 1.2 * s, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(head + QPointF(-4.4 * s, -3.0 * s), head + QPointF(-0.8 * s, -1.6 * s));
        p.drawLine(head + QPointF(4.4 * s, -3.0 * s), head + QPointF(0.8 * s, -1.6 * s));
    }
    p.restore();
}

void burst(QPainter& p, const QRectF& r, qreal grow, qreal fade, qreal spin)
{
    p.save();
    // Opacity applies to everything below, glow included.
    p.setOpacity(std::clamp(fade, 0.0, 1.0));
    const QPointF c = r.center();
    const qreal rx = r.width() / 2 * grow;
    const qreal ry = r.height() / 2 * grow;
    // An elliptic glow that stays inside the picture.
    p.save();
    p.translate(c);
    // Scaling y by ry/rx turns the round glow into an rx by ry ellipse.
    p.scale(1.0, ry / rx);
    glow(p, QPointF(0, 0), rx * 1.02, QColor(255, 170, 40, 200), 0.9);
    p.restore();
    // Speed lines.
    p.setPen(QPen(QColor(255, 250, 220, 220), std::max(1.0, 1.6 * grow), Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 12; ++i) {
        const qreal a = spin + i * 2 * kPi / 12 + 0.13;
        p.drawLine(c + QPointF(std::cos(a) * rx * 0.72, std::sin(a) * ry * 0.72),
                   c + QPointF(std::cos(a) * rx * 0.98, std::sin(a) * ry * 0.98));
    }
    // The star.
    QPainterPath star;
    const int points = 10;
    for (int i = 0; i < points * 2; ++i) {
        const qreal a = spin + i * kPi / points;
        // Even vertices are the tips at 0.78. Odd notches cycle through 0.42, 0.48 and 0.54 with
        // (i/2) % 3.
        const qreal k = (i % 2 == 0) ? 0.78 : 0.42 + 0.06 * ((i / 2) % 3);
        const QPointF pt = c + QPointF(std::cos(a) * rx * k, std::sin(a) * ry * k);
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    // Fading, the star pales into a puff of smoke rather than darkening.
    const qreal pale = 1 - std::clamp(fade, 0.0, 1.0);
    QRadialGradient fill(c, std::max(rx, ry) * 0.8);
    fill.setColorAt(0, QColor(255, 255, 240));
    fill.setColorAt(0.35, mix(QColor(255, 230, 80), QColor(255, 245, 220), pale));
    fill.setColorAt(1, mix(QColor(255, 110, 20), QColor(235, 225, 210), pale));
    p.setBrush(fill);
    QColor outline(150, 40, 0);
    // Alpha goes as fade squared: 0.5 gives 0.25, so the outline vanishes before the fill.
    outline.setAlphaF(std::pow(std::clamp(fade, 0.0, 1.0), 2.0));
    // Pen widths never drop below 1.
    p.setPen(QPen(outline, std::max(1.0, 1.4 * grow)));
    p.drawPath(star);
    p.restore();
}

void rayito(QPainter& p, const QRectF& r)
{
    p.save();
    const qreal cx = r.center().x();
    // The glow sits half a width below the top with a radius of 0.55 width.
    glow(p, QPointF(cx, r.top() + r.width() * 0.5), r.width() * 0.55, QColor(255, 240, 150, 220), 1.0);
    // Tail: a narrowing streak fading downwards.
    QLinearGradient tail(0, r.top(), 0, r.bottom());
    tail.setColorAt(0, QColor(255, 255, 230, 255));
    tail.setColorAt(0.35, QColor(255, 220, 90, 200));
    tail.setColorAt(1, QColor(255, 160, 40, 0));
    QPainterPath streak;
    // Two mirrored cubics from 2 units below the top to the bottom, bulging out to a third of the
    // width near 20 % of the height.
    streak.moveTo(cx, r.top() + 2);
    streak.cubicTo(QPointF(cx + r.width() * 0.32, r.top() + r.height() * 0.2),
                   QPointF(cx + r.width() * 0.12, r.top() + r.height() * 0.7), QPointF(cx, r.bottom()));
    streak.cubicTo(QPointF(cx - r.width() * 0.12, r.top() + r.height() * 0.7),
                   QPointF(cx - r.width() * 0.32, r.top() + r.height() * 0.2), QPointF(cx, r.top() + 2));
    p.setPen(Qt::NoPen);
    p.setBrush(tail);
    p.drawPath(streak);
    // Head.
    p.setBrush(Qt::white);
    // The white head is slightly taller than wide.
    p.drawEllipse(QPointF(cx, r.top() + r.width() * 0.45), r.width() * 0.2, r.width() * 0.24);
    // Side sparks.
    p.setPen(QPen(QColor(255, 250, 200, 220), 1.0, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        // Three pairs at 35 %, 52 % and 69 % of the height, their distance from the centre
        // shrinking from 0.30 to 0.20 width. The right sparks sit 2 units lower.
        const qreal y = r.top() + r.height() * (0.35 + i * 0.17);
        const qreal dx = r.width() * (0.30 - i * 0.05);
        p.drawLine(QPointF(cx - dx, y), QPointF(cx - dx + 1.5, y - 3));
        p.drawLine(QPointF(cx + dx, y + 2), QPointF(cx + dx - 1.5, y - 1));
    }
    p.restore();
}

void cave(QPainter& p, const QRectF& r, bool closed)
{
    p.save();
    p.translate(r.topLeft());
    // Everything below uses design units 0..142 by 0..64.
    p.scale(r.width() / 142.0, r.height() / 64.0);  // drawn for 142 x 64

    // The mound.
    QPainterPath mound;
    // The base runs along y 64 from x 1 to 141; closeSubpath adds that bottom edge.
    mound.moveTo(1, 64);
    mound.cubicTo(QPointF(4, 40), QPointF(18, 26), QPointF(34, 18));
    mound.cubicTo(QPointF(48, 4), QPointF(80, 0), QPointF(98, 8));
    mound.cubicTo(QPointF(118, 14), QPointF(136, 34), QPointF(141, 64));
    mound.closeSubpath();
    QLinearGradient rock(0, 0, 0, 64);
    rock.setColorAt(0, QColor(196, 170, 130));
    rock.setColorAt(0.5, QColor(140, 112, 80));
    rock.setColorAt(1, QColor(86, 66, 48));
    p.setBrush(rock);
    p.setPen(QPen(QColor(250, 228, 180), 1.6));
    p.drawPath(mound);

    // Stones on the surface.
    p.setPen(QPen(QColor(90, 68, 46), 1.0));
    p.setBrush(QColor(170, 142, 104));
    const QRectF stones[] = {{14, 44, 14, 9}, {24, 30, 12, 8}, {100, 20, 16, 9}, {112, 40, 16, 10},
                             {60, 8, 14, 7}, {94, 50, 9, 8}, {8, 56, 10, 7}, {124, 54, 12, 8}};
    for (const QRectF& s : stones)
        p.drawEllipse(s);
    // Grass tufts on the top.
    p.setPen(QPen(QColor(110, 190, 90), 1.4, Qt::SolidLine, Qt::RoundCap));
    for (qreal x : {46.0, 52.0, 78.0, 84.0, 90.0}) {
        // Tufts left of x 60 sit at 9.5, the rest at 5.5.
        const qreal y = x < 60 ? 9.5 : 5.5;
        p.drawLine(QPointF(x, y), QPointF(x - 2, y - 4));
        p.drawLine(QPointF(x, y), QPointF(x + 1.5, y - 4.5));
    }

    // The mouth over the hiding square: an arch from (48, 22) to (89, 64).
    QPainterPath mouth;
    // The arch spans x 46 to 91, rises to y 19 at x 68.5 and is closed along the bottom.
    mouth.moveTo(46, 64);
    mouth.lineTo(46, 40);
    mouth.cubicTo(QPointF(46, 24), QPointF(56, 19), QPointF(68.5, 19));
    mouth.cubicTo(QPointF(81, 19), QPointF(91, 24), QPointF(91, 40));
    mouth.lineTo(91, 64);
    mouth.closeSubpath();
    if (closed) {
        // A boulder rolled into the mouth, rimmed in the own green: you are safe inside.
        QRadialGradient boulder(QPointF(62, 32), 34);
        boulder.setColorAt(0, QColor(200, 190, 170));
        boulder.setColorAt(0.7, QColor(120, 108, 92));
        boulder.setColorAt(1, QColor(70, 60, 50));
        p.setBrush(boulder);
        p.setPen(QPen(palette::kOwn, 2.2));
        p.drawPath(mouth);
        p.setPen(QPen(QColor(80, 70, 58), 1.2));
        p.drawLine(QPointF(54, 34), QPointF(64, 44));
        p.drawLine(QPointF(64, 44), QPointF(60, 56));
        p.drawLine(QPointF(74, 30), QPointF(82, 40));
    } else {
        // Darkest at the centre near the bottom, lightening to the rim.
        QRadialGradient dark(QPointF(68.5, 52), 30);
        dark.setColorAt(0, QColor(0, 0, 0));
        dark.setColorAt(0.7, QColor(12, 8, 6));
        dark.setColorAt(1, QColor(44, 30, 22));
        p.setBrush(dark);
        p.setPen(QPen(QColor(255, 215, 120), 1.8));
        p.drawPath(mouth);
        // A welcoming gleam at the entrance.
        p.setPen(QPen(QColor(255, 220, 130, 130), 1.0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(52, 30, 33, 30), 6, 6);
    }
    p.restore();
}

void portal(QPainter& p, const QRectF& r, const QColor& colour, qreal flash, qreal swirl)
{
    p.save();
    const QPointF c = r.center();
    // A 2-unit margin on each side.
    const qreal rx = r.width() / 2 - 2;
    const qreal ry = r.height() / 2 - 2;
    // An elliptic glow that stays inside the picture.
    p.save();
    p.translate(c);
    // The y scale is the height over width, and at flash 1 the glow radius is half the width, so
    // the glow touches every edge.
    p.scale(1.0, (ry + 2) / (rx + 2));
    glow(p, QPointF(0, 0), (rx + 2) * (0.98 + 0.02 * flash), colour, 0.8 + 0.2 * flash);
    p.restore();
    // Inside: a deep swirl of the portal's colour, lit to white by the flash.
    QRadialGradient inside(c, std::max(rx, ry));
    // The centre starts at a quarter brightness (darker(400)) and moves towards white with flash;
    // at 0.5 it is half way.
    inside.setColorAt(0, mix(colour.darker(400), Qt::white, flash));
    // Factors 0.8 and 0.6 make the outer parts whiten less than the centre.
    inside.setColorAt(0.6, mix(colour.darker(220), QColor(255, 255, 255), flash * 0.8));
    inside.setColorAt(1, mix(colour, Qt::white, flash * 0.6));
    p.setBrush(inside);
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, rx * 0.86, ry * 0.9);
    // Spiral arms.
    p.setBrush(Qt::NoBrush);
    for (int arm = 0; arm < 3; ++arm) {
        QPainterPath spiral;
        for (int i = 0; i <= 24; ++i) {
            const qreal t = i / 24.0;
            // Each arm has 25 points turning 1.3 turns, the three arms 120° apart. The radius
            // grows linearly with t from the centre out to 0.8 rx and 0.84 ry.
            const qreal a = swirl + arm * 2 * kPi / 3 + t * 2.6 * kPi;
            const QPointF pt = c + QPointF(std::cos(a) * rx * 0.8 * t, std::sin(a) * ry * 0.84 * t);
            if (i == 0)
                spiral.moveTo(pt);
            else
                spiral.lineTo(pt);
        }
        p.setPen(QPen(mix(colour.lighter(150), Qt::white, flash), 1.3, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(spiral);
    }
    // The rim.
    p.setPen(QPen(mix(colour.lighter(130), Qt::white, flash), 3.2));
    // The rim at 0.88 and 0.92 sits just outside the fill at 0.86 and 0.9.
    p.drawEllipse(c, rx * 0.88, ry * 0.92);
    // Alpha 150 at flash 0, 250 at flash 1.
    p.setPen(QPen(QColor(255, 255, 255, 150 + int(100 * flash)), 1.0));
    p.drawEllipse(c, rx * 0.80, ry * 0.85);
    p.restore();
}

void mouse(QPainter& p, const QRectF& r, bool left, bool middle, bool right, const QColor& lit)
{
    p.save();
    // The body takes the middle 76 % of the width.
    const QRectF body = r.adjusted(r.width() * 0.12, 0, -r.width() * 0.12, 0);
    const qreal round = body.width() * 0.45;
    QLinearGradient shell(body.topLeft(), body.bottomRight());
    shell.setColorAt(0, QColor(230, 234, 242));
    shell.setColorAt(1, QColor(120, 128, 146));
    p.setBrush(shell);
    p.setPen(QPen(QColor(30, 34, 46), 1.2));
    p.drawRoundedRect(body, round, round);
    const qreal split = body.top() + body.height() * 0.42;
    p.save();
    // The clip is the top 42 % intersected with the shell, so lit halves follow the rounded
    // corners. The inner restore drops it before the divider lines.
    p.setClipRect(QRectF(body.left(), body.top(), body.width(), split - body.top()));
    QPainterPath shellPath;
    shellPath.addRoundedRect(body, round, round);
    p.setClipPath(shellPath, Qt::IntersectClip);
    p.setPen(Qt::NoPen);
    const qreal half = body.width() / 2;
    if (left) {
        p.setBrush(lit);
        p.drawRect(QRectF(body.left(), body.top(), half, split - body.top()));
    }
    if (right) {
        p.setBrush(lit);
        p.drawRect(QRectF(body.left() + half, body.top(), half, split - body.top()));
    }
    p.restore();
    p.setPen(QPen(QColor(30, 34, 46), 1.0));
    p.drawLine(QPointF(body.left() + 1, split), QPointF(body.right() - 1, split));
    p.drawLine(QPointF(body.center().x(), body.top()), QPointF(body.center().x(), split));
    // The wheel.
    const QRectF wheel(body.center().x() - body.width() * 0.1, body.top() + body.height() * 0.1,
                       body.width() * 0.2, body.height() * 0.22);
    // The wheel shows lit only when middle is set.
    p.setBrush(middle ? lit : QColor(70, 76, 90));
    p.drawRoundedRect(wheel, wheel.width() / 2, wheel.width() / 2);
    p.restore();
}

void waveCurl(QPainter& p, const QRectF& r)
{
    p.save();
    p.translate(r.topLeft());
    p.scale(r.width() / 40.0, r.height() / 40.0);  // drawn for 40 x 40
    QPainterPath water;
    // The path hooks into a curl and closes along the bottom and left edges.
    water.moveTo(0, 40);
    water.lineTo(0, 26);
    water.cubicTo(QPointF(6, 14), QPointF(16, 4), QPointF(28, 5));
    water.cubicTo(QPointF(38, 6), QPointF(40, 16), QPointF(33, 19));
    water.cubicTo(QPointF(28, 21), QPointF(24, 16), QPointF(28, 13));
    water.cubicTo(QPointF(21, 14), QPointF(18, 24), QPointF(26, 30));
    water.cubicTo(QPointF(30, 33), QPointF(36, 34), QPointF(40, 33));
    water.lineTo(40, 40);
    water.closeSubpath();
    QLinearGradient sea(0, 4, 0, 40);
    sea.setColorAt(0, QColor(120, 220, 255));
    sea.setColorAt(1, QColor(10, 70, 170));
    p.setBrush(sea);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(water);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    // Three foam dots near the crest.
    for (const QPointF& d : {QPointF(36, 8), QPointF(38.5, 12), QPointF(33, 3)})
        p.drawEllipse(d, 1.2, 1.2);
    p.restore();
}

}  // namespace zorvan::assets::shapes
