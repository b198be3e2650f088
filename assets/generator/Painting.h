#pragma once
#include "shared/Pictures.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <map>
#include <random>

namespace zorvan::assets {

using pictures::PictureEntry;

// The pictures drawn so far, by file name; written out once everything is drawn.
using PictureSet = std::map<QString, QImage>;

// The palette shared by every picture, so the game reads as one piece.
namespace palette {
inline const QColor kFieldDeep{14, 20, 38};
inline const QColor kFieldMid{27, 38, 66};
inline const QColor kFieldLine{60, 84, 130};
inline const QColor kOwn{60, 230, 90};        // the own side: green
inline const QColor kOwnLight{190, 255, 190};
inline const QColor kOwnDark{10, 90, 30};
inline const QColor kEnemy{255, 48, 48};      // the enemy side: red
inline const QColor kEnemyLight{255, 200, 190};
inline const QColor kEnemyDark{110, 10, 14};
inline const QColor kPortalBlue{40, 140, 255};
inline const QColor kPortalOrange{255, 140, 20};
inline const QColor kGold{255, 210, 60};
inline const QColor kLobbyGrey{78, 82, 90};
}  // namespace palette

// The scale every picture is drawn at: 1 for the game's own files, pictures::kHiDpiScale for
// their twins. A canvas holds scale x scale pixels for each pixel of the picture and carries the
// scale as its device pixel ratio, so a painter on it draws in the picture's own pixels: the
// drawing code is the same at every scale.
void setScale(int scale);
int scale();

// A transparent canvas of the picture's pixel size.
QImage transparentCanvas(const PictureEntry& entry);
// An opaque canvas of the picture's pixel size, filled with one colour.
QImage opaqueCanvas(const PictureEntry& entry, const QColor& fill);
// A canvas's area in the picture's own pixels (whatever the scale).
QRectF area(const QImage& image);

// A painter with smooth edges on the given image.
void beginSmooth(QPainter& p, QImage& image);

// Turns a picture drawn on a transparent canvas into the lobby's colour-key form: every pixel
// around the shape becomes the key colour (white) and stays see-through, and no pixel of the
// shape keeps the key colour. It shows right whether the key or the alpha hides the background.
QImage toColourKey(const QImage& shape);

// A soft radial glow centred at `centre`.
void glow(QPainter& p, QPointF centre, qreal radius, QColor colour, qreal strength = 1.0);

// The classic arrow pointer outline with its tip at (0, 0), scaled by `scale`
// (scale 1 fits 12 x 19 pixels).
QPainterPath arrowPath(qreal scale);

// A deterministic random source, one per picture family, so a regeneration is identical.
class Random {
public:
    explicit Random(unsigned seed) : engine_(seed) {}
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine_); }
    int integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }

private:
    std::mt19937 engine_;
};

// Linear mix of two colours; t = 0 gives a, 1 gives b.
QColor mix(const QColor& a, const QColor& b, qreal t);

// Each family of pictures; each adds its files to the set.
void drawField(PictureSet& out);
void drawIcons(PictureSet& out);
void drawPowers(PictureSet& out);
void drawPortals(PictureSet& out);
void drawBars(PictureSet& out);
void drawLobby(PictureSet& out);
// The programs' icon at any size in pixels (the window icon is its 64-pixel form).
QImage appIcon(int size);

// The 65 wave frames over the given field picture, by frame number 1..65.
std::map<int, QImage> drawWave(const QImage& field);

}  // namespace zorvan::assets
