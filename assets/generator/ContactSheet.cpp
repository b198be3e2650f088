/*
 * Builds one review picture from a finished PictureSet. scene() paints a mock battle at fixed
 * coordinates, and contactSheet() places it top left with the lobby pictures beside it. Below them
 * it lays every picture from allPictures() on a grid of labelled tiles, then a strip of chosen
 * wave frames. Every lookup goes through get(), so a missing picture comes back as a null image
 * and leaves a gap rather than stopping the sheet. The sheet's height is worked out from the
 * picture count, so the grid and the wave strip always fit.
 */
#include "ContactSheet.h"

#include "shared/Fonts.h"

#include <QFont>
#include <algorithm>

namespace zorvan::assets {
namespace {

using namespace pictures;

// Looks the picture up by its file name and returns a null QImage when it is absent, which
// QPainter draws as nothing; the const set is never added to.
QImage get(const PictureSet& set, const PictureEntry& entry)
{
    const auto it = set.find(entry.file);
    return it == set.end() ? QImage() : it->second;
}

// The height is always 15 pixels, whatever r's height. The fill is r.width() × fraction, truncated
// (320 × 0.8 = 256). The left cap is always lit, and the right one only when the bar is full
// (fraction >= 1). The groove is shifted one pixel right.
void drawBar(QPainter& p, const PictureSet& set, const BarPictures& bar, QRect r, double fraction)
{
    p.drawImage(QRect(r.left() + 1, r.top(), r.width(), 15), get(set, bar.back));
    p.drawImage(QRect(r.left(), r.top(), int(r.width() * fraction), 15), get(set, bar.fill));
    p.drawImage(QRect(r.left(), r.top(), 2, 15), get(set, bar.leftOn));
    p.drawImage(QRect(r.right() - 1, r.top(), 2, 15), get(set, fraction >= 1 ? bar.rightOn : bar.rightOff));
}

// A battle as the view would paint it: both bars, the slot icons, the title, the enemy's cursor
// among its red rays and bichitos, the own (desktop) pointer with green rays, a golpe, the cave
// and a pair of portals.
QImage scene(const PictureSet& set)
{
    // The scene takes its size from the field background kBack1 and is converted to an opaque
    // format before being painted on.
    QImage image = get(set, kBack1).convertToFormat(QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The fractions 0.8 and 0.45 match the "80" and "45" drawn centred on the bars below.
    drawBar(p, set, kBarGreen, QRect(8, 8, 320, 15), 0.8);
    drawBar(p, set, kBarRed, QRect(472, 8, 320, 15), 0.45);
    QFont hp(fonts::kSans);
    hp.setBold(true);
    hp.setPixelSize(20);
    p.setFont(hp);
    p.setPen(Qt::white);
    p.drawText(QRect(8, 4, 320, 25), Qt::AlignCenter, "80");
    p.drawText(QRect(472, 4, 320, 25), Qt::AlignCenter, "45");
    p.drawImage(QPoint(337, 8), get(set, kSlotPumPum));
    p.drawImage(QPoint(381, 8), get(set, kExtraPortal));
    p.drawImage(QPoint(416, 8), get(set, kSlotPunchi));
    QFont small(fonts::kSans);
    small.setBold(true);
    small.setPixelSize(11);
    p.setFont(small);
    // Labels go under the two slot icons, and "[27]" goes under the portal badge between them.
    p.drawText(QRect(326, 72, 68, 17), Qt::AlignCenter, "Pum Pum");
    p.drawText(QRect(405, 72, 68, 17), Qt::AlignCenter, "Punchi");
    p.drawText(QRect(381, 51, 35, 17), Qt::AlignCenter, "[27]");
    QFont title(fonts::kTitle);
    title.setBold(true);
    title.setPixelSize(21);
    p.setFont(title);
    p.drawText(QRect(0, 96, 800, 33), Qt::AlignCenter, "Escondete! (2)");

    p.drawImage(QPoint(120, 380), get(set, kCuevaOpen));
    p.drawImage(QPoint(640, 150), get(set, kPortalBlue));
    p.drawImage(QPoint(700, 420), get(set, kPortalOrange));

    // The enemy with its rays and bichitos.
    const QPoint enemy(560, 300);
    // Four enemy rays run leftwards, 70 pixels apart, starting 60 pixels left of the enemy: x =
    // 500, 430, 360, 290.
    for (int i = 0; i < 4; ++i)
        p.drawImage(QPoint(enemy.x() - 60 - i * 70, enemy.y() + 2), get(set, kRayoRemote));
    p.drawImage(QPoint(430, 200), get(set, kBichitoRemoteFrames[3]));
    p.drawImage(QPoint(300, 470), get(set, kBichitoRemoteFrames[6]));
    p.drawImage(enemy, get(set, kRemoteNormal));
    p.drawImage(QPoint(600, 230), get(set, kRemotePain));

    // The own pointer (as the desktop draws it) with its green rays and a bichito.
    const QPoint own(250, 200);
    // Own rays run rightwards from x = 270 in 70-pixel steps, up to 480.
    for (int i = 0; i < 4; ++i)
        p.drawImage(QPoint(own.x() + 20 + i * 70, own.y()), get(set, kRayo));
    // Each fiiium is 60 pixels further right and 25 higher: (290,260), (350,235), (410,210).
    for (int i = 0; i < 3; ++i)
        p.drawImage(QPoint(own.x() + 40 + i * 60, own.y() + 60 - i * 25), get(set, kFiiium));
    p.drawImage(QPoint(180, 260), get(set, kBichitoFrames[2]));
    p.drawImage(QPoint(500, 380), get(set, kGolpeLocoFrames[5]));
    p.drawImage(QPoint(80, 180), get(set, kRayito));
    p.drawImage(QPoint(330, 330), get(set, kLocal));
    // save/restore keeps the translation to `own` on the arrow alone. The arrow is painted after
    // the pictures, so it sits on top.
    p.save();
    p.translate(own);
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::black, 1));
    p.drawPath(arrowPath(1.4));
    p.restore();

