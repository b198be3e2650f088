#pragma once
#include <gtest/gtest.h>

#include <array>

#include "battle/Battle.h"
#include "battle/harness/QtPrinting.h"
#include "battle/harness/RecorderHost.h"
#include "net/Messages.h"

namespace zorvan::testing {

// One battle in isolation: its clock stepped by hand, a recorder for what it sends.
class OneBattle : public ::testing::Test {
protected:
    Clock clock;
    SharedState state;
    RecorderHost host;
    Battle battle{clock, state, host};
    Field& f = battle.field();

    OneBattle() { battle.random().seed(7); }

    void open(const std::array<QString, 3>& condiciones = {"100", "30", "1"}) {
        state.Condiciones = condiciones;
        battle.AbrirBatalla(QStringLiteral("Ana"), QStringLiteral("Beto"));
    }
    // The enemy's launch of a power reaches this battle at a point in pixels.
    void receiveAttack(int group, int button, double x = 100, double y = 200) {
        battle.RecibirAtaque(net::AttackMessage{x, y, group, button, {}, 0});
    }
    // The attacks this battle sent, in order.
    std::vector<net::AttackMessage> attacksSent() const {
        std::vector<net::AttackMessage> out;
        for (const QString& m : host.sentWithCode(QChar(char16_t(net::Code::Attack)))) {
            const net::Message read = net::parsePiece(m);
            if (const auto* a = std::get_if<net::AttackMessage>(&read)) out.push_back(*a);
        }
        return out;
    }
    // Quanta of a timer interval.
    static int q(int ms) { return Clock::quantaForInterval(ms); }
    void seconds(int s) { clock.advance(s * Clock::kQuantaPerSecond); }
};

}  // namespace zorvan::testing
