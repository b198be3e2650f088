// The windows on a screen of device pixel ratio 2 (QT_SCALE_FACTOR=2, as a HiDPI screen): every
// picture is read from its twin at twice the resolution and painted pixel for pixel, while the
// windows' sizes, the places and the field's pixels stay those of a ratio of 1.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "battle/Battle.h"
#include "battle/harness/RecorderHost.h"
#include "game/PictureCache.h"
#include "game/TransPictureBox.h"
#include "game/frmGame.h"
#include "shared/Pictures.h"

#include "../game/GameLobby.h"

namespace zorvan::testing {
namespace {

// Before this program's application is made (on first use): the screen's ratio is 2.
const bool kScaled = qputenv("QT_SCALE_FACTOR", "2");

QString resFolder() { return QStringLiteral(ZORVAN_SOURCE_DIR "/assets/res"); }

QImage twin(const pictures::PictureEntry& entry) {
    return QImage(QDir(resFolder()).filePath(pictures::hiDpiFile(entry.fileName())))
        .convertToFormat(QImage::Format_RGB32);
}

TEST(HiDpi, TheCacheReadsEveryPictureFromItsTwin) {
    ASSERT_TRUE(kScaled);
    app();
    ASSERT_EQ(PictureCache::screenRatio(), 2.0);
    PictureCache pictures(resFolder(), PictureCache::screenRatio());
    for (const pictures::PictureEntry& entry : pictures::allPictures()) {
        SCOPED_TRACE(entry.file);
        const QSize size(entry.widthPixels(), entry.heightPixels());
        const QPixmap& natural = pictures.natural(entry.fileName());
        EXPECT_EQ(natural.devicePixelRatio(), 2.0);
        EXPECT_EQ(natural.size(), size * 2);
        EXPECT_EQ(natural.deviceIndependentSize().toSize(), size);
        // A holder of another size gets it at the same ratio.
        const QPixmap& stretched = pictures.scaled(entry.fileName(), size + QSize(3, 1));
        EXPECT_EQ(stretched.devicePixelRatio(), 2.0);
        EXPECT_EQ(stretched.size(), (size + QSize(3, 1)) * 2);
    }
    // A folder without twins gives the pictures themselves.
    QTemporaryDir bare;
    ASSERT_TRUE(QFile::copy(QDir(resFolder()).filePath(pictures::kRemoteNormal.fileName()),
                            bare.filePath(pictures::kRemoteNormal.fileName())));
    PictureCache plain(bare.path(), 2.0);
    EXPECT_EQ(plain.natural(pictures::kRemoteNormal.fileName()).devicePixelRatio(), 1.0);
    EXPECT_EQ(plain.natural(pictures::kRemoteNormal.fileName()).size(),
              QSize(pictures::kRemoteNormal.widthPixels(), pictures::kRemoteNormal.heightPixels()));
}

// The battle window keeps its 800 x 600 pixels and paints the field's twin unscaled: the grabbed
// window is the twin's pixels where nothing lies over the field.
TEST(HiDpi, TheBattleWindowPaintsTheFieldSharp) {
    app();
    Clock clock;
    SharedState state;
    RecorderHost host;
    Battle battle{clock, state, host};
    PictureCache pictures(resFolder(), PictureCache::screenRatio());
    frmGame view{battle, pictures};
    state.Condiciones = {"200", "30", "1"};
    battle.AbrirBatalla(QStringLiteral("Ana"), QStringLiteral("Beto"));
    view.afterQuantum();
    EXPECT_EQ(view.size(), QSize(800, 600));
    EXPECT_EQ(view.devicePixelRatio(), 2.0);

    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(1600, 1200));
    const QImage field = twin(pictures::kBack1);
    ASSERT_EQ(field.size(), QSize(1600, 1200));
    // The middle of the field, in the window's pixels: nothing but the field is drawn there.
    const QRect middle(300, 250, 200, 100);
    int different = 0;
    for (int y = middle.top() * 2; y <= middle.bottom() * 2; ++y)
        for (int x = middle.left() * 2; x <= middle.right() * 2; ++x)
            different += shown.pixel(x, y) != field.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(different, 0);
}

// The lobby's pictures come from their twins; the shaped play button keeps its size, its shape
// and where it takes the mouse.
TEST(HiDpi, TheLobbyShowsTheTwins) {
    app();
    QTemporaryDir program;
    ASSERT_TRUE(QFile::link(resFolder(), program.filePath(QString::fromLatin1(pictures::kResFolder))));
    GameLobby lobby(program.path());
    lobby.open();
    frmMain& w = *lobby.main;
    ASSERT_NE(w.imgPlay, nullptr);
    EXPECT_EQ(w.devicePixelRatio(), 2.0);
    EXPECT_EQ(w.imgPlay->pictureFile().devicePixelRatio(), 2.0);
    const QSize play(pictures::kPlayNormal.widthPixels(), pictures::kPlayNormal.heightPixels());
    EXPECT_EQ(w.imgPlay->size(), play);
    EXPECT_EQ(w.imgPlay->composedSize(), play);
    EXPECT_TRUE(w.imgPlay->opaqueAt(QPoint(play.width() / 2, play.height() / 2)));
    EXPECT_FALSE(w.imgPlay->opaqueAt(QPoint(1, 1)));
    EXPECT_FALSE(w.imgPlay->opaqueAt(QPoint(play.width(), play.height() / 2)));
}

}  // namespace
}  // namespace zorvan::testing