    QFont chat(fonts::kSans);
    chat.setPixelSize(13);
    p.setFont(chat);
    p.setPen(QColor(0, 220, 0));
    // With a QPoint, drawText places the baseline at y, so these two lines sit in the bottom 30
    // pixels.
    p.drawText(QPoint(4, 572), "Rival: te voy a encontrar!");
    p.setPen(QColor(192, 192, 192));
    p.drawText(QPoint(4, 590), ">> ");
    return image;
}

}  // namespace

// With width 1640 and 200-pixel tiles there are 8 tiles per row, and the row count is rounded up.
// For 50 pictures that gives 7 rows, from y 620 to 1670, so the wave strip starts at 1680 and the
// sheet is 1850 tall.
QImage contactSheet(const PictureSet& set, const std::map<int, QImage>& wave)
{
    const int width = 1640;
    const int tileW = 200, tileH = 150;
    const std::vector<PictureEntry> all = allPictures();
    const int perRow = width / tileW;
    const int rows = (int(all.size()) + perRow - 1) / perRow;
    const int waveRowY = 620 + rows * tileH + 10;
    QImage sheet(width, waveRowY + 170, QImage::Format_RGB32);
    sheet.fill(QColor(40, 42, 48));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QPoint(10, 10), scene(set));
    // The lobby beside the scene.
    p.drawImage(QPoint(830, 10), get(set, kLobbyBack));
    p.drawImage(QPoint(830 + 639 - 40, 18), get(set, kAyuda));
    p.drawImage(QPoint(850, 300), get(set, kPlayNormal));
    p.drawImage(QPoint(960, 300), get(set, kPlayHover));
    p.drawImage(QPoint(1070, 300), get(set, kPlayPressed));
    p.drawImage(QPoint(850, 200), get(set, kFacil));
    p.drawImage(QPoint(940, 200), get(set, kMedio));
    p.drawImage(QPoint(1030, 200), get(set, kDificil));
    p.drawImage(QPoint(850, 440), get(set, kErrorCross));

    QFont label(fonts::kSans);
    label.setPixelSize(11);
    p.setFont(label);
    for (int i = 0; i < int(all.size()); ++i) {
        const QRect tile((i % perRow) * tileW + 4, 620 + (i / perRow) * tileH + 4, tileW - 8, tileH - 8);
        // Tiles alternate light grey and dark blue by index, so neighbouring tiles always differ.
        p.fillRect(tile, (i % 2) ? QColor(27, 38, 66) : QColor(120, 120, 128));
        const QImage image = get(set, all[i]);
        if (!image.isNull()) {
            QSize size = image.size();
            // The whole zoom factor is clamped to 1..4, inside the tile less 8 wide and 24 high
            // for the label (184×118). A 16×16 icon gives min(11,7) = 7, clamped to 4, so 64×64.
            // An 800×600 picture gives 0, clamped to 1. The size is then bounded to 184×118 and
            // scaled with its aspect kept, to 157×118.
            const int zoom = std::max(1, std::min(4, std::min((tile.width() - 8) / size.width(),
                                                              (tile.height() - 24) / size.height())));
            size = (size * zoom).boundedTo(tile.size() - QSize(8, 24));
            // Enlargements use fast (nearest) scaling to keep pixels crisp; reductions are
            // smoothed.
            const QImage shown = image.scaled(size, Qt::KeepAspectRatio,
                                              zoom > 1 ? Qt::FastTransformation : Qt::SmoothTransformation);
            // The picture is centred across the tile and centred vertically in the space above the
            // label.
            p.drawImage(QPoint(tile.center().x() - shown.width() / 2, tile.top() + 4 + (tile.height() - 24 - shown.height()) / 2), shown);
        }
        p.setPen(Qt::white);
        p.drawText(QRect(tile.left(), tile.bottom() - 16, tile.width(), 16), Qt::AlignCenter, all[i].file);
    }
    int x = 4;
    // A fixed choice of wave frame numbers. Frames missing from `wave` are skipped without leaving
    // a gap; each shown one is 160×120, 164 pixels apart.
    for (int n : {1, 12, 24, 36, 44, 49, 50, 53, 57, 65}) {
        const auto it = wave.find(n);
        if (it == wave.end())
            continue;
        p.drawImage(QRect(x, waveRowY, 160, 120), it->second);
        p.setPen(Qt::white);
        p.drawText(QRect(x, waveRowY + 122, 160, 16), Qt::AlignCenter, waveFrameFile(n));
        x += 164;
    }
    return sheet;
}

}  // namespace zorvan::assets
