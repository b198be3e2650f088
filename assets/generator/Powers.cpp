// The pictures of the powers on the field: rays, bichitos, golpes, the rising flash, the cave
// and the portals.
#include "Painting.h"
#include "Shapes.h"

#include <algorithm>

namespace zorvan::assets {
namespace {

using namespace pictures;

QImage ray(const PictureEntry& entry, const QColor& colour, const QColor& core, bool hot)
{
    // Each helper below makes a fresh transparent canvas at the current scale and paints one
    // shapes routine over its whole area in picture pixels. It ends the painter before returning,
    // so the image is complete when handed back.
    QImage image = transparentCanvas(entry);
    QPainter p;
    beginSmooth(p, image);
    shapes::bolt(p, area(image), colour, core, hot);
    p.end();
    return image;
}

QImage bichitoFrame(const PictureEntry& entry, int frame, bool enemy)
{
    QImage image = transparentCanvas(entry);
    QPainter p;
    beginSmooth(p, image);
    // Frame over 8 is the phase of the bug's sine motions, one cycle every 8 frames: frame 2 gives
    // 0.25, a quarter of a leg swing.
    const qreal phase = frame / 8.0;
    if (enemy)
        shapes::bug(p, area(image), palette::kEnemy, palette::kEnemyDark, phase, true);
    else
        shapes::bug(p, area(image), palette::kOwn, palette::kOwnDark, phase, false);
    p.end();
    return image;
}

// The blow: a star that bursts out in a few ticks, holds, spins a little and fades.
QImage golpeFrame(const PictureEntry& entry, int frame)
{
    QImage image = transparentCanvas(entry);
    QPainter p;
    beginSmooth(p, image);
    // Size rises by 0.14 a frame from 0.3: frame 0 gives 0.3, frame 5 reaches 1.0 and later frames
    // stay there.
    const qreal grow = std::min(1.0, 0.3 + frame * 0.14);
    // Full opacity through frame 9, then a linear fade over seven frames: frame 13 gives about
    // 0.57, and frame 17 or later gives 0.
    const qreal fade = frame < 10 ? 1.0 : std::max(0.0, 1.0 - (frame - 10) / 7.0);
    // The 2-pixel inset gives the outline room inside the picture; the spin grows by 0.04 radian a
    // frame.
    shapes::burst(p, area(image).adjusted(2, 2, -2, -2), grow, fade, frame * 0.04);
    p.end();
    return image;
}

QImage rayito()
{
    QImage image = transparentCanvas(kRayito);
    QPainter p;
    beginSmooth(p, image);
    // Insets 2 pixels at the sides and 1 at top and bottom.
    shapes::rayito(p, area(image).adjusted(2, 1, -2, -1));
    p.end();
    return image;
}

QImage cave(const PictureEntry& entry, bool closed)
{
    QImage image = transparentCanvas(entry);
    QPainter p;
    beginSmooth(p, image);
    shapes::cave(p, area(image), closed);
    p.end();
    return image;
}

QImage portal(const PictureEntry& entry, const QColor& colour, qreal flash, qreal swirl)
{
    QImage image = transparentCanvas(entry);
    QPainter p;
    beginSmooth(p, image);
    shapes::portal(p, area(image), colour, flash, swirl);
    p.end();
    return image;
}

}  // namespace

void drawPowers(PictureSet& out)
{
    out[kRayo.file] = ray(kRayo, palette::kOwn, palette::kOwnLight, false);
    out[kRayoRemote.file] = ray(kRayoRemote, palette::kEnemy, palette::kEnemyLight, false);
    out[kFiiium.file] = ray(kFiiium, QColor(120, 255, 60), QColor(245, 255, 210), true);
    out[kFiiiumRemote.file] = ray(kFiiiumRemote, QColor(255, 70, 30), QColor(255, 235, 200), true);
    // Both lists are indexed up to the own list's size, so kBichitoRemoteFrames must be at least
    // as long; frame i of each side uses the same phase.
    for (int i = 0; i < int(kBichitoFrames.size()); ++i) {
        out[kBichitoFrames[i].file] = bichitoFrame(kBichitoFrames[i], i, false);
        out[kBichitoRemoteFrames[i].file] = bichitoFrame(kBichitoRemoteFrames[i], i, true);
    }
    for (int i = 0; i < int(kGolpeLocoFrames.size()); ++i)
        out[kGolpeLocoFrames[i].file] = golpeFrame(kGolpeLocoFrames[i], i);
    out[kRayito.file] = rayito();
    out[kCuevaOpen.file] = cave(kCuevaOpen, false);
    out[kCuevaClosed.file] = cave(kCuevaClosed, true);
}

void drawPortals(PictureSet& out)
{
    // The still portals have no flash; orange's swirl starts 1 radian further round than blue's.
    out[kPortalBlue.file] = portal(kPortalBlue, palette::kPortalBlue, 0, 0.0);
    out[kPortalOrange.file] = portal(kPortalOrange, palette::kPortalOrange, 0, 1.0);
    // The flash opens over frames 0..6 (brighter, the swirl turning) and plays back to close.
    for (int i = 0; i < int(kPortal1Frames.size()); ++i) {
        // Frame 0 gives a flash of about 0.14 and frame 6 gives 1. Each frame turns the swirl a
        // further 0.5 radian.
        const qreal flash = (i + 1) / 7.0;
        out[kPortal1Frames[i].file] = portal(kPortal1Frames[i], palette::kPortalBlue, flash, i * 0.5);
        out[kPortal2Frames[i].file] = portal(kPortal2Frames[i], palette::kPortalOrange, flash, 1.0 + i * 0.5);
    }
}

}  // namespace zorvan::assets
