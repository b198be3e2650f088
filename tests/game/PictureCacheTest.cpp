#include "game/PictureCache.h"
#include "shared/Pictures.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "GameLobby.h"

namespace zorvan::testing {
namespace {

// A picture file of one colour, written in the given format.
bool writePicture(const QString& path, QSize size, QImage::Format format, const char* type) {
    QImage image(size, format);
    image.fill(Qt::darkBlue);
    return image.save(path, type);
}

// Whatever a file holds, a picture never takes more pixels than the game shows it with: a
// larger file is decoded smaller (JPEG and PNG are never decoded whole), and one of the right
// size stays as it is.
TEST(PictureCache, NoFileMakesAPictureLargerThanTheGameShowsIt) {
    ensureApplication();
    struct Case {
        const char* name;
        const char* file;
        QSize onDisk;
        QImage::Format format;
        const char* type;
        QSize expected;
    };
    const QSize field(pictures::kBack1.widthPixels(), pictures::kBack1.heightPixels());
    const QSize remote(pictures::kRemoteNormal.widthPixels(), pictures::kRemoteNormal.heightPixels());
    const Case cases[] = {
        {"the field at its own size", pictures::kBack1.file, field, QImage::Format_RGB32, "JPG", field},
        {"a 6000 x 6000 field", pictures::kBack1.file, {6000, 6000}, QImage::Format_Grayscale8, "JPG", {600, 600}},
        {"a 3000 x 3000 cursor", pictures::kRemoteNormal.file, {3000, 3000}, QImage::Format_ARGB32, "PNG",
         QSize(3000, 3000).scaled(remote, Qt::KeepAspectRatio)},
        {"a file of no picture of the game", "other.png", {2000, 1000}, QImage::Format_RGB32, "PNG", {800, 400}},
        {"a 6000 x 6000 PNG", pictures::kBack2.file, {6000, 6000}, QImage::Format_ARGB32, "PNG", {600, 600}},
    };
    for (const Case& c : cases) {
        QTemporaryDir res;
        ASSERT_TRUE(writePicture(res.filePath(QString::fromLatin1(c.file)), c.onDisk, c.format, c.type)) << c.name;
        PictureCache pictures(res.path());
        const QPixmap& p = pictures.natural(QString::fromLatin1(c.file));
        EXPECT_EQ(p.size(), c.expected) << c.name;
        EXPECT_LE(qint64(p.width()) * p.height(), qint64(field.width()) * field.height()) << c.name;
    }
}

// A named pipe in place of a picture (a read would wait for a writer for good) is no picture.
TEST(PictureCache, APipeInPlaceOfAPictureIsMissing) {
    ensureApplication();
    QTemporaryDir res;
    const QString file = QString::fromLatin1(pictures::kBack1.file);
    ASSERT_EQ(::mkfifo(QFile::encodeName(res.filePath(file)).constData(), 0644), 0);
    PictureCache pictures(res.path());
    EXPECT_FALSE(pictures.has(file));
}

}  // namespace
}  // namespace zorvan::testing
