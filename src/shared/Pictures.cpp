/*
 * Builds the file names of the wave frames and of the high-resolution twins, and gathers the
 * picture catalogue of Pictures.h into one list without repeated files.
 */
#include "shared/Pictures.h"

#include <QSet>

namespace zorvan::pictures {

QString waveFrameFile(int n)
{
    // Four digits, base 10, padded with zeros: n = 7 gives "Punchi0007.jpg".
    return QStringLiteral("Punchi%1.jpg").arg(n, 4, 10, QLatin1Char('0'));
}

QString hiDpiFile(const QString& file)
{
    const qsizetype dot = file.lastIndexOf(u'.');
    const QString suffix = QStringLiteral("@%1x").arg(kHiDpiScale);
    return dot < 0 ? file + suffix : file.left(dot) + suffix + file.mid(dot);
}

std::vector<PictureEntry> allPictures()
{
    std::vector<PictureEntry> all{
        kBack1, kBack2, kRemoteNormal, kRemotePain, kLocal, kTransparentPointer,
        kSlotAtaque1, kSlotAtaque2, kSlotPumPum, kSlotBichito, kSlotGolpeLoco,
        kSlotFiiium, kSlotDaleDale, kSlotPunchi,
        kExtraInvisibilidad, kExtraPortal, kExtraTelequinesis, kExtraNone,
        kRayo, kRayoRemote, kFiiium, kFiiiumRemote, kRayito, kCuevaOpen, kCuevaClosed,
        kPortalBlue, kPortalOrange,
        kLobbyBack, kAyuda, kErrorCross, kPlayNormal, kPlayHover, kPlayPressed,
        kFacil, kMedio, kDificil, kPlayerIcon, kHelpBack, kWindowIcon,
    };
    for (const auto* frames : {&kBichitoFrames, &kBichitoRemoteFrames})
        all.insert(all.end(), frames->begin(), frames->end());
    all.insert(all.end(), kGolpeLocoFrames.begin(), kGolpeLocoFrames.end());
    all.insert(all.end(), kPortal1Frames.begin(), kPortal1Frames.end());
    all.insert(all.end(), kPortal2Frames.begin(), kPortal2Frames.end());
    for (const BarPictures& bar : {kBarGreen, kBarRed})
        for (const PictureEntry& part : {bar.back, bar.fill, bar.leftOn, bar.leftOff, bar.rightOn,
                                        bar.rightOff})
            all.push_back(part);

    // The bar variants share some pictures: list each file once.
    std::vector<PictureEntry> unique;
    QSet<QString> seen;
    // The first entry of a file wins and keeps its place; kBarRed's back and off caps are dropped
    // because kBarGreen's come first.
    for (const PictureEntry& p : all) {
        const QString file = QString::fromLatin1(p.file);
        if (!seen.contains(file)) {
            seen.insert(file);
            unique.push_back(p);
        }
    }
    return unique;
}

}  // namespace zorvan::pictures
