#include "Painting.h"

#include <QRadialGradient>
#include <algorithm>

namespace zorvan::assets {

QImage transparentCanvas(const PictureSpec& spec)
{
    QImage image(spec.widthPixels(), spec.heightPixels(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage opaqueCanvas(const PictureSpec& spec, const QColor& fill)
{
    QImage image(spec.widthPixels(), spec.heightPixels(), QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

void beginSmooth(QPainter& p, QImage& image)
{
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
}

QImage toColourKey(const QImage& shape, const QColor& under)
{
    const QImage argb = shape.convertToFormat(QImage::Format_ARGB32);
    QImage keyed(argb.size(), QImage::Format_RGB32);
    const QRgb key = 0xFF000000u | pictures::kColourKey;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const int a = qAlpha(src[x]);
            if (a < 8) {
                dst[x] = key;
                continue;
            }
            const auto blend = [a](int c, int u) { return (c * a + u * (255 - a)) / 255; };
            QRgb c = qRgb(blend(qRed(src[x]), under.red()), blend(qGreen(src[x]), under.green()),
                          blend(qBlue(src[x]), under.blue()));
            if ((c | 0xFF000000u) == key)
                c = qRgb(254, 254, 254);
            dst[x] = c | 0xFF000000u;
        }
    }
    return keyed;
}

void glow(QPainter& p, QPointF centre, qreal radius, QColor colour, qreal strength)
{
    QRadialGradient g(centre, radius);
    QColor inner = colour;
    inner.setAlphaF(std::clamp(strength, 0.0, 1.0) * colour.alphaF());
    QColor middle = colour;
    middle.setAlphaF(inner.alphaF() * 0.35);
    QColor outer = colour;
    outer.setAlpha(0);
    g.setColorAt(0, inner);
    g.setColorAt(0.45, middle);
    g.setColorAt(1, outer);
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
    path.moveTo(points[0] * scale);
    for (const QPointF& pt : points)
        path.lineTo(pt * scale);
    path.closeSubpath();
    return path;
}

QColor mix(const QColor& a, const QColor& b, qreal t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                            a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t,
                            a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

}  // namespace zorvan::assets
