#include <gtest/gtest.h>

#include "battle/BattleDispatch.h"
#include "battle/Keyboard.h"
#include "battle/harness/LinkedBattles.h"
#include "powers/Powers.h"

namespace zorvan::testing {
namespace {

const QChar kAttack(u'\u00B5');
const QChar kAck(u'\u00A4');

// A special or extra power that only counts: its starts on the attacker's side (with the
// record's point and group) and its copies on the victim's.
struct CountedPower : Power {
    std::vector<AtaqueEnCola> starts;
    int received = 0;
    bool usa = true;
    void receive(const net::AttackMessage&) override { ++received; }
    bool start(const AtaqueEnCola& r) override {
        starts.push_back(r);
        return usa;
    }
};

struct Queued : ::testing::Test {
    LinkedBattles h;
    // Fiiium and Dale Dale on both sides, extra power Portal.
    CountedPower fiiiumA, fiiiumB, daleA, daleB, portalA, portalB;
    Queued() {
        h.openMatch({"100", "60", "1"});
        h.a().powers().frame().add(PowerKind::Special, 0, fiiiumA);
        h.b().powers().frame().add(PowerKind::Special, 0, fiiiumB);
        h.a().powers().frame().add(PowerKind::Special, 1, daleA);
        h.b().powers().frame().add(PowerKind::Special, 1, daleB);
        h.a().powers().frame().add(PowerKind::Extra, 1, portalA);
        h.b().powers().frame().add(PowerKind::Extra, 1, portalB);
        h.moveB(9000, 6000);
        h.moveA(3000, 3000);
    }
};

// A special launched twice before the first acceptance arrives: the victim accepts both, the
// attacker starts it once (the second acceptance finds it used).
TEST_F(Queued, SpecialLaunchedTwiceStartsOnce) {
    h.withA([](Battle& b) { b.ElegirPoderes("0", "0"); });
    h.holdLink(true);
    h.clickA(4, 3000, 3000);
    h.clickA(4, 3015, 3030);
    h.holdLink(false);
    EXPECT_EQ(h.hostA().sentWithCode(kAttack), (QStringList{"µ#200|200|0|4|2", "µ#201|202|0|4|3"}));
    EXPECT_EQ(h.hostB().sentWithCode(kAck), (QStringList{"¤#2", "¤#3"}));
    EXPECT_EQ(fiiiumB.received, 2);
    ASSERT_EQ(fiiiumA.starts.size(), 1u);
    EXPECT_EQ(fiiiumA.starts[0], (AtaqueEnCola{3000, 3000, 0, 4}));
    EXPECT_EQ(h.fieldA().lblMedio.colour, colour::kGrey);
    // Used: a third click sends nothing until the next draw.
    h.clickA(4, 3000, 3000);
    EXPECT_EQ(h.hostA().sentWithCode(kAttack).size(), 2);
}

// An acceptance that arrives after a new draw starts the record's power, not the slot's new one,
// and greys the new special.
TEST_F(Queued, AcceptanceAfterANewDrawStartsTheRecordsPower) {
    h.withA([](Battle& b) { b.ElegirPoderes("0", "0"); });
    h.holdLink(true);
    h.clickA(4, 3000, 3000);
    h.a().ElegirPoderes("0", "1");  // Dale Dale now in slot 2, white
    h.holdLink(false);
    EXPECT_EQ(fiiiumA.starts.size(), 1u);
    EXPECT_TRUE(daleA.starts.empty());
    EXPECT_EQ(*h.fieldA().lblMedio.Tag, 1);
    EXPECT_EQ(h.fieldA().lblMedio.colour, colour::kGrey);
}

// Acknowledgements of number 0 and of numbers above the queue start nothing.
TEST_F(Queued, AcknowledgementsOfZeroOrAboveTheQueueAreIgnored) {
    h.withA([](Battle& b) { b.ElegirPoderes("0", "0"); });
    h.holdLink(true);
    h.clickA(4, 3000, 3000);  // number 2, still unanswered
    for (const char* pieza : {"¤#0", "¤#3", "¤#-1", "¤#1"}) dispatchToBattle(h.a(), QString::fromUtf8(pieza));
    EXPECT_TRUE(fiiiumA.starts.empty());
    EXPECT_EQ(h.fieldA().lblMedio.colour, colour::kWhite);
    dispatchToBattle(h.a(), QStringLiteral("¤#2"));
    EXPECT_EQ(fiiiumA.starts.size(), 1u);
}

// F1 queues the extra at the last position sent. A start that does not use it up (the first
// portal of a pair) leaves F1 ready; the one that does takes the icon away.
TEST_F(Queued, ExtraPowerByF1) {
    h.withA([](Battle& b) { b.imgPoderExtraMouseDown(); });  // invisibility -> portal
    portalA.usa = false;
    h.keyA(vk::kF1);
    EXPECT_EQ(h.hostA().sentWithCode(kAttack), QStringList{"µ#200|200|1|5|2"});
    EXPECT_EQ(portalB.received, 1);
    EXPECT_EQ(h.fieldA().imgPoderExtra.Tag, ExtraPowerChoice::Portal);
    portalA.usa = true;
    h.moveA(4500, 4500);
    h.keyA(vk::kF1);
    EXPECT_EQ(portalA.starts.size(), 2u);
    EXPECT_EQ(portalA.starts[1], (AtaqueEnCola{4500, 4500, 1, 5}));
    EXPECT_EQ(h.fieldA().imgPoderExtra.Tag, ExtraPowerChoice::None);
    EXPECT_EQ(h.fieldA().imgPoderExtra.picture, h.fieldA().imgNone.picture);
}

}  // namespace
}  // namespace zorvan::testing
