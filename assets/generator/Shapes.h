#pragma once
#include <QColor>
#include <QPainter>
#include <QRectF>

// Motifs drawn by several pictures (a power's field picture and its slot icon look alike).
namespace zorvan::assets::shapes {

// A horizontal energy bolt filling `r`: a soft glow of `colour` around a bright core.
// `hot` gives the stronger Fiiium variant.
void bolt(QPainter& p, const QRectF& r, const QColor& colour, const QColor& core, bool hot);

// A bichito centred in `r`: round body, six legs, eyes. `phase` (0..1) moves the legs and the
// pulse; `enemy` gives the spiky, angry variant.
void bug(QPainter& p, const QRectF& r, const QColor& body, const QColor& dark, qreal phase,
         bool enemy);

// A comic impact star centred in `r`; `grow` (0..1) its size, `fade` (0..1) its opacity,
// `spin` turns the points.
void burst(QPainter& p, const QRectF& r, qreal grow, qreal fade, qreal spin);

// The rising flash: a comet pointing up, filling `r`.
void rayito(QPainter& p, const QRectF& r);

// The cave in `r`; its mouth lies over the hiding square (48, 24, 41 x 41 pixels at full size).
void cave(QPainter& p, const QRectF& r, bool closed);

// A portal oval in `r` in its colour; `flash` (0..1) lights it up to white.
void portal(QPainter& p, const QRectF& r, const QColor& colour, qreal flash, qreal swirl);

// A mouse seen from above in `r` with the given buttons lit in `lit`.
void mouse(QPainter& p, const QRectF& r, bool left, bool middle, bool right, const QColor& lit);

// A wave crest curling to the right inside `r`.
void waveCurl(QPainter& p, const QRectF& r);

}  // namespace zorvan::assets::shapes
