#pragma once
#include <gtest/gtest.h>

#include <array>

#include "battle/Battle.h"
#include "battle/harness/QtPrinting.h"
#include "battle/harness/RecorderHost.h"

namespace zorvan::testing {

// One battle in isolation: its clock stepped by hand, a recorder for what it sends.
class OneBattle : public ::testing::Test {
protected:
    Clock clock;
    ModuleState state;
    RecorderHost host;
    Battle battle{clock, state, host};
    Field& f = battle.field();

    OneBattle() { battle.random().seed(7); }

    void open(const std::array<QString, 3>& condiciones = {"100", "30", "1"}) {
        state.Condiciones = condiciones;
        battle.AbrirBatalla(QStringLiteral("Ana"), QStringLiteral("Beto"));
    }
    // Quanta of a timer interval.
    static int q(int ms) { return Clock::quantaForInterval(ms); }
    void seconds(int s) { clock.advance(s * Clock::kQuantaPerSecond); }
};

}  // namespace zorvan::testing
