#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <deque>
#include <functional>
#include <tuple>
#include <vector>

#include "battle/Battle.h"
#include "battle/BattleDispatch.h"
#include "game/PictureCache.h"
#include "game/frmGame.h"
#include "net/Messages.h"
#include "shared/Pictures.h"

#include "GameLobby.h"

namespace zorvan::testing {
namespace {

// What the battle asks of the program, recorded.
struct ViewHost : BattleHost {
    QStringList sent;
    std::vector<bool> musicSwitches;
    int musicCloses = 0;
    int windowCloses = 0;
    bool inFront = true;
    TwipsPerPixel factor;
    std::function<void()> onClosed;

    void sendToPeer(const QString& message) override { sent << message; }
    bool battleInFront() override { return inFront; }
    TwipsPerPixel twipsPerPixel() override { return factor; }
    bool startMatchMusic() override { return true; }
    void switchMusic(bool on) override { musicSwitches.push_back(on); }
    void closeMusic() override { ++musicCloses; }
    void battleClosed() override {
        ++windowCloses;
        if (onClosed) onClosed();
    }
};

// A "#res" folder of plain colour pictures: the field blue, the enemy cursor yellow, a ray red.
struct ResFolder {
    QTemporaryDir dir;
    ResFolder() {
        write(pictures::kBack1.file, QSize(800, 600), Qt::blue);
        write(pictures::kRemoteNormal.file, QSize(12, 19), Qt::yellow);
        write(pictures::kRayo.file, QSize(24, 7), Qt::red);
    }
    void write(const char* file, QSize size, QColor colour) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        image.save(dir.filePath(QString::fromLatin1(file)));
    }
    QString path() const { return dir.path(); }
};

// The field picture is a JPEG: its colour comes back within a step or two.
::testing::AssertionResult isFieldBlue(QColor c) {
    if (c.red() <= 4 && c.green() <= 4 && c.blue() >= 250) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << c.name().toStdString() << " is not the field's blue";
}

// A battle window over one battle with a recorder for a host; the match opened with
// Condiciones ("200", "30", "1").
class BattleView : public ::testing::Test {
protected:
    BattleView() {
        battle.random().seed(3);
    }

    void open() {
        state.Condiciones = {"200", "30", "1"};
        battle.AbrirBatalla(QStringLiteral("Ana"), QStringLiteral("Beto"));
        view.afterQuantum();
    }
    void move(QPoint pixel) {
        QMouseEvent e(QEvent::MouseMove, pixel, view.mapToGlobal(pixel), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &e);
    }
    void press(QPoint pixel, Qt::MouseButton button) {
        QMouseEvent e(QEvent::MouseButtonPress, pixel, view.mapToGlobal(pixel), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &e);
    }
    void release(QPoint pixel, Qt::MouseButton button) {
        QMouseEvent e(QEvent::MouseButtonRelease, pixel, view.mapToGlobal(pixel), button, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &e);
    }
    // A key as X11 reports it: the physical key's code and what the desktop's layout made of it.
    void key(QEvent::Type type, int qtKey, Qt::KeyboardModifiers mods, quint32 scanCode, const QString& text = {}) {
        QKeyEvent e(type, qtKey, mods, scanCode, 0, 0, text);
        QCoreApplication::sendEvent(&view, &e);
    }
    QImage frame() {
        QImage image(view.size(), QImage::Format_RGB32);
        QPainter p(&image);
        view.painter().paint(p, battle, host.factor);
        return image;
    }

    QApplication& application = app();  // before any picture or widget
    ResFolder res;
    Clock clock;
    SharedState state;
    ViewHost host;
    Battle battle{clock, state, host};
    PictureCache pictures{res.path()};
    frmGame view{battle, pictures};
    Field& f = battle.field();

