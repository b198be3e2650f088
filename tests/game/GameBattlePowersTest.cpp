#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "lobby/FakePlatform.h"
#include "battle/Battle.h"
#include "game/FieldMouse.h"
#include "game/GameBattle.h"
#include "support/MatchRecorder.h"
#include "lobby/RunContext.h"
#include "game/frmGame.h"
#include "powers/Powers.h"
#include "shared/Pictures.h"

#include "GameLobby.h"

namespace zorvan::testing {
namespace {

// The game's battle window with the powers of its battle: their pictures reach the view, and a
// move over a portal reaches the portals.
struct WindowWithPowers : ::testing::Test {
    QApplication& application = app();
    QTemporaryDir folder;
    Clock clock;
    FakePlatform platform;
    RunContext game{folder.path(), Settings{}, clock, platform.services()};
    MatchRecorder lobby;
    GameBattle window{game, lobby};
    Battle& battle = window.battle();

    void SetUp() override {
        platform.front = true;
        game.state.Condiciones = {"100", "30", "1"};
        battle.AbrirBatalla(QStringLiteral("Ana"), QStringLiteral("Beto"));
    }
    void Mover(QPoint pixel) {
        QMouseEvent e(QEvent::MouseMove, pixel, window.view().mapToGlobal(pixel), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(&window.view(), &e);
    }
};

TEST_F(WindowWithPowers, PowerPicturesReachTheView) {
    net::AttackMessage fiiium{400, 300, 0, 4, {}, 2};  // the enemy's volley from the middle
    battle.RecibirAtaque(fiiium);
    int rays = 0;
    window.view().painter().powerPictures()([&rays](const Picture& p, MouseRoute ruta) {
        if (p.visible && p.picture == QString::fromLatin1(pictures::kFiiiumRemote.file)) {
            ++rays;
            EXPECT_EQ(ruta, MouseRoute::Lost);
        }
    });
    EXPECT_EQ(rays, 18);
    // The enemy's rays take no pointer: a move over them is lost.
    clock.advance(10);
    const auto& ray = battle.powers().fiiium().imgFiiiumRemote()[5];
    EXPECT_EQ(targetAt(battle, window.view().painter().powerPictures(), ray.left + 10, ray.top + 10),
              HitTarget::Lost);
}

TEST_F(WindowWithPowers, MoveOverAPortalIsThePortalsJump) {
    Field& f = battle.field();
    for (Picture* p : {static_cast<Picture*>(&f.imgPortal1), &f.imgPortal2}) p->visible = true;
    f.imgPortal1.move(1500, 1500);
    f.imgPortal2.move(7500, 4500);
    Mover(QPoint(50, 50));  // off the portals: armed
    EXPECT_FALSE(f.imgPortal1.Tag);
    Mover(QPoint(120, 130));  // inside portal 1
    EXPECT_TRUE(f.imgPortal1.Tag);
    EXPECT_TRUE(battle.powers().portal().tmrPortal().enabled());
    EXPECT_EQ(game.state.PosLocalX, 120 * 15);  // reported all the same
}

}  // namespace
}  // namespace zorvan::testing
