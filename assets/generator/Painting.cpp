/*
 * Keeps the drawing scale in one file-local value and builds every canvas from it. A canvas has
 * the picture's pixel size times the scale and carries the scale as its device pixel ratio.
 * setScale therefore has to run before the canvases it should affect are made; a canvas keeps the
 * scale it was made with. The other functions are small helpers shared by the picture families:
 * painter setup, colour-key conversion, glow, the arrow outline and colour mixing.
 */
#include "Painting.h"

#include <QRadialGradient>
#include <algorithm>

namespace zorvan::assets {

namespace {
int gScale = 1;

QImage canvas(const PictureEntry& entry, QImage::Format format)
{
    QImage image(entry.widthPixels() * gScale, entry.heightPixels() * gScale, format);
    image.setDevicePixelRatio(gScale);
    return image;
}
}  // namespace

// 0 and negative values become 1.
void setScale(int scale) { gScale = std::max(1, scale); }

int scale() { return gScale; }

QImage transparentCanvas(const PictureEntry& entry)
{
    QImage image = canvas(entry, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage opaqueCanvas(const PictureEntry& entry, const QColor& fill)
{
    QImage image = canvas(entry, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

QRectF area(const QImage& image)
{
    // At scale 2 a 40 × 40 picture is an 80 × 80 image, yet this returns 40 × 40.
    return QRectF(QPointF(), image.deviceIndependentSize());
}

void beginSmooth(QPainter& p, QImage& image)
{
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
}

QImage toColourKey(const QImage& shape)
{
    // A non-premultiplied format keeps the colour of pixels whose alpha is 0.
    QImage keyed = shape.convertToFormat(QImage::Format_ARGB32);
    // Re-applies the ratio so area() on the result still measures picture pixels.
    keyed.setDevicePixelRatio(shape.devicePixelRatio());
    const QRgb clearKey = pictures::kColourKey & 0x00FFFFFFu;  // the key colour, see-through
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            // Pixels with alpha below 8 become the key colour with zero alpha. Visible pixels
            // whose colour equals the key are moved to (254, 254, 254) and keep their alpha.
            if (qAlpha(line[x]) < 8)
                line[x] = clearKey;
            else if ((line[x] & 0x00FFFFFFu) == clearKey)
                line[x] = qRgba(254, 254, 254, qAlpha(line[x]));
        }
    }
    return keyed;
}

void glow(QPainter& p, QPointF centre, qreal radius, QColor colour, qreal strength)
{
    QRadialGradient g(centre, radius);
    QColor inner = colour;
    // Example: a colour with alpha 150 (≈0.59) and strength 0.9 gives about 0.53 at the centre and
    // 0.19 at 45 % of the radius.
    inner.setAlphaF(std::clamp(strength, 0.0, 1.0) * colour.alphaF());
    QColor middle = colour;
    middle.setAlphaF(inner.alphaF() * 0.35);
    QColor outer = colour;
    outer.setAlpha(0);
    g.setColorAt(0, inner);
    g.setColorAt(0.45, middle);
    g.setColorAt(1, outer);
    // save and restore leave the caller's pen and brush as they were.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

QPainterPath arrowPath(qreal scale)
{
    // Tip at the origin: the pointer's hot spot.
    static const QPointF points[] = {{0.5, 0.5}, {0.5, 16.0}, {4.2, 12.6}, {6.8, 18.4},
                                     {9.2, 17.4}, {6.7, 11.7}, {11.5, 11.7}};
    QPainterPath path;
    // Every point is multiplied by scale, so the outline grows about the origin.
    path.moveTo(points[0] * scale);
    for (const QPointF& pt : points)
        path.lineTo(pt * scale);
    path.closeSubpath();
    return path;
}

QColor mix(const QColor& a, const QColor& b, qreal t)
{
    // t is clamped. mix(black, white, 0.25) gives 25 % grey, and alpha is interpolated too.
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                            a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t,
                            a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

}  // namespace zorvan::assets
