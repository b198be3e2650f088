#pragma once
#include "battle/BattleHost.h"
#include "lobby/BattleSeat.h"

#include <memory>

namespace zorvan {

class Battle;
struct RunContext;

// The battle as a model with no window: the same battle the game shows, played through the
// lobby's link, for the places that need no screen (the fuzz target drives the lobby with it).
class HeadlessBattle final : public BattleSeat, private BattleHost {
public:
    // owner: the lobby that sends to the peer and keeps the score.
    HeadlessBattle(RunContext& game, MatchOwner& owner);
    ~HeadlessBattle() override;

    Battle& battle() { return *battle_; }

    bool isShown() const override;
    void closeWindow() override;
    void AbrirBatalla(const QString& ownNick, const QString& enemyNick) override;
    void setBot(bool bot) override;
    bool dispatch(const net::Message& message) override;

private:
    void sendToPeer(const QString& message) override;
    void changeScore(int delta) override;

    MatchOwner& owner_;
    std::unique_ptr<Battle> battle_;
};

}  // namespace zorvan