    // The attacks the battle launched, as (button, field point in twips).
    std::vector<std::tuple<int, float, float>> attacks() const {
        std::vector<std::tuple<int, float, float>> out;
        for (const QString& m : host.sent) {
            const net::Message read = net::parsePiece(m);
            if (const auto* a = std::get_if<net::AttackMessage>(&read))
                out.emplace_back(a->button, static_cast<float>(a->x * 15), static_cast<float>(a->y * 15));
        }
        return out;
    }
    int extraLaunches() const {
        int n = 0;
        for (const auto& a : attacks()) n += std::get<0>(a) == 5;
        return n;
    }
};

TEST_F(BattleView, ClientAreaIsExactly800By600AndCannotBeResized) {
    open();
    view.show();
    EXPECT_EQ(view.size(), QSize(800, 600));
    EXPECT_EQ(view.minimumSize(), QSize(800, 600));
    EXPECT_EQ(view.maximumSize(), QSize(800, 600));
    view.resize(1000, 700);
    EXPECT_EQ(view.size(), QSize(800, 600));
    EXPECT_EQ(view.grab().size(), QSize(800, 600));
    EXPECT_EQ(f.frmGame.ScaleWidth, 12000);
    EXPECT_EQ(f.frmGame.ScaleHeight, 9000);
}

TEST_F(BattleView, CaptionAndVisibilityFollowTheModelAfterEachQuantum) {
    open();
    view.show();
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Zorvan: Ana [0] Vs Beto [0]"));
    battle.Ganar();
    view.afterQuantum();
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Zorvan: Ana [1] Vs Beto [0]"));
    battle.close();  // the lobby's reset closed the match
    view.afterQuantum();
    EXPECT_FALSE(view.isVisible());
}

TEST_F(BattleView, PicturesAndBackgroundArePaintedAtTheirPixelPlaces) {
    open();
    f.Remote.move(1500, 750);  // 100, 50 pixels
    const QImage image = frame();
    EXPECT_TRUE(isFieldBlue(image.pixelColor(400, 300)));  // the field picture
    EXPECT_EQ(image.pixelColor(105, 55), QColor(Qt::yellow));  // the enemy cursor, 12 x 19
    EXPECT_TRUE(isFieldBlue(image.pixelColor(99, 55)));
    EXPECT_TRUE(isFieldBlue(image.pixelColor(112, 55)));
}

TEST_F(BattleView, MissingPicturesPaintNothingAndBreakNothing) {
    QTemporaryDir empty;
    PictureCache none(empty.path());
    frmGame bare(battle, none);
    open();
    f.Remote.move(1500, 750);
    f.imgCueva.visible = true;
    f.imgPortal1.visible = true;
    f.frmGame.MouseIcon = QString::fromLatin1(pictures::kTransparentPointer.file);
    bare.show();
    bare.afterQuantum();
    const QImage image = bare.grab().toImage();
    ASSERT_EQ(image.size(), QSize(800, 600));
    // Nothing but the window's grey where the field and the cursor would be.
    EXPECT_EQ(image.pixelColor(400, 300), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(image.pixelColor(105, 55), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(bare.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(none.entries() > 0);
}

TEST_F(BattleView, LowConsumptionFieldIsPlainBlack) {
    state.BajoConsumo = true;
    open();
    EXPECT_EQ(frame().pixelColor(400, 300), QColor(Qt::black));
}

TEST_F(BattleView, ManyVisiblePicturesArePainted) {
    open();
    // 15 + 15 rays, 10 + 10 bichitos, a few golpes: more than a full match shows.
    std::deque<Picture> powers;
    for (int i = 0; i < 60; ++i) {
        Picture& p = powers.emplace_back();
        p.picture = QString::fromLatin1(i < 30 ? pictures::kRayo.file : pictures::kBichitoFrames[1].file);
        p.move(300 + (i % 10) * 1050, 2400 + (i / 10) * 900);
        p.width = i < 30 ? 360 : 600;
        p.height = i < 30 ? 105 : 600;
    }
    view.painter().setPowerPictures([&powers](const PictureVisitor& visit) {
        for (const Picture& p : powers) visit(p, MouseRoute::AsField);
    });
    const QImage image = frame();
    // The first ray (300, 2400 twips = 20, 160 pixels, 24 x 7) is red; the bichitos have no file.
    EXPECT_EQ(image.pixelColor(30, 162), QColor(Qt::red));
    EXPECT_TRUE(isFieldBlue(image.pixelColor(19, 162)));
    EXPECT_EQ(pictures.natural(QString::fromLatin1(pictures::kBichitoFrames[1].file)).isNull(), true);
}

TEST_F(BattleView, PointerMovesReachTheModelInFieldTwips) {
    open();
    struct Case {
        const char* where;
        QPoint pixel;
        float x, y;  // the position reported; PosFuera: nothing reported
    };
    const Case cases[] = {
        {"the field", {100, 50}, 1500, 750},
        {"the typing line", {100, 590}, 1500, 8850},
        {"the title line", {400, 100}, 6000, 1500},
        {"the own bar, over its sensor", {20, 12}, 300, 180},
        {"the own bar, beyond its sensor", {300, 12}, PosFuera, PosFuera},
        {"the enemy bar, beyond its sensor", {780, 12}, PosFuera, PosFuera},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        state.PosLocalX = state.PosLocalY = PosFuera;
        host.sent.clear();
        move(c.pixel);
        EXPECT_EQ(state.PosLocalX, c.x);
        EXPECT_EQ(state.PosLocalY, c.y);
        EXPECT_EQ(host.sent.size(), c.x == PosFuera ? 0 : 1);
    }
}

TEST_F(BattleView, PointerOverPicturesWithoutHandlersIsLostAndOverPortalsKeepsThePortalArmFlag) {
    open();
    f.imgLocal.move(1500, 1500);
    f.imgLocal.visible = true;
    move({110, 110});
    EXPECT_EQ(state.PosLocalX, PosFuera);

    f.imgPortal1.move(6000, 4500);
    f.imgPortal1.visible = true;
    f.imgPortal1.Tag = true;
    move({410, 310});
    EXPECT_EQ(state.PosLocalX, 6150);
    EXPECT_TRUE(f.imgPortal1.Tag);  // reported with Portal true
    move({10, 310});
    EXPECT_FALSE(f.imgPortal1.Tag);

    std::vector<std::pair<HitTarget, float>> portalMoves;
    view.PortalMouseMove = [&](HitTarget d, float x, float) { portalMoves.emplace_back(d, x); };
    move({410, 310});
    ASSERT_EQ(portalMoves.size(), 1u);
    EXPECT_EQ(portalMoves[0].first, HitTarget::Portal1);
    EXPECT_EQ(portalMoves[0].second, 6150);
}

TEST_F(BattleView, ButtonPressesAttackAtTheFieldPoint) {
    open();
    battle.ElegirPoderes(QStringLiteral("0"), QStringLiteral("0"));  // Pum Pum and Fiiium
    press({100, 50}, Qt::LeftButton);
    press({200, 300}, Qt::RightButton);
    press({300, 400}, Qt::MiddleButton);
    press({300, 400}, Qt::BackButton);
    press({100, 590}, Qt::LeftButton);  // over the typing line: forwarded
    press({300, 12}, Qt::LeftButton);   // over the bar beyond its sensor: lost
    const std::vector<std::tuple<int, float, float>> expected{
        {1, 1500, 750}, {2, 3000, 4500}, {4, 4500, 6000}, {1, 1500, 8850}};
    EXPECT_EQ(attacks(), expected);
}

TEST_F(BattleView, PressOnTheExtraIconPicksTheNextExtraPower) {
    open();
    ASSERT_EQ(f.imgPoderExtra.Tag, ExtraPowerChoice::Invisibilidad);
    const QPoint icon = FieldPainter::pixels(f.imgPoderExtra, {}).center();
    press(icon, Qt::RightButton);
    EXPECT_EQ(f.imgPoderExtra.Tag, ExtraPowerChoice::Portal);
    EXPECT_TRUE(attacks().empty());
    move(icon);  // its moves are forwarded
    EXPECT_NE(state.PosLocalX, PosFuera);
}

TEST_F(BattleView, LeftClickOnTheMusicBoxSwitchesTheMusic) {
    open();
    battle.ElegirPoderes(QStringLiteral("0"), QStringLiteral("0"));
    const bool before = f.chkMusica.value;
    const QPoint caja = FieldPainter::pixels(f.chkMusica, {}).center();
    press(caja, Qt::LeftButton);
    release(caja, Qt::LeftButton);
    EXPECT_EQ(f.chkMusica.value, !before);
    ASSERT_EQ(host.musicSwitches.size(), 1u);
    EXPECT_EQ(host.musicSwitches[0], !before);
    EXPECT_EQ(attacks().size(), 1u);  // the press is forwarded too

    press(caja, Qt::LeftButton);
    release({400, 300}, Qt::LeftButton);  // released elsewhere: no click
    press(caja, Qt::RightButton);
    release(caja, Qt::RightButton);
    EXPECT_EQ(host.musicSwitches.size(), 1u);
}

// The chat line takes the characters the player's layout produces: on a US keyboard "?" is
// Shift + the key where a Spanish keyboard has "-", ":" Shift + the key of its "ñ".
TEST_F(BattleView, KeysTypeWhatTheKeyboardLayoutProduces) {
    open();
    key(QEvent::KeyPress, Qt::Key_H, Qt::ShiftModifier, 35 + 8, QStringLiteral("H"));
    QTest::keyClick(&view, Qt::Key_O);
    EXPECT_EQ(f.lblChat.caption, QStringLiteral(">> Ho"));
    // A US layout (evdev 53 and 39): the layout's characters, not the Spanish keys there.
    key(QEvent::KeyPress, Qt::Key_Question, Qt::ShiftModifier, 53 + 8, QStringLiteral("?"));
    key(QEvent::KeyPress, Qt::Key_Colon, Qt::ShiftModifier, 39 + 8, QStringLiteral(":"));
    // A Spanish layout: AltGr + 3 (evdev 4) gives "#"; "ñ" (evdev 39) types "ñ"; "ç" nothing.
    key(QEvent::KeyPress, Qt::Key_NumberSign, Qt::NoModifier, 4 + 8, QStringLiteral("#"));
    key(QEvent::KeyPress, Qt::Key_Ntilde, Qt::NoModifier, 39 + 8, QStringLiteral("ñ"));
    key(QEvent::KeyPress, Qt::Key_Ccedilla, Qt::NoModifier, 51 + 8, QStringLiteral("ç"));
    EXPECT_EQ(f.lblChat.caption, QStringLiteral(">> Ho?:#ñ"));
    QTest::keyClick(&view, Qt::Key_Tab);
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(f.lblChatBox.caption, QStringLiteral("Ho?:"));
    EXPECT_EQ(f.lblChat.caption, QStringLiteral(">> "));
    EXPECT_EQ(host.sent.filter(QStringLiteral("±")), QStringList{QStringLiteral("±#Ho?:")});
    QTest::keyClick(&view, Qt::Key_F1);
    EXPECT_EQ(extraLaunches(), 1);
}

// The close box is never refused: the lobby hears of it and ends the match, which unloads the
// window (the music closes with it).
TEST_F(BattleView, ClosingTheWindowIsNeverRefusedAndHandsTheCloseToTheLobby) {
    open();
    view.show();
    host.onClosed = [this] { view.Descargar(); };  // the lobby ends the match
    EXPECT_TRUE(view.close());
    EXPECT_FALSE(view.isVisible());
    EXPECT_FALSE(battle.shown());
    EXPECT_EQ(host.windowCloses, 1);
    EXPECT_EQ(host.musicCloses, 1);
    // Unloading a window that is already closed does nothing more.
    view.Descargar();
    EXPECT_EQ(host.windowCloses, 1);
    EXPECT_EQ(host.musicCloses, 1);
}

// The lobby ending the match unloads the window without telling the lobby again.
TEST_F(BattleView, TheLobbyEndingTheMatchUnloadsTheWindowQuietly) {
    open();
    view.show();
    view.Descargar();
    EXPECT_EQ(host.windowCloses, 0);
    EXPECT_EQ(host.musicCloses, 1);
    EXPECT_FALSE(view.isVisible());
    EXPECT_FALSE(battle.shown());
}

// The round trip beside the chat line and the peer's silence in the chat area are labels a
// screen reader reads; the silence line shows only while it lasts.
TEST_F(BattleView, ThePingAndThePeersSilenceAreShownAndReadable) {
    open();
    view.show();
    auto* ping = view.findChild<QLabel*>(QStringLiteral("lblPing"));
    auto* silence = view.findChild<QLabel*>(QStringLiteral("lblNoResponde"));
    ASSERT_TRUE(ping && silence);
    auto readAloud = [](QLabel* l) { return QAccessible::queryAccessibleInterface(l)->text(QAccessible::Name); };
    EXPECT_EQ(readAloud(ping), "Ping: -");
    EXPECT_FALSE(silence->isVisible());

    auto quanta = [this](int n) {
        for (int q = 0; q < n; ++q) {
            clock.advance(1);
            view.afterQuantum();
        }
    };
    move({100, 100});
    quanta(10);
    dispatchToBattle(battle, QStringLiteral(" "));
    quanta(64);
    EXPECT_EQ(ping->text(), "Ping: 156 ms");
    EXPECT_EQ(readAloud(ping), "Ping: 156 ms");

    move({110, 100});
    quanta(64 * 3 + 16);
    EXPECT_TRUE(silence->isVisible());
    EXPECT_EQ(readAloud(silence), "Beto no responde (3 s)...");
    dispatchToBattle(battle, QStringLiteral(" "));
    quanta(16);
    EXPECT_FALSE(silence->isVisible());
}

}  // namespace
}  // namespace zorvan::testing
