#include "battle/MatchWithPowers.h"

#include "powers/Bichito.h"
#include "shared/Pictures.h"

namespace zorvan::testing {
namespace {

constexpr int kLeftClick = 1;
constexpr int kDer = 2;
constexpr int kMedio = 4;


// ---- Invisibility -------------------------------------------------------------------------------

struct Invisibilidad_ : MatchWithPowers {
    // A goes invisible at (3000, 3000); B stands at (9000, 3000).
    void Invisible() {
        h.moveB(9000, 3000);
        h.moveA(3000, 3000);
        F1A();
    }
};

TEST_F(Invisibilidad_, EnemyImageIsEmptyForTenSecondsWhileItStillMoves) {
    Invisible();
    Picture& remote = h.fieldB().Remote;
    EXPECT_TRUE(remote.picture.isEmpty());
    EXPECT_TRUE(remote.visible);
    EXPECT_EQ(h.fieldA().lblTitle.caption, QStringLiteral("Invisibilidad! (10)"));
    EXPECT_EQ(h.fieldA().imgPoderExtra.Tag, ExtraPowerChoice::None);
    EXPECT_TRUE(powersB().frame().tmrRayito().enabled());
    EXPECT_EQ(h.b().tmrEffect().Tag, 50);  // the field flashes on both screens
    EXPECT_EQ(h.a().tmrEffect().Tag, 50);

    h.moveA(4500, 6000);
    EXPECT_EQ(remote.left, 4500);
    EXPECT_EQ(remote.top, 6000);
    h.step(64);
    EXPECT_EQ(h.fieldA().lblTitle.caption, QStringLiteral("Invisibilidad! (9)"));
    h.step(64 * 9 - 1);
    EXPECT_TRUE(remote.picture.isEmpty());
    h.step(1);
    EXPECT_EQ(remote.picture, h.fieldB().imgNormalRemote.picture);
    EXPECT_TRUE(h.fieldA().lblTitle.caption.isEmpty());
    EXPECT_FALSE(powersA().invisibilidad().usedByMe());
    EXPECT_FALSE(powersB().invisibilidad().usedByEnemy());
}

// The invisible cursor is still where B's rays vanish and still where A is hit.
TEST_F(Invisibilidad_, InvisibleCursorIsStillHitTested) {
    Invisible();
    SlotsB(0, 0);
    h.moveA(3000, 4500);
    h.clickB(kLeftClick, 9000, 4500);  // a Pum Pum ray flying left at A's row
    ASSERT_EQ(powersB().pumPum().imgRayo().size(), 1u);
    h.step(200);
    EXPECT_EQ(healthA(), 95);
    EXPECT_TRUE(powersB().pumPum().imgRayo().empty());  // vanished on the empty picture
}

TEST_F(Invisibilidad_, DaleDaleAndPunchiCannotBeLaunchedAtAnInvisibleEnemy) {
    Invisible();
    for (int special : {1, 2}) {
        SlotsB(0, special);
        h.clickB(kMedio, 9000, 7000);
    }
    EXPECT_EQ(attacksFromB(), 0);
    SlotsB(0, 0);
    h.clickB(kMedio, 9000, 7000);  // Fiiium still goes
    h.clickB(kLeftClick, 9000, 7000);    // and so do the infinite powers
    EXPECT_EQ(attacksFromB(), 2);
    EXPECT_TRUE(powersA().fiiium().enemyRaysExist());
}

// A hit on the invisible player blinks its cursor on the enemy's screen; the blink ends blank.
TEST_F(Invisibilidad_, PainBlinkShowsTheInvisibleCursorAndBlanksItAgain) {
    Invisible();
    h.damageA(5);
    Picture& remote = h.fieldB().Remote;
    h.step(7);
    EXPECT_EQ(remote.picture, h.fieldB().imgDolorRemote.picture);
    h.step(7);
    EXPECT_EQ(remote.picture, h.fieldB().imgNormalRemote.picture);
    h.step(7 * 10);
    EXPECT_FALSE(h.b().tmrDolorRemote().enabled());
    EXPECT_TRUE(remote.picture.isEmpty());
}

TEST_F(Invisibilidad_, SecondInvisibilityIsRefusedWhileTheFirstRuns) {
    Invisible();
    h.seconds(1);
    // A's extra is used up; a launch that crossed the acceptance would be refused by B.
    net::AttackMessage m{200, 200, 0, 5, {}, 3};
    const int acks = Sent(h.hostB(), net::Code::AttackAck);
    h.withB([&m](Battle& b) { b.RecibirAtaque(m); });
    EXPECT_EQ(Sent(h.hostB(), net::Code::AttackAck), acks);
    EXPECT_EQ(powersB().invisibilidad().tmrInvisibilidadRemote().Tag, 9);
}

TEST_F(Invisibilidad_, MatchEndBringsTheCursorBack) {
    Invisible();
    h.step(10);
    h.damageB(100);
    h.step(64);
    EXPECT_EQ(h.fieldB().Remote.picture, h.fieldB().imgNormalRemote.picture);
    EXPECT_FALSE(powersA().invisibilidad().usedByMe());
    EXPECT_TRUE(h.fieldA().lblTitle.caption.startsWith(QStringLiteral("Ganaste :) - Partida nueva en ")));
}

// ---- Telekinesis --------------------------------------------------------------------------------

struct Telequinesis_ : MatchWithPowers {
    void SetUp() override {
        MatchWithPowers::SetUp();
        Extra(h.a(), ExtraPowerChoice::Telequinesis);
    }
};

TEST_F(Telequinesis_, RefusedWhileTheEnemyHasNotShownACursor) {
    h.moveA(2000, 2000);
    F1A();
    EXPECT_EQ(attacksFromA(), 0);
    EXPECT_EQ(h.stateA().ColaAtaques.size(), 2u);
    h.moveB(6000, 6000);
    F1A();
    EXPECT_EQ(attacksFromA(), 1);
    EXPECT_TRUE(powersA().telequinesis().usedByMe());
}

TEST_F(Telequinesis_, ControllerSteersTheVictimsHitBoxForThreeSeconds) {
    h.moveB(6000, 6000);
    h.moveA(2000, 2000);
    F1A();
    // The controlled side: no pointer of its own, imgLocal where its cursor was, no Remote.
    Field& b = h.fieldB();
    EXPECT_TRUE(powersB().telequinesis().usedByEnemy());
    EXPECT_EQ(b.frmGame.MouseIcon, pictures::kTransparentPointer.fileName());
    EXPECT_TRUE(b.imgLocal.visible);
    EXPECT_EQ(b.imgLocal.left, 6000);
    EXPECT_EQ(b.imgLocal.top, 6000);
    EXPECT_FALSE(b.Remote.visible);
    // The controller: its real pointer lands on the enemy's cursor.
    ASSERT_FALSE(h.hostA().pointerMoves.empty());
    EXPECT_EQ(h.hostA().pointerMoves.back(), (std::pair<double, double>{6000 + 90, 6000 + 285 * 1.5}));
    EXPECT_EQ(h.fieldA().lblTitle.caption, QStringLiteral("Telequinesis! (3)"));
    EXPECT_EQ(h.fieldA().imgPoderExtra.Tag, ExtraPowerChoice::None);

    h.moveA(4500, 3000);
    EXPECT_EQ(h.fieldA().Remote.left, 4500);  // the own pointer drags the enemy's cursor
    EXPECT_EQ(b.Remote.left, 4500);
    EXPECT_EQ(b.imgLocal.left, 4500);
    EXPECT_EQ(b.imgLocal.top, 3000);
    EXPECT_EQ(h.stateB().PosLocalX, 4500);
    EXPECT_EQ(h.stateB().PosLocalY, 3000);
    // The controlled player's own moves still go out, and the controller ignores them.
    h.moveB(7500, 7500);
    EXPECT_EQ(h.fieldA().Remote.left, 4500);

    // Nobody launches anything.
    SlotsA(0, 0);
    SlotsB(2, 0);
    h.clickA(kLeftClick, 9000, 8000);
    h.clickA(kMedio, 9000, 8000);
    h.clickB(kDer, 1000, 8000);
    h.clickB(kMedio, 1000, 8000);
    Extra(h.b(), ExtraPowerChoice::Portal);
    F1B();
    EXPECT_EQ(attacksFromA(), 1);
    EXPECT_EQ(attacksFromB(), 0);

    h.step(64);
    EXPECT_EQ(h.fieldA().lblTitle.caption, QStringLiteral("Telequinesis! (2)"));
    h.moveA(3000, 4500);
    h.step(127);
    EXPECT_TRUE(powersB().telequinesis().usedByEnemy());
    h.step(1);
    EXPECT_FALSE(powersB().telequinesis().usedByEnemy());
    EXPECT_FALSE(powersA().telequinesis().usedByMe());
    EXPECT_TRUE(b.frmGame.MouseIcon.isEmpty());
    EXPECT_FALSE(b.imgLocal.visible);
    EXPECT_TRUE(b.Remote.visible);
    EXPECT_EQ(b.Remote.left, 3000);  // where the controller's last report put it
    EXPECT_TRUE(h.fieldA().lblTitle.caption.isEmpty());
    h.clickB(kDer, 1000, 8000);
    EXPECT_EQ(attacksFromB(), 1);
}

// An attack that crossed the start of the telekinesis is refused on arrival.
TEST_F(Telequinesis_, AttacksArrivingDuringTelekinesisAreRefused) {
    h.moveB(6000, 6000);
    h.moveA(2000, 2000);
    F1A();
    const int acksA = Sent(h.hostA(), net::Code::AttackAck);
    const int acksB = Sent(h.hostB(), net::Code::AttackAck);
    net::AttackMessage fiiium{100, 100, 0, 4, {}, 2};
    h.withA([&](Battle& a) { a.RecibirAtaque(fiiium); });
    h.withB([&](Battle& b) { b.RecibirAtaque(fiiium); });
    EXPECT_EQ(Sent(h.hostA(), net::Code::AttackAck), acksA);
    EXPECT_EQ(Sent(h.hostB(), net::Code::AttackAck), acksB);
    EXPECT_FALSE(powersA().fiiium().enemyRaysExist());
    EXPECT_FALSE(powersB().fiiium().enemyRaysExist());
}

// A Fiiium volley fired just before still hits: the controller drags the victim into ray 5.
TEST_F(Telequinesis_, ObjectsAlreadyFlyingStillHit) {
    SlotsA(0, 0);
    h.moveB(11000, 1000);
    h.clickA(kMedio, 6000, 4500);
    F1A();
    ASSERT_TRUE(powersB().telequinesis().usedByEnemy());
    h.moveA(8010, 4455);
    EXPECT_EQ(h.stateB().PosLocalX, 8010);
    h.step(16);
    EXPECT_EQ(healthB(), 100);
    h.step(1);
    EXPECT_EQ(healthB(), 89);
}

TEST_F(Telequinesis_, VictimsLossGivesItsPointerBack) {
    h.moveB(6000, 6000);
    h.moveA(2000, 2000);
    F1A();
    h.damageB(100);
    Field& b = h.fieldB();
    EXPECT_TRUE(b.frmGame.MouseIcon.isEmpty());
    EXPECT_FALSE(b.imgLocal.visible);
    EXPECT_TRUE(b.Remote.visible);
    h.step(64);
    EXPECT_FALSE(powersB().telequinesis().usedByEnemy());
    EXPECT_FALSE(powersA().telequinesis().usedByMe());
}

// ---- Portals ------------------------------------------------------------------------------------

struct Portals : MatchWithPowers {
    void SetUp() override {
        MatchWithPowers::SetUp();
        Extra(h.a(), ExtraPowerChoice::Portal);
        Extra(h.b(), ExtraPowerChoice::Portal);
    }
    // A places its pair: portal 1 centred on (3000, 3000), portal 2 on (8010, 6000).
    void pairOfA() {
        h.moveA(3000, 3000);
        F1A();
        h.moveA(8010, 6000);
        F1A();
    }
    void moveOverPortalA(WhichPortal p, float x, float y) {
        h.withA([&](Battle& b) { b.powers().portal().MouseMove(p, x, y); });
    }
    void MueveB(WhichPortal p, float x, float y) {
        h.withB([&](Battle& b) { b.powers().portal().MouseMove(p, x, y); });
    }
    // Where the pointer lands in portal 2 of A's pair: its centre, 0.85 of its height.
    static constexpr std::pair<double, double> kInTwo{8010, 6000 - 450 + 900 * 0.85};
};

TEST_F(Portals, PortalsArePlacedOnBothScreens) {
    h.moveA(3000, 3000);
    F1A();
    for (const Picture* p : {static_cast<const Picture*>(&h.fieldA().imgPortal1),
                             static_cast<const Picture*>(&h.fieldB().imgPortalRemote1)}) {
        EXPECT_TRUE(p->visible);
        EXPECT_EQ(p->left, 3000 - 307.5);
        EXPECT_EQ(p->top, 3000 - 450);
    }
    EXPECT_FALSE(h.fieldA().imgPortal2.visible);
    EXPECT_EQ(h.fieldA().imgPoderExtra.Tag, ExtraPowerChoice::Portal);  // one more press for portal 2
    h.moveA(8010, 6000);
    F1A();
    EXPECT_TRUE(h.fieldA().imgPortal2.visible);
    EXPECT_TRUE(h.fieldB().imgPortalRemote2.visible);
    EXPECT_EQ(h.fieldB().imgPortalRemote2.left, 8010 - 307.5);
    EXPECT_EQ(h.fieldA().imgPoderExtra.Tag, ExtraPowerChoice::None);
    EXPECT_TRUE(h.fieldA().imgPortal1.Tag);
    EXPECT_TRUE(h.fieldB().imgPortalRemote1.Tag);
}

TEST_F(Portals, WithOnlyPortalOneNothingHappens) {
    h.moveA(3000, 3000);
    F1A();
    moveOverPortalA(WhichPortal::Portal1, 3100, 3100);
    EXPECT_TRUE(h.hostA().pointerMoves.empty());
    EXPECT_EQ(h.stateA().PosLocalX, 3100);  // the move is reported all the same
    EXPECT_EQ(h.fieldB().Remote.left, 3100);
}

TEST_F(Portals, NoJumpUntilThePointerHasLeftThePortals) {
    pairOfA();
    moveOverPortalA(WhichPortal::Portal2, 8050, 6050);  // portal 2 appeared under the pointer
    moveOverPortalA(WhichPortal::Portal1, 3000, 3000);
    EXPECT_TRUE(h.hostA().pointerMoves.empty());
    h.moveA(5000, 5000);  // off the portals: armed again
    EXPECT_FALSE(h.fieldA().imgPortal1.Tag);
    moveOverPortalA(WhichPortal::Portal1, 3000, 3000);
    ASSERT_EQ(h.hostA().pointerMoves.size(), 1u);
    EXPECT_EQ(h.hostA().pointerMoves.back(), kInTwo);
    // The pointer lands on portal 2 and does not jump back.
    moveOverPortalA(WhichPortal::Portal2, kInTwo.first, kInTwo.second);
    EXPECT_EQ(h.hostA().pointerMoves.size(), 1u);
    EXPECT_EQ(h.stateA().PosLocalY, static_cast<float>(kInTwo.second));
    // Portal 2 leads back to portal 1 once armed.
    h.moveA(5000, 5000);
    moveOverPortalA(WhichPortal::Portal2, 8010, 6000);
    EXPECT_EQ(h.hostA().pointerMoves.back(), (std::pair<double, double>{3000, 3000 - 450 + 900 * 0.85}));
}

TEST_F(Portals, EnemyPairTakesTheOwnPointerToo) {
    pairOfA();
    h.moveB(1000, 1000);
    MueveB(WhichPortal::PortalRemote1, 3000, 3000);
    ASSERT_EQ(h.hostB().pointerMoves.size(), 1u);
    EXPECT_EQ(h.hostB().pointerMoves.back(), kInTwo);
    EXPECT_TRUE(h.fieldB().imgPortalRemote1.Tag);
    EXPECT_TRUE(powersB().portal().tmrPortalRemote().enabled());
    EXPECT_FALSE(powersB().portal().tmrPortal().enabled());
}

// The pointer lands measured from the window's outer corner: the border and the caption count.
TEST_F(Portals, JumpIsAimedFromTheWindowsOuterCorner) {
    h.hostA().frameWidth = 120;   // 4 pixels each side
    h.hostA().frameHeight = 510;  // 30 pixels of caption and top border, 4 of bottom border
    h.a().Cargar();
    pairOfA();
    h.moveA(5000, 5000);
    moveOverPortalA(WhichPortal::Portal1, 3000, 3000);
    EXPECT_EQ(h.hostA().pointerMoves.back(), (std::pair<double, double>{kInTwo.first - 60, kInTwo.second - 450}));
}

TEST_F(Portals, JumpFlashesThePairForFourteenTicks) {
    pairOfA();
    h.moveA(5000, 5000);
    moveOverPortalA(WhichPortal::Portal1, 3000, 3000);
    const Field& a = h.fieldA();
    const std::vector<int> frames{0, 1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1};
    for (int frame : frames) {
        h.step(1);
        ASSERT_EQ(a.imgPortal1.picture, pictures::kPortal1Frames[frame].fileName());
        ASSERT_EQ(a.imgPortal2.picture, pictures::kPortal2Frames[frame].fileName());
    }
    h.step(1);
    EXPECT_EQ(a.imgPortal1.picture, pictures::kPortalBlue.fileName());
    EXPECT_EQ(a.imgPortal2.picture, pictures::kPortalOrange.fileName());
    EXPECT_FALSE(powersA().portal().tmrPortal().enabled());
    EXPECT_EQ(h.fieldB().imgPortalRemote1.picture, pictures::kPortalBlue.fileName());  // not on B
}

TEST_F(Portals, LowConsumptionJumpsWithoutTheFlash) {
    h.stateA().BajoConsumo = true;
    pairOfA();
    h.moveA(5000, 5000);
    moveOverPortalA(WhichPortal::Portal1, 3000, 3000);
    EXPECT_EQ(h.hostA().pointerMoves.back(), kInTwo);
    h.step(1);
    EXPECT_FALSE(powersA().portal().tmrPortal().enabled());
    EXPECT_EQ(h.fieldA().imgPortal1.picture, pictures::kPortalBlue.fileName());
}

// A Pum Pum ray flying left into portal 1 of a pair comes out left of portal 2, shifted by the
// difference of the two portals' tops; its two copies agree. Either pair: B fires into the
// enemy's pair, A into its own.
struct RayThroughPortal : Portals, ::testing::WithParamInterface<bool> {};

TEST_P(RayThroughPortal, PumPumRayEnteringPortalOneLeavesBesidePortalTwo) {
    const bool disparaB = GetParam();
    pairOfA();
    SlotsA(0, 0);
    SlotsB(0, 0);
    if (disparaB) {
        h.moveA(11000, 8000);
        h.moveB(6000, 2700);
        h.clickB(kLeftClick, 6000, 2700);
    } else {
        h.moveB(11000, 8000);
        h.clickA(kLeftClick, 6000, 2700);
    }
    const PumPum& shooter = disparaB ? powersB().pumPum() : powersA().pumPum();
    const PumPum& blanco = disparaB ? powersA().pumPum() : powersB().pumPum();
    ASSERT_EQ(shooter.imgRayo().size(), 1u);
    ASSERT_EQ(blanco.imgRayoRemote().size(), 1u);
    const Picture& own = shooter.imgRayo().begin()->second.img;
    const Picture& enemy = blanco.imgRayoRemote().begin()->second.img;
    // Starts at 5665 and flies 50 a tick: at tick 48 it overlaps portal 1 (right edge 3307.5).
    h.step(47);
    EXPECT_EQ(own.top, 2700);
    h.step(1);
    EXPECT_EQ(own.left, 8010 - 307.5 - 360);
    EXPECT_EQ(own.top, 2700 - 2550 + 5550);
    EXPECT_EQ(enemy.left, own.left);
    EXPECT_EQ(enemy.top, own.top);
    h.step(1);
    EXPECT_EQ(own.left, 8010 - 307.5 - 360 - 50);
    EXPECT_EQ(enemy.left, own.left);
}

INSTANTIATE_TEST_SUITE_P(EitherPair, RayThroughPortal, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "EnemysPair" : "OwnPair"; });

// Fiiium rays fly straight through both portals.
TEST_F(Portals, FiiiumRaysIgnorePortals) {
    pairOfA();
    SlotsA(0, 0);
    h.moveA(6000, 3000);
    h.clickA(kMedio, 6000, 3000);
    h.step(35);  // ray 14 has crossed portal 1 (left 2692.5 to 3307.5)
    for (const auto* rays : {&powersA().fiiium().imgFiiium(), &powersB().fiiium().imgFiiiumRemote()}) {
        EXPECT_EQ((*rays)[14].left, 6000 - 3500);
        EXPECT_EQ((*rays)[14].top, 3000);
    }
}

// A bichito walks straight over portal 1 of a pair as if it were not there.
TEST_F(Portals, BichitosIgnorePortals) {
    pairOfA();
    BichitoPath derecho{};
    derecho.fill({bichito::kMaxStep, 0});
    net::AttackMessage m{1500 / 15, 3000 / 15, bichito::kGroup, kLeftClick, writePath(derecho), 0};
    h.withB([&m](Battle& b) { b.RecibirAtaque(m); });
    ASSERT_EQ(powersB().bichito().imgBichitoRemote().size(), 1u);
    const Picture& b = powersB().bichito().imgBichitoRemote().begin()->second.img;
    const double left = b.left;
    const double top = b.top;
    h.step(60);  // 1500 twips: across portal 1 of A's pair
    EXPECT_EQ(b.left, left + 60 * bichito::kMaxStep);
    EXPECT_EQ(b.top, top);
}

TEST_F(Portals, MatchEndHidesEveryPortal) {
    pairOfA();
    h.moveB(1000, 1000);
    F1B();
    h.damageB(100);
    for (Field* f : {&h.fieldA(), &h.fieldB()}) {
        EXPECT_FALSE(f->imgPortal1.visible);
        EXPECT_FALSE(f->imgPortal2.visible);
        EXPECT_FALSE(f->imgPortalRemote1.visible);
        EXPECT_FALSE(f->imgPortalRemote2.visible);
    }
}

}  // namespace
}  // namespace zorvan::testing
