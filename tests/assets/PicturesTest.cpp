// Every picture the game names is in #res with its size and its kind of transparency, and the
// folder holds nothing the game does not name.
#include "shared/Pictures.h"
#include "shared/Sounds.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <gtest/gtest.h>

namespace zorvan::pictures {
namespace {

QString resPath(const QString& file)
{
    return QDir(QStringLiteral(ZORVAN_ASSETS_RES)).filePath(file);
}

TEST(Pictures, EveryNamedPictureExistsWithItsPixelSize)
{
    for (const PictureEntry& entry : allPictures()) {
        SCOPED_TRACE(entry.file);
        // The twips sizes are whole pixels at 15 twips per pixel.
        EXPECT_EQ(entry.widthTwips % kTwipsPerPixel, 0);
        EXPECT_EQ(entry.heightTwips % kTwipsPerPixel, 0);
        QImageReader reader(resPath(entry.file));
        ASSERT_TRUE(reader.canRead()) << qPrintable(reader.errorString());
        EXPECT_EQ(reader.size(), QSize(entry.widthPixels(), entry.heightPixels()));
        const QByteArray format = QString::fromLatin1(entry.file).endsWith(".jpg") ? "jpeg" : "png";
        EXPECT_EQ(reader.format(), format);
    }
}

TEST(Pictures, TransparencyIsWhatTheListSays)
{
    for (const PictureEntry& entry : allPictures()) {
        SCOPED_TRACE(entry.file);
        const QImage image(resPath(entry.file));
        ASSERT_FALSE(image.isNull());
        switch (entry.transparency) {
        case Transparency::Opaque:
            EXPECT_FALSE(image.hasAlphaChannel());
            break;
        case Transparency::Alpha: {
            // See-through around the shape: some of the picture shows what lies behind.
            ASSERT_TRUE(image.hasAlphaChannel());
            const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
            int clear = 0;
            for (int y = 0; y < argb.height(); ++y)
                for (int x = 0; x < argb.width(); ++x)
                    clear += qAlpha(argb.pixel(x, y)) == 0 ? 1 : 0;
            EXPECT_GT(clear, 0);
            break;
        }
        case Transparency::ColourKey: {
            // The transparent picture control hides the colour of the top-left pixel: it must be
            // the key, see-through as well, and the shape inside must not use the key.
            const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
            const QRgb corner = argb.pixel(0, 0);
            EXPECT_EQ(corner & 0x00FFFFFFu, kColourKey);
            EXPECT_EQ(qAlpha(corner), 0);
            const QRgb centre = argb.pixel(argb.width() / 2, argb.height() / 2);
            EXPECT_NE(centre & 0x00FFFFFFu, kColourKey);
            EXPECT_EQ(qAlpha(centre), 255);
            int keyInShape = 0;
            for (int y = 0; y < argb.height(); ++y)
                for (int x = 0; x < argb.width(); ++x)
                    if (qAlpha(argb.pixel(x, y)) > 0 && (argb.pixel(x, y) & 0x00FFFFFFu) == kColourKey)
                        ++keyInShape;
            EXPECT_EQ(keyInShape, 0);
            break;
        }
        }
    }
}

TEST(Pictures, ListNamesEachFileOnceAndTheFolderHoldsNothingElse)
{
    QSet<QString> named;
    for (const PictureEntry& entry : allPictures()) {
        EXPECT_FALSE(named.contains(entry.file)) << entry.file;
        named.insert(entry.file);
    }
    for (int n = 1; n <= kWaveFrameCount; ++n)
        named.insert(waveFrameFile(n));
    named.insert(kMusicFile);
    for (const char* sound : sounds::kFiles)
        named.insert(QString::fromLatin1(sound));
    // A file that nobody names is a picture the game looks for under another name.
    for (const QString& file : QDir(QStringLiteral(ZORVAN_ASSETS_RES)).entryList(QDir::Files))
        EXPECT_TRUE(named.contains(file)) << qPrintable(file);
}

TEST(Pictures, GroupedPicturesAreInTheList)
{
    QSet<QString> listed;
    for (const PictureEntry& entry : allPictures())
        listed.insert(entry.file);
    std::vector<PictureEntry> grouped;
    for (const auto* frames : {&kBichitoFrames, &kBichitoRemoteFrames})
        grouped.insert(grouped.end(), frames->begin(), frames->end());
    grouped.insert(grouped.end(), kGolpeLocoFrames.begin(), kGolpeLocoFrames.end());
    grouped.insert(grouped.end(), kPortal1Frames.begin(), kPortal1Frames.end());
    grouped.insert(grouped.end(), kPortal2Frames.begin(), kPortal2Frames.end());
    grouped.insert(grouped.end(), kSlot1Icons.begin(), kSlot1Icons.end());
    grouped.insert(grouped.end(), kSlot2Icons.begin(), kSlot2Icons.end());
    for (const BarPictures& bar : {kBarGreen, kBarRed})
        grouped.insert(grouped.end(), {bar.back, bar.fill, bar.leftOn, bar.leftOff, bar.rightOn, bar.rightOff});
    for (const PictureEntry& entry : grouped)
        EXPECT_TRUE(listed.contains(entry.file)) << entry.file;
}

TEST(WaveFrames, SixtyFiveJpegFramesOfTheWholeWindow)
{
    EXPECT_EQ(waveFrameFile(1), "Punchi0001.jpg");
    EXPECT_EQ(waveFrameFile(kFlashFirstFrame), "Punchi0050.jpg");
    EXPECT_EQ(waveFrameFile(kWaveFrameCount), "Punchi0065.jpg");
    for (int n = 1; n <= kWaveFrameCount; ++n) {
        SCOPED_TRACE(n);
        QImageReader reader(resPath(waveFrameFile(n)));
        ASSERT_TRUE(reader.canRead()) << qPrintable(reader.errorString());
        EXPECT_EQ(reader.format(), "jpeg");
        EXPECT_EQ(reader.size(), QSize(kWaveWidthPixels, kWaveHeightPixels));
    }
    EXPECT_FALSE(QFile::exists(resPath(waveFrameFile(kWaveFrameCount + 1))));
}

TEST(WaveFrames, FlashEndsOnThePlainField)
{
    // The flash restores the field after its last frame: that frame must already look like it,
    // and the first flash frame must be much brighter.
    const QImage field = QImage(resPath(kBack1.file)).convertToFormat(QImage::Format_RGB32);
    const QImage first = QImage(resPath(waveFrameFile(kFlashFirstFrame))).convertToFormat(QImage::Format_RGB32);
    const QImage last = QImage(resPath(waveFrameFile(kWaveFrameCount))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(field.isNull() || first.isNull() || last.isNull());
    auto meanGrey = [](const QImage& image) {
        double sum = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                sum += qGray(image.pixel(x, y));
        return sum / ((image.height() / 4) * (image.width() / 4));
    };
    auto meanDifference = [](const QImage& a, const QImage& b) {
        double sum = 0;
        for (int y = 0; y < a.height(); y += 4)
            for (int x = 0; x < a.width(); x += 4)
                sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
        return sum / ((a.height() / 4) * (a.width() / 4));
    };
    EXPECT_GT(meanGrey(first), meanGrey(field) + 80);
    EXPECT_LT(meanDifference(last, field), 6);
}

}  // namespace
}  // namespace zorvan::pictures
