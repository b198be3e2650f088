// Draws every picture of shared/Pictures.h, the 65 wave frames, the sound effects of
// shared/Sounds.h and the battle music.
//
//   zorvan_assets_generator --out DIR [--wav FILE] [--sheet FILE] [--icon FILE]
//
// --out: the #res folder to fill (assets/res); --wav: where to write the music as PCM WAV (the
// generate script encodes it to Music.mp3); --sheet: a contact sheet PNG of everything; --icon:
// the desktop entry's icon, 256 x 256 PNG (packaging/zorvan.png).
#include "ContactSheet.h"
#include "Effects.h"
#include "Music.h"
#include "Painting.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QStringList>
#include <cstdio>

namespace {

using namespace zorvan;
using namespace zorvan::assets;

bool save(const QImage& image, const QString& path, int jpegQuality)
{
    QImageWriter writer(path);
    if (path.endsWith(".jpg")) {
        writer.setQuality(jpegQuality);
        writer.setOptimizedWrite(true);
        return writer.write(image.convertToFormat(QImage::Format_RGB32));
    }
    writer.setQuality(0);  // for PNG: the strongest zlib compression (still lossless)
    return writer.write(image);
}

int fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const QString& name) {
        const int i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
    };
    const QString outDir = option("--out");
    if (outDir.isEmpty())
        return fail("usage: zorvan_assets_generator --out DIR [--wav FILE] [--sheet FILE] [--icon FILE]");
    QDir().mkpath(outDir);

    PictureSet set;
    drawField(set);
    drawIcons(set);
    drawPowers(set);
    drawPortals(set);
    drawBars(set);
    drawLobby(set);

    // Every picture the game names must be drawn, in its size, and nothing else.
    const std::vector<pictures::PictureEntry> all = pictures::allPictures();
    if (set.size() != all.size())
        return fail(QString("drew %1 pictures, the list names %2").arg(set.size()).arg(all.size()));
    for (const pictures::PictureEntry& entry : all) {
        const auto it = set.find(entry.file);
        if (it == set.end())
            return fail(QString("not drawn: %1").arg(entry.file));
        if (it->second.size() != QSize(entry.widthPixels(), entry.heightPixels()))
            return fail(QString("wrong size: %1").arg(entry.file));
        if (!save(it->second, QDir(outDir).filePath(entry.file), 90))
            return fail(QString("cannot write %1").arg(entry.file));
    }

    const std::map<int, QImage> wave = drawWave(set.at(pictures::kBack1.file));
    for (const auto& [n, frame] : wave)
        if (!save(frame, QDir(outDir).filePath(pictures::waveFrameFile(n)), 80))
            return fail(QString("cannot write wave frame %1").arg(n));

    const QString sheet = option("--sheet");
    if (!sheet.isEmpty() && !save(contactSheet(set, wave), sheet, 0))
        return fail("cannot write the contact sheet");

    const QString icon = option("--icon");
    if (!icon.isEmpty() && !save(appIcon(256), icon, 0))
        return fail("cannot write the icon");

    if (!writeEffects(outDir))
        return fail("cannot write the sound effects");

    const QString wav = option("--wav");
    if (!wav.isEmpty() && !writeMusic(wav))
        return fail("cannot write the music");
    return 0;
}
