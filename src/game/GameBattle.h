#pragma once
#include <QString>

#include <memory>

#include "lobby/BattleSeat.h"
#include "game/GameBattleHost.h"

namespace zorvan {

class Battle;
class Clock;
class PictureCache;
class WaveFrames;
class frmGame;
struct RunContext;

// The game's battle window as the lobby makes it in its load step: the pictures of "#res", the
// host, the battle logic and its view. It starts hidden; AbrirBatalla shows it. While it exists
// its view follows the clock: it is painted after every quantum.
class GameBattle final : public BattleSeat {
public:
    // resFolder: the "#res" folder; empty means the one in the program folder.
    GameBattle(RunContext& game, MatchOwner& owner, const QString& resFolder = {});
    ~GameBattle() override;
    GameBattle(const GameBattle&) = delete;
    GameBattle& operator=(const GameBattle&) = delete;

    Battle& battle() { return *battle_; }
    frmGame& view() { return *view_; }
    GameBattleHost& host() { return *host_; }
    PictureCache& pictures() { return *pictures_; }
    WaveFrames& waveFrames() { return *waveFrames_; }

    // The clock's after-quantum step: the view follows the model and paints it.
    void afterQuantum();

    bool isShown() const override;
    void closeWindow() override;
    void AbrirBatalla(const QString& ownNick, const QString& enemyNick) override;
    void setBot(bool bot) override;
    bool dispatch(const net::Message& message) override;

private:
    std::unique_ptr<PictureCache> pictures_;
    std::unique_ptr<WaveFrames> waveFrames_;
    std::unique_ptr<GameBattleHost> host_;
    std::unique_ptr<Battle> battle_;
    std::unique_ptr<frmGame> view_;
    Clock& clock_;
};

}  // namespace zorvan
