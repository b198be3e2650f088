/*
 * Wraps a Battle built on the run's clock and state as a seat the lobby drives without a window.
 * The seat calls go to the battle, and the battle's host callbacks for sending and scoring go back
 * to the owner passed in.
 */
#include "support/HeadlessBattle.h"

#include "battle/Battle.h"
#include "battle/BattleDispatch.h"
#include "lobby/RunContext.h"

namespace zorvan {

HeadlessBattle::HeadlessBattle(RunContext& game, MatchOwner& owner)
    : owner_(owner),
      battle_(std::make_unique<Battle>(game.clock, game.state, static_cast<BattleHost&>(*this))) {}

HeadlessBattle::~HeadlessBattle() = default;

bool HeadlessBattle::isShown() const { return battle_->shown(); }
void HeadlessBattle::closeWindow() {
    // close is called only while the battle is shown, so closing a seat that shows nothing does
    // nothing.
    if (battle_->shown()) battle_->close();
}
void HeadlessBattle::AbrirBatalla(const QString& ownNick, const QString& enemyNick) {
    battle_->AbrirBatalla(ownNick, enemyNick);
}
// Bot is set on the battle directly and is not checked against whether it is shown.
void HeadlessBattle::setBot(bool bot) { battle_->Bot = bot; }
bool HeadlessBattle::dispatch(const net::Message& message) { return dispatchToBattle(*battle_, message); }

void HeadlessBattle::sendToPeer(const QString& message) { owner_.sendToPeer(message); }
void HeadlessBattle::changeScore(int delta) { owner_.recordResult(delta); }

}  // namespace zorvan
