#include "battle/BattleDispatch.h"

#include <type_traits>

#include "battle/Battle.h"

namespace zorvan {

bool dispatchToBattle(Battle& battle, const net::Message& message) {
    if (!battle.shown()) return false;
    static const QString reply = QString(net::kSpaceReply);

    if (std::holds_alternative<net::SpaceReply>(message)) {
        battle.receiveAnswer();
        return true;
    }
    if (const auto* chat = std::get_if<net::ChatMessage>(&message)) {
        battle.receiveChat(chat->line);
        battle.send(reply);
        return true;
    }
    // Every position and every health report in range is answered with the SpaceReply, even
    // when it is not applied (the restart countdown, this player steering the enemy's cursor):
    // the peer pairs each answer with what it sent, in order, to measure the link.
    std::visit(
        [&](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, net::PositionMessage>) {
                // A match has just ended: the enemy's cursor stays parked.
                if (!battle.restartRunning()) battle.receivePosition(m.x, m.y);
                battle.send(reply);
            } else if constexpr (std::is_same_v<T, net::HealthMessage>) {
                if (battle.receiveHealth(m.health)) battle.send(reply);
            } else if (battle.restartRunning()) {
                // A match has just ended: no power starts.
            } else if constexpr (std::is_same_v<T, net::AttackMessage>) {
                battle.RecibirAtaque(m);
            } else if constexpr (std::is_same_v<T, net::AttackAckMessage>) {
                if (net::ackWithin(m, battle.state().lastQueuedNumber())) battle.Atacar2(m.numId);
            }
            // Invitations and acceptances are ignored while a battle is shown.
        },
        message);
    return true;
}

bool dispatchToBattle(Battle& battle, const QString& piece) {
    return dispatchToBattle(battle, net::parsePiece(piece));
}

}  // namespace zorvan
