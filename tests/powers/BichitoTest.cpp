#include <gtest/gtest.h>

#include <random>

#include "powers/FakeContext.h"

namespace zorvan::testing {
namespace {

QString path(int steps, const QString& step) {
    QStringList partes;
    for (int i = 0; i < steps; ++i) partes << step;
    return partes.join(u'*');
}

// The path from the wire: 80 steps of whole numbers from -25 to 25; anything else is no path.
TEST(BichitoPath, ReadsOnlyEightyStepsWithinTheStepSize) {
    struct Case {
        const char* name;
        QString text;
        bool valid;
    };
    const Case cases[] = {
        {"80 steps", path(80, "3&-4"), true},
        {"largest steps", path(80, "-25&25"), true},
        {"zeros", path(80, "0&0"), true},
        {"79 steps", path(79, "3&4"), false},
        {"81 steps", path(81, "3&4"), false},
        {"trailing separator", path(80, "3&4") + "*", false},
        {"step of 26", path(79, "3&4") + "*26&0", false},
        {"step of -26", "-26&0*" + path(79, "3&4"), false},
        {"a fraction", path(79, "3&4") + "*1.5&0", false},
        {"missing axis", path(79, "3&4") + "*7", false},
        {"three axes", path(79, "3&4") + "*1&2&3", false},
        {"blank", path(79, "3&4") + "* 1&2", false},
        {"letters", path(80, "a&b"), false},
        {"empty", "", false},
        {"huge", QString(100000, u'1'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readPath(c.text).has_value(), c.valid);
    }
    const auto readBack = readPath(path(80, "3&-4"));
    ASSERT_TRUE(readBack);
    EXPECT_EQ((*readBack)[79], (PathStep{3, -4}));
}

TEST(BichitoPath, RandomBytesNeverPassAndNeverCrash) {
    std::mt19937 g(11);
    const QString alfabeto = QStringLiteral("0123456789-&*+.| #ð");
    for (int i = 0; i < 2000; ++i) {
        QString t;
        const int length = int(g() % 700);
        for (int k = 0; k < length; ++k) t += alfabeto[int(g() % alfabeto.size())];
        EXPECT_FALSE(readPath(t).has_value()) << t.toStdString();
    }
}

// One sign per axis: sx = 0 moves left or not at all, sy = 1 down or not at all; written and read
// back unchanged.
TEST(BichitoPath, DrawnPathsKeepTheirSignsAndCrossTheWire) {
    Random r(5);
    for (const auto& [sx, sy] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{1, 1}, std::pair{0, 0}}) {
        const BichitoPath c = drawPath(r, sx, sy);
        bool algunoX = false;
        for (const PathStep& p : c) {
            EXPECT_TRUE(sx == 1 ? p.dx >= 0 && p.dx <= 25 : p.dx <= 0 && p.dx >= -25);
            EXPECT_TRUE(sy == 1 ? p.dy >= 0 && p.dy <= 25 : p.dy <= 0 && p.dy >= -25);
            algunoX = algunoX || p.dx != 0;
        }
        EXPECT_TRUE(algunoX);
        EXPECT_EQ(readPath(writePath(c)), c);
    }
}

struct BichitoSoloBase : PowersOverFake {
    BichitoSoloBase() {
        f.lblIzqDer.Tag = bichito::kGroup;
        f.Remote.move(11000, 8000);
    }
    const Instances<BichitoInstance>& own() const { return powers.bichito().imgBichito(); }
    const Instances<BichitoInstance>& enemy() const { return powers.bichito().imgBichitoRemote(); }
};
struct BichitoSolo : BichitoSoloBase, ::testing::Test {};

// A bichito launched at (X, Y) first covers X - 275 to X + 325 and Y - 275 to Y + 325, showing
// frame 2.
TEST_F(BichitoSolo, StartsCentredBesideTheClick) {
    frame.Atacar(1, 3000, 4500);
    ASSERT_EQ(own().size(), 1u);
    const Picture& img = own().begin()->second.img;
    EXPECT_EQ(img.left, 3000 - 275);
    EXPECT_EQ(img.right(), 3000 + 325);
    EXPECT_EQ(img.top, 4500 - 275);
    EXPECT_EQ(img.bottom(), 4500 + 325);
    EXPECT_EQ(img.picture, QString::fromLatin1(pictures::kBichitoFrames[2].file));
    EXPECT_EQ(ctx.counters().BichitosVivos, 1);
}

// In low-consumption mode at most 7 live and they never move, though they animate and expire
// (the own copy on its 81st tick, the enemy copy on its 80th).
TEST_F(BichitoSolo, LowConsumptionAnimatesAndExpiresWithoutMoving) {
    s.BajoConsumo = true;
    for (int i = 0; i < 8; ++i) frame.Atacar(1, 1000 + 400 * i, 1000);
    EXPECT_EQ(own().size(), 7u);
    EXPECT_EQ(ctx.sentWithCode(net::Code::Attack).size(), 7);
    f.Remote.move(1000, 6000);
    frame.RecibirAtaque({66, 400, 1, 1, writePath(drawPath(ctx.random(), 1, 1)), 0});
    ASSERT_EQ(enemy().size(), 1u);

    const Picture first = own().begin()->second.img;
    const Picture theirs = enemy().begin()->second.img;
    QStringList frames;
    for (int t = 1; t <= 79; ++t) {
        clock.advance(1);
        frames << own().begin()->second.img.picture;
        EXPECT_EQ(own().begin()->second.img.left, first.left);
        EXPECT_EQ(own().begin()->second.img.top, first.top);
        EXPECT_EQ(enemy().begin()->second.img.left, theirs.left);
        EXPECT_EQ(enemy().begin()->second.img.top, theirs.top);
    }
    EXPECT_EQ(frames[0], QString::fromLatin1(pictures::kBichitoFrames[1].file));
    EXPECT_EQ(frames[7], QString::fromLatin1(pictures::kBichitoFrames[8].file));
    EXPECT_EQ(frames[8], QString::fromLatin1(pictures::kBichitoFrames[1].file));
    clock.advance(1);  // the enemy copy's 80th tick
    EXPECT_TRUE(enemy().empty());
    EXPECT_EQ(own().size(), 7u);
    clock.advance(1);  // the own copies' 81st
    EXPECT_TRUE(own().empty());
    EXPECT_EQ(ctx.counters().BichitosVivos, 0);
}

// Each removal of an own bichito is counted once, whether it expires, touches the enemy's image
// or the window is unloaded; ticks of a removed bichito do nothing.
TEST_F(BichitoSolo, RemovalIsCountedOnce) {
    frame.Atacar(1, 3000, 3000);
    frame.Atacar(1, 6000, 3000);
    f.Remote.move(6000, 3000);  // the second one sits on the enemy cursor's image
    clock.advance(1);
    EXPECT_EQ(own().size(), 1u);
    EXPECT_EQ(ctx.counters().BichitosVivos, 1);
    clock.advance(200);
    EXPECT_TRUE(own().empty());
    EXPECT_EQ(ctx.counters().BichitosVivos, 0);
}

// A message whose path is not a path is refused before the acknowledgement.
TEST_F(BichitoSolo, BadPathIsRefusedWithoutReply) {
    for (const QString& bad : {QString(), path(79, "1&1"), path(80, "99&1")}) {
        frame.RecibirAtaque({10, 10, 1, 2, bad, 0});
    }
    EXPECT_TRUE(ctx.sent.isEmpty());
    EXPECT_TRUE(enemy().empty());
    EXPECT_EQ(ctx.counters().IndiceBichitoRemoto, 0);
}

// A bichito on the victim's cursor while the restart countdown runs stays there without harm;
// once the countdown is over it hits if it is still alive.
TEST_F(BichitoSolo, StaysThroughTheCountdownAndHitsAfter) {
    f.Remote.move(3000, 3000);
    s.PosLocalX = 3000;
    s.PosLocalY = 3000;
    ctx.restart = false;
    frame.RecibirAtaque({200, 200, 1, 1, path(80, "0&0"), 0});
    ctx.restart = true;
    clock.advance(10);
    EXPECT_EQ(enemy().size(), 1u);
    EXPECT_TRUE(ctx.damages.empty());
    ctx.restart = false;
    clock.advance(1);
    EXPECT_TRUE(enemy().empty());
    EXPECT_EQ(ctx.damages, std::vector<int>{9});
}

// The victim with 10 of the enemy's bichitos alive destroys the oldest before the eleventh.
TEST_F(BichitoSolo, EnemyCapDestroysTheOldest) {
    f.Remote.move(1000, 1000);
    const QString c = writePath(drawPath(ctx.random(), 1, 1));
    for (int i = 0; i < 11; ++i) frame.RecibirAtaque({66, 66, 1, 1, c, 0});
    EXPECT_EQ(enemy().size(), 10u);
    EXPECT_EQ(enemy().begin()->first, 2);
    EXPECT_EQ(ctx.counters().IndiceBichitoRemoto, 11);
}

}  // namespace
}  // namespace zorvan::testing
