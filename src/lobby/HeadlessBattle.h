#pragma once
#include "battle/BattleHost.h"
#include "lobby/BattleWindow.h"

#include <functional>
#include <memory>

namespace zorvan {

class Battle;
struct Game;

// The battle as a model with no window: the same battle the game shows, played through the
// lobby's link, for the places that need no screen (the fuzz target drives the lobby with it).
class HeadlessBattle final : public BattleWindow, private BattleHost {
public:
    // send: the lobby's Send to the peer; scoreChanged: a match against a person ended.
    HeadlessBattle(Game& game, std::function<void(const QString&)> send,
                   std::function<void(int)> scoreChanged = {});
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

    std::function<void(const QString&)> send_;
    std::function<void(int)> scoreChanged_;
    std::unique_ptr<Battle> battle_;
};

}  // namespace zorvan
