#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "battle/Battle.h"
#include "game/FieldPainter.h"
#include "game/PictureCache.h"
#include "game/WaveFrames.h"
#include "shared/Pictures.h"

#include "GameLobby.h"

namespace zorvan::testing {
namespace {

struct SilentHost : BattleHost {
    void sendToPeer(const QString&) override {}
};

// Each wave frame a plain colour of its own (its red is 3 times its number), frame 40 missing.
QColor frameColour(int n) { return QColor(3 * n, 128, 255 - 3 * n); }
constexpr int kMissing = 40;

// The field's painter with the wave frames of `folder`, painting into an 800 x 600 picture.
struct PaintedField {
    explicit PaintedField(const QString& folder) : pictures(folder), painter(pictures), frames(folder) {
        painter.setWaveFrames(&frames);
    }
    void paint(Battle& battle) {
        QPainter p(&shot);
        painter.paint(p, battle, TwipsPerPixel{});
    }
    PictureCache pictures;
    FieldPainter painter;
    WaveFrames frames;
    QImage shot{800, 600, QImage::Format_RGB32};
};

struct WaveFramesFixture : ::testing::Test {
    QTemporaryDir dir;
    Clock clock;
    SharedState state;
    SilentHost host;
    Battle battle{clock, state, host};

    void SetUp() override {
        app();
        for (int n = 1; n <= pictures::kWaveFrameCount; ++n) {
            if (n == kMissing) continue;
            QImage frame(800, 600, QImage::Format_RGB32);
            frame.fill(frameColour(n));
            frame.save(dir.filePath(pictures::waveFrameFile(n)), "JPG", 95);
        }
        state.Condiciones = {"100", "30", "1"};
        battle.AbrirBatalla(QStringLiteral("A"), QStringLiteral("B"));
    }
    // The frame painted: near its colour (JPEG).
    static bool isFrame(QColor c, int n) {
        const QColor e = frameColour(n);
        return std::abs(c.red() - e.red()) <= 3 && std::abs(c.green() - e.green()) <= 3 &&
               std::abs(c.blue() - e.blue()) <= 3;
    }
    static constexpr std::int64_t kCuadro = 800 * 600 * 4;
};

TEST(WaveFrameNames, OnlyTheSixtyFiveFramesAreWaveFrames) {
    const std::pair<const char*, int> cases[] = {
        {"Punchi0001.jpg", 1}, {"Punchi0065.jpg", 65}, {"Punchi0050.jpg", 50}, {"Punchi0000.jpg", 0},
        {"Punchi0066.jpg", 0}, {"Punchi001.jpg", 0},   {"Punchi00a1.jpg", 0},  {"punchi0001.jpg", 0},
        {"Punchi0001.png", 0}, {"field.jpg", 0},        {"", 0},               {"Punchi-001.jpg", 0},
    };
    for (const auto& [archivo, n] : cases) EXPECT_EQ(WaveFrames::frameNumber(QString::fromLatin1(archivo)), n) << archivo;
}

TEST_F(WaveFramesFixture, CaveMakesTheFirstFramesReadyAndNoMore) {
    WaveFrames w(dir.path());
    EXPECT_TRUE(w.exists(1));
    EXPECT_FALSE(w.exists(kMissing));
    battle.field().imgCueva.visible = true;
    w.follow(battle);
    w.waitIdle();
    for (int n = 1; n <= WaveFrames::kAhead; ++n) EXPECT_NE(w.ready(n), nullptr) << n;
    EXPECT_EQ(w.ready(WaveFrames::kAhead + 1), nullptr);
    EXPECT_NE(w.ready(pictures::kFlashFirstFrame), nullptr);  // the flash's first, kept
    EXPECT_EQ(w.bytes(), (WaveFrames::kAhead + WaveFrames::kPinned) * kCuadro);
    // The cave gone without a wave: the flash's first frames stay, and the pixels of a few
    // frames let go for the next ones to be decoded into.
    battle.field().imgCueva.visible = false;
    w.follow(battle);
    EXPECT_EQ(w.bytes(), (WaveFrames::kPinned + WaveFrames::kSpare) * kCuadro);
}

// The whole wave through the painter: every frame painted when due, never more than a handful
// kept, the field back afterwards.
TEST_F(WaveFramesFixture, PainterShowsEachFrameAsTheModelNamesIt) {
    PaintedField view(dir.path());
    WaveFrames& w = view.frames;
    const QImage& shot = view.shot;
    auto paint = [&] { view.paint(battle); };
    Field& f = battle.field();
    f.imgCueva.visible = true;
    paint();
    w.waitIdle();
    for (int n = 1; n <= pictures::kWaveFrameCount; ++n) {
        if (n != kMissing) f.frmGame.Picture = pictures::waveFrameFile(n);  // the model skips it
        paint();
        const QColor c = shot.pixelColor(400, 300);
        EXPECT_TRUE(isFrame(c, n == kMissing ? kMissing - 1 : n)) << n << " " << c.name().toStdString();
        w.waitIdle();  // the quantum's time passes
    }
    EXPECT_EQ(w.misses(), 0);
    EXPECT_LE(w.peakBytes(), (WaveFrames::kAhead + WaveFrames::kPinned + WaveFrames::kSpare) * kCuadro);
    EXPECT_LT(w.peakBytes(), 32 * 1000 * 1000);
    f.frmGame.Picture = f.imgBack1.picture;
    f.imgCueva.visible = false;
    paint();
    EXPECT_EQ(w.bytes(), (WaveFrames::kPinned + WaveFrames::kSpare) * kCuadro);
}

// A frame that is not ready when due is not waited for: the last one stays on the window.
TEST_F(WaveFramesFixture, FrameNotReadyLeavesTheLastOneAndCountsAMiss) {
    WaveFrames w(dir.path());
    w.prepare(1);
    w.waitIdle();
    QImage shot(800, 600, QImage::Format_RGB32);
    {
        QPainter p(&shot);
        w.paint(p, 1);
        w.paint(p, 20);  // never asked for
        w.paint(p, 20);  // painted again: still one miss
    }
    EXPECT_EQ(w.misses(), 1);
    EXPECT_TRUE(isFrame(shot.pixelColor(10, 10), 1));
}

TEST_F(WaveFramesFixture, FlashFramesAreMadeReadyAsTheFlashGoes) {
    WaveFrames w(dir.path());
    battle.Efectito();
    w.follow(battle);
    w.waitIdle();
    for (int n = 50; n < 50 + WaveFrames::kAhead; ++n) EXPECT_NE(w.ready(n), nullptr) << n;
}

// A frame larger than the window is decoded only as far as the window shows it.
TEST_F(WaveFramesFixture, LargerFrameKeepsOnlyWhatTheWindowShows) {
    QImage large(1600, 1200, QImage::Format_RGB32);
    large.fill(frameColour(7));
    large.save(dir.filePath(pictures::waveFrameFile(7)), "JPG", 95);
    WaveFrames w(dir.path());
    w.prepare(7);
    w.waitIdle();
    const QImage* frame = w.ready(7);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->size(), QSize(800, 600));
    EXPECT_TRUE(isFrame(frame->pixelColor(10, 10), 7));
}

// A frame that cannot be read is never ready: the last frame painted stays.
TEST_F(WaveFramesFixture, UnreadableFrameIsNeverReady) {
    QFile broken(dir.filePath(pictures::waveFrameFile(3)));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    WaveFrames w(dir.path());
    w.prepare(2);
    w.waitIdle();
    EXPECT_EQ(w.ready(3), nullptr);
    QImage shot(800, 600, QImage::Format_RGB32);
    QPainter p(&shot);
    w.paint(p, 2);
    w.paint(p, 3);
    EXPECT_TRUE(isFrame(shot.pixelColor(10, 10), 2));
}

// A flash frame that exists but cannot be decoded keeps the previous background: the field
// before the first frame, the last frame after it.
TEST_F(WaveFramesFixture, UndecodableFrameKeepsThePreviousBackground) {
    for (const int n : {pictures::kFlashFirstFrame, pictures::kFlashFirstFrame + 2}) {
        QFile broken(dir.filePath(pictures::waveFrameFile(n)));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("\xFF\xD8\xFF not the rest of a picture");
    }
    Field& f = battle.field();
    QImage fieldPoint(800, 600, QImage::Format_RGB32);
    fieldPoint.fill(Qt::blue);
    ASSERT_TRUE(fieldPoint.save(dir.filePath(f.imgBack1.picture), "PNG"));
    PaintedField view(dir.path());
    auto paint = [&] {
        view.paint(battle);
        view.frames.waitIdle();  // the quantum's time passes: every frame asked for is decoded or failed
        view.paint(battle);
        return view.shot.pixelColor(400, 300);
    };
    f.frmGame.Picture = f.imgBack1.picture;
    EXPECT_EQ(paint(), QColor(Qt::blue));
    battle.Efectito();
    clock.advance(1);
    ASSERT_EQ(f.frmGame.Picture, pictures::waveFrameFile(pictures::kFlashFirstFrame));
    EXPECT_EQ(paint(), QColor(Qt::blue));
    clock.advance(1);
    EXPECT_TRUE(isFrame(paint(), pictures::kFlashFirstFrame + 1));
    clock.advance(1);
    ASSERT_EQ(f.frmGame.Picture, pictures::waveFrameFile(pictures::kFlashFirstFrame + 2));
    EXPECT_TRUE(isFrame(paint(), pictures::kFlashFirstFrame + 1));
}

TEST_F(WaveFramesFixture, LowConsumptionDecodesNothing) {
    state.BajoConsumo = true;
    WaveFrames w(dir.path());
    battle.field().imgCueva.visible = true;
    battle.Efectito();
    w.follow(battle);
    w.waitIdle();
    EXPECT_EQ(w.bytes(), 0);
    EXPECT_EQ(w.ready(1), nullptr);
}

}  // namespace
}  // namespace zorvan::testing
