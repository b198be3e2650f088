/*
 * Builds the battle window's parts in the order they depend on each other: pictures, wave frames,
 * host, battle logic and view. It then wires them together and passes the lobby's seat calls on to
 * the battle and its view. The constructor hooks the view to the clock's after-quantum step and to
 * the powers' pictures. The destructor unhooks the clock and the host before it releases the view.
 */
#include "game/GameBattle.h"

#include <QDir>

#include "battle/Battle.h"
#include "battle/BattleDispatch.h"
#include "game/PictureCache.h"
#include "game/WaveFrames.h"
#include "game/frmGame.h"
#include "lobby/RunContext.h"
#include "powers/Powers.h"
#include "shared/Clock.h"
#include "shared/Pictures.h"

namespace zorvan {

namespace {
// Maps a portal hit target to its portal; any other target, Portal1 included, falls back to
// Portal1.
WhichPortal portalOf(HitTarget d) {
    switch (d) {
        case HitTarget::Portal2: return WhichPortal::Portal2;
        case HitTarget::PortalRemote1: return WhichPortal::PortalRemote1;
        case HitTarget::PortalRemote2: return WhichPortal::PortalRemote2;
        default: return WhichPortal::Portal1;
    }
}
}  // namespace

// An empty resFolder means the "#res" folder under the program folder. Each initialiser uses a
// member declared before it, so the member order must stay as declared.
GameBattle::GameBattle(RunContext& game, MatchOwner& owner, const QString& resFolder)
    : pictures_(std::make_unique<PictureCache>(
          resFolder.isEmpty() ? QDir(game.folder).filePath(QString::fromLatin1(pictures::kResFolder)) : resFolder)),
      waveFrames_(std::make_unique<WaveFrames>(pictures_->folder())),
      host_(std::make_unique<GameBattleHost>(game, owner, *pictures_)),
      battle_(std::make_unique<Battle>(game.clock, game.state, *host_)),
      view_(std::make_unique<frmGame>(*battle_, *pictures_)),
      clock_(game.clock) {
    // The host needs the widget to check for front, move the pointer and measure the frame.
    host_->setWindow(view_.get());
    host_->showWindow = [this] { view_->showMatch(); };
    host_->setWaveFrames(waveFrames_.get());
    view_->painter().setWaveFrames(waveFrames_.get());
    // The powers' pictures, painted and hit-tested by the view.
    view_->painter().setPowerPictures([this](const PictureVisitor& visit) { battle_->powers().visitPictures(visit); });
    // A move over a portal picture: the portals' own jump, then the report.
    view_->PortalMouseMove = [this](HitTarget d, float x, float y) {
        battle_->powers().portal().MouseMove(portalOf(d), x, y);
    };
    clock_.setAfterQuantum([this] { view_->afterQuantum(); });
}

// The view goes before the battle it paints.
GameBattle::~GameBattle() {
    // The clock's callback captures this, so it is cleared before anything is torn down.
    clock_.setAfterQuantum(nullptr);
    host_->setWindow(nullptr);
    host_->showWindow = nullptr;
    view_.reset();
}

void GameBattle::afterQuantum() { view_->afterQuantum(); }

bool GameBattle::isShown() const { return battle_->shown(); }


void GameBattle::closeWindow() { view_->Descargar(); }

void GameBattle::AbrirBatalla(const QString& ownNick, const QString& enemyNick) {
    battle_->AbrirBatalla(ownNick, enemyNick);
}

void GameBattle::setBot(bool bot) { battle_->Bot = bot; }

bool GameBattle::dispatch(const net::Message& message) {
    // A position message that the battle took is painted at once instead of waiting for the next
    // quantum.
    const bool taken = dispatchToBattle(*battle_, message);
    // The enemy's cursor is drawn as its position arrives; everything else keeps the quantum's pace.
    if (taken && std::holds_alternative<net::PositionMessage>(message)) view_->paintArrival();
    return taken;
}

}  // namespace zorvan
