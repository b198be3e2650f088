/*
 * Runs the same Battle the game shows, but with no window, using the game's clock and state and
 * this object as its BattleHost. Window calls go straight to the Battle. The battle's requests to
 * send to the peer or change the score go to the callbacks given here, and are dropped when a
 * callback is empty.
 */
#include "lobby/HeadlessBattle.h"

#include "battle/Battle.h"
#include "battle/BattleDispatch.h"
#include "lobby/Game.h"

namespace zorvan {

// battle_ is declared after both callbacks and so is built last, after send_ and scoreChanged_ are
// already set.
HeadlessBattle::HeadlessBattle(Game& game, std::function<void(const QString&)> send,
                               std::function<void(int)> scoreChanged)
    : send_(std::move(send)), scoreChanged_(std::move(scoreChanged)),
      battle_(std::make_unique<Battle>(game.clock, game.state, static_cast<BattleHost&>(*this))) {}

HeadlessBattle::~HeadlessBattle() = default;

bool HeadlessBattle::isShown() const { return battle_->shown(); }
void HeadlessBattle::closeWindow() {
    if (battle_->shown()) battle_->close();
}
void HeadlessBattle::AbrirBatalla(const QString& ownNick, const QString& enemyNick) {
    battle_->AbrirBatalla(ownNick, enemyNick);
}
void HeadlessBattle::setBot(bool bot) { battle_->Bot = bot; }
bool HeadlessBattle::dispatch(const net::Message& message) { return dispatchToBattle(*battle_, message); }

void HeadlessBattle::sendToPeer(const QString& message) {
    if (send_) send_(message);
}
void HeadlessBattle::changeScore(int delta) {
    if (scoreChanged_) scoreChanged_(delta);
}

}  // namespace zorvan
