#include "battle/MatchWithPowers.h"

#include "powers/Bichito.h"
#include "shared/Pictures.h"

namespace zorvan::testing {
namespace {

constexpr int kIzq = 1;
constexpr int kMedio = 4;

// ---- Fiiium -------------------------------------------------------------------------------------

using Fiiium_ = MatchWithPowers;

TEST_F(Fiiium_, VolleyFromTheMiddleFliesTheFanOnBothScreens) {
    SlotsA(0, 0);
    h.clickA(kMedio, 6000, 4500);  // B never showed a cursor: nothing is in the way
    const Fiiium& own = powersA().fiiium();
    const Fiiium& enemy = powersB().fiiium();
    ASSERT_TRUE(own.ownRaysExist());
    ASSERT_TRUE(enemy.enemyRaysExist());
    EXPECT_EQ(h.fieldA().lblMedio.colour, colour::kGrey);

    for (int tick = 1; tick <= 10; ++tick) {
        h.step(1);
        SCOPED_TRACE(tick);
        for (const auto* rays : {&own.imgFiiium(), &enemy.imgFiiiumRemote()}) {
            EXPECT_EQ((*rays)[5].left, 6000 + 100 * tick);  // straight right
            EXPECT_EQ((*rays)[5].top, 4500);
            EXPECT_EQ((*rays)[14].left, 6000 - 100 * tick);  // straight left
            EXPECT_EQ((*rays)[14].top, 4500);
            EXPECT_EQ((*rays)[1].top, 4500 - 100 * tick);  // climbing
            EXPECT_EQ((*rays)[10].top, 4500 - 100 * tick);
            EXPECT_EQ((*rays)[9].top, 4500 + 100 * tick);
        }
    }
    // Rays 1 and 10 leave by the top once wholly above it: tick 47 (top -200, bottom -95).
    h.step(36);
    EXPECT_TRUE(enemy.imgFiiiumRemote()[1].visible);
    EXPECT_TRUE(enemy.imgFiiiumRemote()[10].visible);
    h.step(1);
    for (const auto* rays : {&own.imgFiiium(), &enemy.imgFiiiumRemote()}) {
        EXPECT_FALSE((*rays)[1].visible);
        EXPECT_FALSE((*rays)[10].visible);
        EXPECT_TRUE((*rays)[5].visible);
    }
    // Every ray leaves at last; the volley is gone on both screens and nobody was hurt.
    h.step(100);
    EXPECT_FALSE(own.ownRaysExist());
    EXPECT_FALSE(enemy.enemyRaysExist());
    EXPECT_FALSE(own.tmrFiiium().enabled());
    EXPECT_FALSE(enemy.tmrFiiiumRemote().enabled());
    EXPECT_EQ(healthB(), 100);
}

// B's cursor 1300 twips right of the launch: rays 5 (level) and 6 (falling 25 a tick) reach it in
// the same tick, the tenth. Each costs 11 and sends its own report; on A's screen the same two
// rays vanish on B's cursor image.
TEST_F(Fiiium_, SeveralRaysHitInOneTickEachWithItsOwnReport) {
    SlotsA(0, 0);
    h.moveB(7300, 4500);
    h.clickA(kMedio, 6000, 4500);
    h.step(9);
    EXPECT_EQ(healthB(), 100);
    h.step(1);
    EXPECT_EQ(healthB(), 78);
    EXPECT_EQ(h.hostB().sentWithCode(QChar(char16_t(net::Code::Health))),
              (QStringList{net::buildHealth(89), net::buildHealth(78)}));
    EXPECT_EQ(h.a().lblRemote().caption(), 78);
    const auto& own = powersA().fiiium().imgFiiium();
    const auto& enemy = powersB().fiiium().imgFiiiumRemote();
    for (int i : {5, 6}) {
        EXPECT_FALSE(own[i].visible) << i;
        EXPECT_FALSE(enemy[i].visible) << i;
    }
    EXPECT_TRUE(enemy[7].visible);
    h.step(200);
    EXPECT_EQ(healthB(), 78);
}

// A cursor parked off the field is never hit: every ray is gone before it gets there.
TEST_F(Fiiium_, CursorParkedOffTheFieldIsNeverHit) {
    SlotsA(0, 0);
    h.moveB(5000, 5000);
    h.frontB(false);
    h.step(1);  // B's window lost the front: its cursor is reported off the field
    ASSERT_EQ(h.stateB().PosLocalX, PosFuera);
    ASSERT_EQ(h.fieldA().Remote.left, PosFuera);
    h.clickA(kMedio, 1000, 1000);  // the closest launch allowed towards the parked cursor
    ASSERT_TRUE(powersB().fiiium().enemyRaysExist());
    h.step(200);
    EXPECT_FALSE(powersB().fiiium().enemyRaysExist());
    EXPECT_EQ(healthB(), 100);
    EXPECT_EQ(Sent(h.hostB(), net::Code::Health), 0);
}

// A second volley takes all 18 rays back to the new point, the ones already gone included.
TEST_F(Fiiium_, SecondVolleyRestartsAllRaysFromTheNewPoint) {
    SlotsA(0, 0);
    h.clickA(kMedio, 6000, 4500);
    h.step(50);  // rays 1, 10, 9 and 18 have left already
    ASSERT_FALSE(powersB().fiiium().imgFiiiumRemote()[1].visible);
    SlotsA(0, 0);  // a new draw gives A Fiiium again
    h.clickA(kMedio, 3000, 2100);
    for (const auto* rays : {&powersA().fiiium().imgFiiium(), &powersB().fiiium().imgFiiiumRemote()}) {
        for (int i = 1; i <= fiiium::kRays; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE((*rays)[i].visible);
            EXPECT_EQ((*rays)[i].left, 3000);
            EXPECT_EQ((*rays)[i].top, 2100);
        }
    }
    h.step(1);
    EXPECT_EQ(powersB().fiiium().imgFiiiumRemote()[14].left, 2900);
}

// ---- Dale Dale ----------------------------------------------------------------------------------

using DaleDale_ = MatchWithPowers;

TEST_F(DaleDale_, CursedPlayerWhoDoesNotMoveLosesTwoASecondUntilZero) {
    SlotsA(0, 1);
    h.moveB(2000, 2000);
    h.clickA(kMedio, 9000, 6000);
    const DaleDale& curse = powersB().daleDale();
    ASSERT_TRUE(curse.cursed());
    EXPECT_EQ(h.fieldB().lblTitle.caption, QStringLiteral("Mové el mouse! (300)"));
    EXPECT_TRUE(powersA().frame().tmrRayito().enabled());  // the flash on both screens
    EXPECT_TRUE(powersB().frame().tmrRayito().enabled());
    EXPECT_EQ(h.fieldA().lblMedio.colour, colour::kGrey);

    h.step(63);
    EXPECT_EQ(healthB(), 100);
    h.step(1);
    EXPECT_EQ(healthB(), 98);
    EXPECT_EQ(h.a().lblRemote().caption(), 98);
    h.seconds(48);
    EXPECT_EQ(healthB(), 2);
    EXPECT_TRUE(curse.cursed());
    h.seconds(1);
    EXPECT_EQ(healthB(), 0);
    EXPECT_FALSE(curse.cursed());
    EXPECT_TRUE(h.b().restartRunning());
    EXPECT_TRUE(h.a().restartRunning());  // A won on B's last report
    EXPECT_EQ(Sent(h.hostB(), net::Code::Health), 50);
}

TEST_F(DaleDale_, ThreeHundredReportsEndTheCurseAndTheTitleCountsDown) {
    SlotsA(0, 1);
    h.moveB(2000, 2000);
    h.clickA(kMedio, 9000, 6000);
    for (int i = 1; i < daledale::kReports; ++i) h.moveB(2000 + i % 7, 2000);
    EXPECT_EQ(h.fieldB().lblTitle.caption, QStringLiteral("Mové el mouse! (1)"));
    EXPECT_TRUE(powersB().daleDale().cursed());
    h.moveB(3000, 3000);
    EXPECT_TRUE(h.fieldB().lblTitle.caption.isEmpty());
    EXPECT_FALSE(powersB().daleDale().cursed());
    h.seconds(3);  // all within the first second: nothing was lost
    EXPECT_EQ(healthB(), 100);
}

// The report sent when the window loses the front counts too; moves over a window not in front
// send nothing and count nothing.
TEST_F(DaleDale_, OnlyReportsThatAreSentCount) {
    SlotsA(0, 1);
    h.moveB(2000, 2000);
    h.clickA(kMedio, 9000, 6000);
    h.frontB(false);
    h.moveB(2100, 2000);
    EXPECT_EQ(powersB().daleDale().tmrDaleDale().Tag, 300);
    h.step(1);  // the off-field report
    EXPECT_EQ(powersB().daleDale().tmrDaleDale().Tag, 299);
    EXPECT_EQ(h.fieldB().lblTitle.caption, QStringLiteral("Mové el mouse! (299)"));
}

TEST_F(DaleDale_, SecondDaleDaleWhileTheFirstRunsIsRefusedAndTheAttackerKeepsTheSpecial) {
    SlotsA(0, 1);
    h.moveB(2000, 2000);
    h.clickA(kMedio, 9000, 6000);
    ASSERT_TRUE(powersB().daleDale().cursed());
    h.seconds(1);
    SlotsA(0, 1);  // a new draw: Dale Dale again
    const int acks = Sent(h.hostB(), net::Code::AttackAck);
    h.clickA(kMedio, 9000, 6000);
    EXPECT_EQ(attacksFromA(), 2);
    EXPECT_EQ(Sent(h.hostB(), net::Code::AttackAck), acks);
    EXPECT_EQ(h.fieldA().lblMedio.colour, colour::kWhite);
    EXPECT_EQ(powersB().daleDale().tmrDaleDale().Tag, 300);
}

TEST_F(DaleDale_, MatchEndPutsTheCountdownTitleBackAndLiftsTheCurse) {
    SlotsA(0, 1);
    h.moveB(2000, 2000);
    h.clickA(kMedio, 9000, 6000);
    h.step(10);
    h.damageB(100);  // B loses to something else: its title keeps the curse until the next tick
    EXPECT_EQ(h.fieldB().lblTitle.caption, QStringLiteral("Mové el mouse! (300)"));
    h.step(54);
    EXPECT_FALSE(powersB().daleDale().cursed());
    EXPECT_TRUE(h.fieldB().lblTitle.caption.startsWith(QStringLiteral("Perdiste :( - Partida nueva en ")));
    EXPECT_EQ(Sent(h.hostB(), net::Code::Health), 1);
}

// ---- Punchi -------------------------------------------------------------------------------------

struct Punchi_ : MatchWithPowers {
    // A puts a cave on the middle of the field; on B it stands on Remote, A's launch point.
    void openCave() {
        SlotsA(0, 2);
        h.clickA(kMedio, 6000, 4500);
    }
    // A point whose cursor box overlaps the sensor (720, 360 inside the cave's corner).
    static constexpr float kDentroX = 5700;
    static constexpr float kDentroY = 4500;
};

TEST_F(Punchi_, CaveStandsOnTheLaunchPointOnBothScreens) {
    h.moveB(1000, 1000);
    openCave();
    for (Field* f : {&h.fieldA(), &h.fieldB()}) {
        EXPECT_TRUE(f->imgCueva.visible);
        EXPECT_EQ(f->imgCueva.left, 6000 - 2130 / 2);
        EXPECT_EQ(f->imgCueva.top, 4500 - 960 / 2);
        EXPECT_TRUE(f->imgCuevaSensor.visible);
        EXPECT_EQ(f->imgCuevaSensor.left, f->imgCueva.left + 720);
        EXPECT_EQ(f->imgCuevaSensor.top, f->imgCueva.top + 360);
        EXPECT_EQ(f->imgCuevaSensor.width, 615);
    }
    EXPECT_TRUE(powersA().punchi().tmrPunchi().enabled());
    EXPECT_TRUE(powersB().punchi().tmrPunchiRemote().enabled());
    EXPECT_TRUE(h.a().tmrBackEffect().enabled());
    EXPECT_TRUE(h.fieldA().lblTitle.caption.isEmpty());  // the attacker's title stays
    // The field flashes between its two pictures every 300 ms while the cave waits.
    h.step(20);
    EXPECT_EQ(h.fieldB().frmGame.Picture, h.fieldB().imgBack2.picture);
    h.step(20);
    EXPECT_EQ(h.fieldB().frmGame.Picture, h.fieldB().imgBack1.picture);
}

TEST_F(Punchi_, VictimSeesTheCountdownThenAnEmptyTitle) {
    h.moveB(1000, 1000);
    openCave();
    const QString& title = h.fieldB().lblTitle.caption;
    EXPECT_EQ(title, QStringLiteral("Escondete! (3)"));
    h.step(64);
    EXPECT_EQ(title, QStringLiteral("Escondete! (2)"));
    h.step(64);
    EXPECT_EQ(title, QStringLiteral("Escondete! (1)"));
    h.step(64);
    EXPECT_TRUE(title.isEmpty());
    EXPECT_TRUE(powersB().punchi().punchiWave());
}

// Outside the cave when the count ends: 30 on the 66th wave tick. The wave shows its 65 pictures
// in order, one a tick, on both screens; then the field comes back.
TEST_F(Punchi_, VictimOutsideLosesThirtyOnTheSixtySixthWaveTick) {
    h.moveB(1000, 1000);
    openCave();
    h.step(192);
    for (int frame = 1; frame <= pictures::kWaveFrameCount; ++frame) {
        h.step(1);
        ASSERT_EQ(h.fieldB().frmGame.Picture, pictures::waveFrameFile(frame));
        ASSERT_EQ(h.fieldA().frmGame.Picture, pictures::waveFrameFile(frame));
    }
    EXPECT_EQ(healthB(), 100);
    h.step(1);
    EXPECT_EQ(healthB(), 70);
    EXPECT_EQ(h.a().lblRemote().caption(), 70);
    for (Field* f : {&h.fieldA(), &h.fieldB()}) {
        EXPECT_FALSE(f->imgCueva.visible);
        EXPECT_FALSE(f->imgCuevaSensor.visible);
        EXPECT_EQ(f->frmGame.Picture, f->imgBack1.picture);
    }
    EXPECT_FALSE(powersA().punchi().punchiWave());
    EXPECT_FALSE(powersB().punchi().punchiWave());
}

// Hidden when the count ends: nothing lost, even after leaving the cave during the wave. The cave
// closes while its target is inside, on both screens.
TEST_F(Punchi_, VictimHiddenWhenTheCountEndsLosesNothingEvenIfItLeaves) {
    h.moveB(1000, 1000);
    openCave();
    h.step(100);
    h.moveB(kDentroX, kDentroY);
    h.step(1);
    for (Field* f : {&h.fieldA(), &h.fieldB()}) {
        EXPECT_EQ(f->imgCueva.picture, QString::fromLatin1(pictures::kCuevaClosed.file));
        EXPECT_EQ(f->imgCueva.width, 2085);
    }
    h.step(91);  // the count ends
    h.moveB(1000, 1000);
    h.step(70);
    EXPECT_EQ(healthB(), 100);
    EXPECT_EQ(Sent(h.hostB(), net::Code::Health), 0);
    EXPECT_EQ(h.fieldB().imgCueva.picture, h.fieldB().imgCueva1.picture);
    EXPECT_EQ(h.fieldB().imgCueva.width, 2130);
}

// Inside only until just before the count ends: the verdict is taken at its end.
TEST_F(Punchi_, LeavingJustBeforeTheCountEndsStillCosts) {
    h.moveB(1000, 1000);
    openCave();
    h.moveB(kDentroX, kDentroY);
    h.step(190);
    ASSERT_TRUE(powersB().punchi().tmrCuevaClosed().Tag);
    h.moveB(1000, 1000);
    h.step(2 + 66);
    EXPECT_EQ(healthB(), 70);
}

TEST_F(Punchi_, DuringEitherWaveClicksAndFiiiumDoNothingWhileFlyingRaysGoOn) {
    SlotsA(0, 2);
    SlotsB(0, 0);
    h.moveA(9000, 7000);
    h.moveB(1000, 1000);
    h.clickA(kMedio, 6000, 4500);
    // During the count infinite powers still work: a ray from B crosses the field.
    h.step(180);
    h.clickB(kIzq, 8000, 2000);
    ASSERT_EQ(attacksFromB(), 1);
    ASSERT_EQ(powersA().pumPum().imgRayoRemote().size(), 1u);
    h.step(12);  // the wave begins on both sides
    ASSERT_TRUE(powersA().punchi().punchiWave());
    ASSERT_TRUE(powersB().punchi().punchiWave());
    const double before = powersA().pumPum().imgRayoRemote().begin()->second.img.left;

    SlotsA(0, 0);
    h.clickA(kIzq, 3000, 3000);
    h.clickA(2, 3000, 3000);
    h.clickA(kMedio, 3000, 3000);
    h.clickB(kIzq, 3000, 8000);
    h.clickB(kMedio, 3000, 8000);
    EXPECT_EQ(attacksFromA(), 1);
    EXPECT_EQ(attacksFromB(), 1);
    h.step(5);
    EXPECT_LT(powersA().pumPum().imgRayoRemote().begin()->second.img.left, before);
    // After the wave everything works again.
    h.step(70);
    h.clickB(kIzq, 3000, 8000);
    EXPECT_EQ(attacksFromB(), 2);
}

TEST_F(Punchi_, BichitosInTheCaveCanHit) {
    h.moveB(1000, 1000);
    openCave();
    h.moveB(kDentroX, kDentroY);
    // A bichito from 1300 twips left of the hidden cursor walking straight right.
    BichitoPath derecho{};
    derecho.fill({bichito::kMaxStep, 0});
    net::AttackMessage m{(kDentroX - 1300) / 15, kDentroY / 15, bichito::kGroup, kIzq, writePath(derecho), 0};
    h.withB([&m](Battle& b) { b.RecibirAtaque(m); });
    ASSERT_EQ(powersB().bichito().imgBichitoRemote().size(), 1u);
    h.step(60);
    EXPECT_EQ(healthB(), 91);
}

// While a cave is shown neither side puts another: the attacker's own launch is refused, and a
// second launch that crossed the first acceptance is refused by the victim.
TEST_F(Punchi_, SecondCaveIsRefusedWhileOneIsShown) {
    h.moveB(1000, 1000);
    SlotsA(0, 2);
    SlotsB(0, 2);
    h.holdLink(true);
    h.a().Atacar(kMedio, 6000, 4500);
    h.a().Atacar(kMedio, 9000, 7000);
    h.holdLink(false);
    EXPECT_EQ(attacksFromA(), 2);
    EXPECT_EQ(h.hostB().sentWithCode(QChar(char16_t(net::Code::AttackAck))), QStringList{net::buildAttackAck(2)});
    EXPECT_EQ(h.fieldB().imgCueva.left, 6000 - 2130 / 2);
    h.clickA(kMedio, 9000, 7000);
    h.clickB(kMedio, 9000, 7000);
    EXPECT_EQ(attacksFromA(), 2);
    EXPECT_EQ(attacksFromB(), 0);
}

// A match that ends during the count takes the cave, the flashing and the wave away on that
// side without damage.
TEST_F(Punchi_, MatchEndDuringTheCountEndsItAll) {
    h.moveB(1000, 1000);
    openCave();
    h.step(30);
    h.damageB(100);
    h.step(64);
    EXPECT_FALSE(h.fieldB().imgCueva.visible);
    EXPECT_FALSE(h.fieldB().imgCuevaSensor.visible);
    EXPECT_FALSE(powersB().punchi().tmrPunchiRemote().enabled());
    EXPECT_FALSE(powersB().punchi().tmrCuevaClosed().enabled());
    EXPECT_FALSE(h.b().tmrBackEffect().enabled());
    EXPECT_EQ(h.fieldB().frmGame.Picture, h.fieldB().imgBack1.picture);
    EXPECT_TRUE(h.fieldB().lblTitle.caption.startsWith(QStringLiteral("Perdiste")));
    EXPECT_FALSE(h.fieldA().imgCueva.visible);  // A won: its cave went too
    h.step(300);
    EXPECT_EQ(Sent(h.hostB(), net::Code::Health), 1);
}

TEST_F(Punchi_, LowConsumptionKeepsTheWaveTimeWithoutPictures) {
    h.stateB().BajoConsumo = true;
    h.moveB(1000, 1000);
    openCave();
    h.step(192 + 30);
    EXPECT_TRUE(powersB().punchi().punchiWave());
    EXPECT_FALSE(h.fieldB().frmGame.Picture.startsWith(QStringLiteral("Punchi")));
    h.step(35);
    EXPECT_EQ(healthB(), 100);
    h.step(1);
    EXPECT_EQ(healthB(), 70);
}

// A wave frame that cannot be shown leaves the picture before it; the wave keeps its length.
TEST_F(Punchi_, MissingWaveFrameLeavesThePreviousPicture) {
    h.hostB().missingPictures << pictures::waveFrameFile(2);
    h.moveB(1000, 1000);
    openCave();
    h.step(193);
    EXPECT_EQ(h.fieldB().frmGame.Picture, pictures::waveFrameFile(1));
    h.step(1);
    EXPECT_EQ(h.fieldB().frmGame.Picture, pictures::waveFrameFile(1));
    h.step(1);
    EXPECT_EQ(h.fieldB().frmGame.Picture, pictures::waveFrameFile(3));
    h.step(63);
    EXPECT_EQ(healthB(), 70);
}

}  // namespace
}  // namespace zorvan::testing
