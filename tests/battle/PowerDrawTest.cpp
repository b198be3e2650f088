#include "battle/BattleFixture.h"
#include "shared/Pictures.h"

namespace zorvan::testing {
namespace {

using PowerDraw = OneBattle;

// A full draw (no power in the slot yet) gives 0, 1, 2 with the chances 1/4, 1/2, 1/4.
TEST_F(PowerDraw, AFullDrawFavoursTheMiddlePower) {
    open();
    constexpr int kDraws = 40000;
    std::array<int, 3> slot1{}, slot2{};
    for (int i = 0; i < kDraws; ++i) {
        f.lblIzqDer.Tag.reset();
        f.lblMedio.Tag.reset();
        battle.ElegirPoderes();
        ++slot1[*f.lblIzqDer.Tag];
        ++slot2[*f.lblMedio.Tag];
    }
    const std::array<double, 3> expected{0.25, 0.5, 0.25};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(slot1[i] / double(kDraws), expected[i], 0.01) << i;
        EXPECT_NEAR(slot2[i] / double(kDraws), expected[i], 0.01) << i;
    }
}

// A slot never keeps its power: a draw that gives the current one is drawn again between the
// other two, half and half. From 0 that makes 1 come up 1/2 + 1/8 of the time and 2 the rest.
TEST_F(PowerDraw, ASlotNeverKeepsItsPower) {
    open();
    constexpr int kDraws = 30000;
    std::array<std::array<int, 3>, 3> after{};  // [before][after], slot 1
    for (int i = 0; i < kDraws; ++i) {
        const int before1 = *f.lblIzqDer.Tag;
        const int before2 = *f.lblMedio.Tag;
        battle.ElegirPoderes();
        ASSERT_NE(*f.lblIzqDer.Tag, before1);
        ASSERT_NE(*f.lblMedio.Tag, before2);
        ++after[before1][*f.lblIzqDer.Tag];
    }
    const double expected[3][3] = {{0, 5.0 / 8, 3.0 / 8}, {0.5, 0, 0.5}, {3.0 / 8, 5.0 / 8, 0}};
    for (int before = 0; before < 3; ++before) {
        const double total = after[before][0] + after[before][1] + after[before][2];
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(after[before][a] / total, expected[before][a], 0.02) << before << "->" << a;
    }
}

TEST_F(PowerDraw, NamesIconsAndTheSlotTwoColour) {
    open();
    f.lblMedio.colour = colour::kGrey;  // the special was used
    battle.ElegirPoderes(QStringLiteral("2"), QStringLiteral("0"));
    EXPECT_EQ(f.lblIzqDer.caption, "Golpe loco");
    EXPECT_EQ(f.lblIzqDer.Tag, 2);
    EXPECT_EQ(f.imgIzqDer.picture, pictures::kSlotGolpeLoco.file);
    EXPECT_EQ(f.lblMedio.caption, "Fiiium");
    EXPECT_EQ(f.lblMedio.Tag, 0);
    EXPECT_EQ(f.imgMedio.picture, pictures::kSlotFiiium.file);
    EXPECT_EQ(f.lblMedio.colour, colour::kWhite);
    // Only an index of the catalogue can be forced.
    battle.ElegirPoderes(QStringLiteral("7"), QStringLiteral("x"));
    EXPECT_NE(f.lblIzqDer.Tag, 2);
    EXPECT_NE(f.lblMedio.Tag, 0);
}

// "[30]" after a draw, "[29]" down to "[1]", and the 30th second draws again showing "[30]".
TEST_F(PowerDraw, TheCountdownRunsToTheNextDraw) {
    open({"100", "30", "1"});
    EXPECT_EQ(f.lblTime.caption, "[30]");
    for (int s = 1; s <= 29; ++s) {
        const int slot = *f.lblIzqDer.Tag;
        seconds(1);
        EXPECT_EQ(f.lblTime.caption, QString("[%1]").arg(30 - s));
        EXPECT_EQ(*f.lblIzqDer.Tag, slot);
    }
    const int slot = *f.lblIzqDer.Tag;
    seconds(1);
    EXPECT_EQ(f.lblTime.caption, "[30]");
    EXPECT_EQ(f.lblTime.Tag, 29);
    EXPECT_NE(*f.lblIzqDer.Tag, slot);
}

TEST_F(PowerDraw, SixtySecondsDrawEverySixtyTimesSixtyFourQuanta) {
    open({"100", "60", "1"});
    EXPECT_EQ(f.lblTime.caption, "[60]");
    for (int draw = 0; draw < 2; ++draw) {
        const int slot = *f.lblMedio.Tag;
        clock.advance(64 * 60 - 1);
        EXPECT_EQ(*f.lblMedio.Tag, slot);
        EXPECT_EQ(f.lblTime.caption, "[1]");
        clock.advance(1);
        EXPECT_NE(*f.lblMedio.Tag, slot);
        EXPECT_EQ(f.lblTime.caption, "[60]");
    }
}

// The countdown shows the value of its Tag when the match ended and stays there.
TEST_F(PowerDraw, TheCountdownFreezesWhileAMatchRestarts) {
    open({"100", "20", "1"});
    seconds(4);
    EXPECT_EQ(f.lblTime.caption, "[16]");
    battle.Perder();
    const int slot = *f.lblIzqDer.Tag;
    for (int s = 0; s < 4; ++s) {
        seconds(1);
        EXPECT_EQ(f.lblTime.caption, "[15]");
        EXPECT_EQ(*f.lblIzqDer.Tag, slot);
    }
    seconds(1);  // the new match draws afresh
    EXPECT_EQ(f.lblTime.caption, "[20]");
    EXPECT_NE(*f.lblIzqDer.Tag, slot);
    seconds(1);
    EXPECT_EQ(f.lblTime.caption, "[19]");
}

TEST_F(PowerDraw, ThePickerCyclesTheExtraPowers) {
    struct Case {
        ExtraPowerChoice before, after;
        const char* picture;
    };
    const Case cases[] = {
        {ExtraPowerChoice::Invisibilidad, ExtraPowerChoice::Portal, pictures::kExtraPortal.file},
        {ExtraPowerChoice::Portal, ExtraPowerChoice::Telequinesis, pictures::kExtraTelequinesis.file},
        {ExtraPowerChoice::Telequinesis, ExtraPowerChoice::Invisibilidad, pictures::kExtraInvisibilidad.file},
        {ExtraPowerChoice::None, ExtraPowerChoice::None, pictures::kExtraNone.file},
    };
    open();
    for (const Case& c : cases) {
        f.imgPoderExtra.Tag = c.before;
        f.imgPoderExtra.picture = c.before == ExtraPowerChoice::None ? f.imgNone.picture : QString();
        battle.imgPoderExtraMouseDown();
        EXPECT_EQ(f.imgPoderExtra.Tag, c.after);
        EXPECT_EQ(f.imgPoderExtra.picture, c.picture);
    }
    // Three presses come back to the first choice, and it stays across draws.
    f.imgPoderExtra.Tag = ExtraPowerChoice::Portal;
    for (int i = 0; i < 3; ++i) battle.imgPoderExtraMouseDown();
    seconds(31);
    EXPECT_EQ(f.imgPoderExtra.Tag, ExtraPowerChoice::Portal);
}

}  // namespace
}  // namespace zorvan::testing
