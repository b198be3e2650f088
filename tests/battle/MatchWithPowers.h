#pragma once
#include <gtest/gtest.h>

#include "battle/Battle.h"
#include "battle/Keyboard.h"
#include "battle/harness/LinkedBattles.h"
#include "powers/Powers.h"

namespace zorvan::testing {

// A linked match of 100 health with extra powers on, each side's slots set by hand, and the
// messages each side sent counted by code.
struct MatchWithPowers : ::testing::Test {
    LinkedBattles h;

    void SetUp() override { h.openMatch({"100", "30", "1"}); }

    // Slot 1 and slot 2 of a side (the catalogue indices); the special is available again.
    static void Slots(Battle& b, int ataque1, int ataque2) {
        b.ElegirPoderes(QString::number(ataque1), QString::number(ataque2));
    }
    void SlotsA(int ataque1, int ataque2) { Slots(h.a(), ataque1, ataque2); }
    void SlotsB(int ataque1, int ataque2) { Slots(h.b(), ataque1, ataque2); }

    static int Sent(RecorderHost& host, net::Code code) {
        return static_cast<int>(host.sentWithCode(QChar(char16_t(code))).size());
    }
    int attacksFromA() { return Sent(h.hostA(), net::Code::Attack); }
    int attacksFromB() { return Sent(h.hostB(), net::Code::Attack); }

    Powers& powersA() { return h.a().powers(); }
    Powers& powersB() { return h.b().powers(); }
    int healthA() { return h.a().lblPlayer().caption(); }
    int healthB() { return h.b().lblPlayer().caption(); }
    void F1A() { h.keyA(vk::kF1); }
    void F1B() { h.keyB(vk::kF1); }
    // The extra power in a side's icon, picked as the player picks it (clicks on the icon).
    static void Extra(Battle& b, ExtraPowerChoice extra) {
        for (int i = 0; i < 3 && b.field().imgPoderExtra.Tag != extra; ++i) b.imgPoderExtraMouseDown();
    }
};

}  // namespace zorvan::testing
