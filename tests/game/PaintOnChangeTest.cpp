#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "battle/Battle.h"
#include "battle/BattleHost.h"
#include "game/FieldPainter.h"
#include "game/GameBattle.h"
#include "support/MatchRecorder.h"
#include "game/PictureCache.h"
#include "game/WaveFrames.h"
#include "game/frmGame.h"
#include "lobby/FakePlatform.h"
#include "lobby/RunContext.h"

#include "GameLobby.h"

namespace zorvan::testing {
namespace {

// The smallest rectangle holding every pixel that differs between two pictures of one size.
QRect differing(const QImage& a, const QImage& b) {
    QRect r;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (la[x] != lb[x]) r |= QRect(x, y, 1, 1);
    }
    return r;
}

QString bichitoPath() {
    QStringList steps;
    for (int i = 0; i < 80; ++i) steps << QStringLiteral("%1&%2").arg(i % 7 - 3).arg(i % 5 - 2);
    return steps.join(u'*');
}

// A match on the shipped pictures, painted two ways side by side: one painter paints the whole
// frame every quantum, the other only the pixels it finds changed, as the battle window does. After
// every quantum both pictures must be the same, pixel for pixel.
struct PaintOnChange : ::testing::Test {
    QApplication& application = app();
    QTemporaryDir folder;
    Clock clock;
    FakePlatform platform;
    RunContext juego{folder.path(), Settings{}, clock, platform.services()};
    MatchRecorder lobby;
    GameBattle window{juego, lobby,
                      QStringLiteral(ZORVAN_SOURCE_DIR "/assets/res")};
    Battle& battle = window.battle();
    PictureCache pictures{QStringLiteral(ZORVAN_SOURCE_DIR "/assets/res")};
    FieldPainter everyQuantum{pictures};
    FieldPainter onChange{pictures};
    QImage every{800, 600, QImage::Format_RGB32};
    QImage changed{800, 600, QImage::Format_RGB32};
    int quanta = 0;
    int paints = 0;

    void SetUp() override {
        platform.front = true;
        juego.state.Condiciones = {"100", "30", "1"};
        for (FieldPainter* p : {&everyQuantum, &onChange}) {
            p->setWaveFrames(&window.waveFrames());
            p->setPowerPictures(window.view().painter().powerPictures());
        }
        battle.AbrirBatalla(QStringLiteral("Ana"), QStringLiteral("Beto"));
    }

    static void paintInto(FieldPainter& painter, Battle& b, QImage& image, const QRegion& only = {}) {
        QPainter p(&image);
        if (!only.isEmpty()) p.setClipRegion(only);
        painter.paint(p, b, b.host().twipsPerPixel(), true, only);
    }

    // One quantum, then both pictures. The wave frames asked for are decoded before the frame is
    // painted, so both painters see the same frames ready.
    void quantum() {
        clock.advance(1);
        window.waveFrames().waitIdle();
        const TwipsPerPixel tpp = battle.host().twipsPerPixel();
        const QRegion region = onChange.changes(battle, tpp, changed.rect());
        if (!region.isEmpty()) {
            // Only the changed pixels, as the window asks for them.
            paintInto(onChange, battle, changed, region);
            ++paints;
        } else {
            onChange.follow(battle);
        }
        paintInto(everyQuantum, battle, every);
        ++quanta;
        ASSERT_EQ(differing(changed, every), QRect()) << "after quantum " << quanta;
    }
    void run(int n) {
        for (int i = 0; i < n && !HasFatalFailure(); ++i) quantum();
    }
};

TEST_F(PaintOnChange, PaintsTheSameFieldAsPaintingEveryQuantumThroughEveryPower) {
    run(20);
    // Nothing moves: nothing is painted again.
    const int still = paints;
    run(30);
    EXPECT_EQ(paints, still);

    // The enemy's pointer moving, then every power of every group, the enemy's and our own, each
    // followed by the time it takes to play out, with the pointers moving meanwhile.
    for (int i = 0; i < 40 && !HasFatalFailure(); ++i) {
        battle.receivePosition(100 + 13 * i, 80 + 9 * i);
        quantum();
    }
    if (HasFatalFailure()) return;
    int numId = 1;
    for (int grupo = 0; grupo <= 2; ++grupo) {
        for (int boton : {1, 2, 4, 5}) {
            SCOPED_TRACE(::testing::Message() << "group " << grupo << " button " << boton);
            const bool path = net::AttackMessage::carriesPath(grupo, boton);
            battle.RecibirAtaque({300, 250, grupo, boton, path ? bichitoPath() : QString(), boton >= 4 ? numId++ : 0});
            for (int i = 0; i < 150 && !HasFatalFailure(); ++i) {
                if (i % 10 == 0) battle.receivePosition(200 + 3 * i, 150 + 2 * i);
                if (i % 25 == 5) battle.MandarPos(float(3000 + 20 * i), float(2500 + 10 * i));
                quantum();
            }
            if (HasFatalFailure()) return;
        }
    }
    for (int boton : {1, 2, 4}) {
        battle.Atacar(boton, 6000, 4500);
        run(150);
    }
    battle.imgPoderExtraMouseDown();
    battle.Atacar(4, 5000, 4000);
    run(300);
    // The frames that changed were painted, and not every quantum was one of them.
    EXPECT_GT(paints, 40);
    EXPECT_LT(paints, quanta);
}

}  // namespace
}  // namespace zorvan::testing
