// The health bars' parts: a dark groove, a glossy fill in green (own) or red (enemy), and the
// end caps lit or dark.
#include "Painting.h"

#include <QLinearGradient>

namespace zorvan::assets {
namespace {

using namespace pictures;

// A vertical gloss: light top, the colour in the middle, dark bottom.
QImage gloss(const PictureEntry& entry, const QColor& colour)
{
    QImage image = opaqueCanvas(entry, colour);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, area(image).height());
    g.setColorAt(0, colour.lighter(170));
    g.setColorAt(0.35, colour.lighter(115));
    g.setColorAt(0.55, colour);
    g.setColorAt(1, colour.darker(200));
    p.fillRect(area(image), g);
    p.setPen(colour.darker(260));
    p.drawLine(0, area(image).height() - 1, area(image).width(), area(image).height() - 1);
    p.setPen(colour.lighter(190));
    p.drawLine(0, 0, area(image).width(), 0);
    return image;
}

QImage groove(const PictureEntry& entry)
{
    QImage image = opaqueCanvas(entry, QColor(20, 22, 30));
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, area(image).height());
    g.setColorAt(0, QColor(6, 7, 12));
    g.setColorAt(0.5, QColor(26, 29, 40));
    g.setColorAt(1, QColor(46, 50, 64));
    p.fillRect(area(image), g);
    p.setPen(QColor(0, 0, 0));
    p.drawLine(0, 0, area(image).width(), 0);
    p.setPen(QColor(90, 96, 116));
    p.drawLine(0, area(image).height() - 1, area(image).width(), area(image).height() - 1);
    return image;
}

void addBar(PictureSet& out, const BarPictures& bar, const QColor& colour)
{
    out[bar.back.file] = groove(bar.back);
    out[bar.fill.file] = gloss(bar.fill, colour);
    out[bar.leftOn.file] = gloss(bar.leftOn, colour.lighter(120));
    out[bar.rightOn.file] = gloss(bar.rightOn, colour.lighter(120));
    out[bar.leftOff.file] = gloss(bar.leftOff, QColor(70, 74, 86));
    out[bar.rightOff.file] = gloss(bar.rightOff, QColor(70, 74, 86));
}

}  // namespace

void drawBars(PictureSet& out)
{
    addBar(out, kBarGreen, QColor(40, 200, 70));
    addBar(out, kBarRed, QColor(220, 36, 36));
}

}  // namespace zorvan::assets
