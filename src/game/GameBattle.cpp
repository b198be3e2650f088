#include "game/GameBattle.h"

#include <QDir>

#include "battle/Battle.h"
#include "battle/DespachoDeBatalla.h"
#include "lobby/Game.h"
#include "game/PictureCache.h"
#include "game/WaveFrames.h"
#include "game/frmGame.h"
#include "powers/Poderes.h"
#include "shared/Pictures.h"

namespace zorvan {

namespace {
MouseRoute rutaDe(RutaDelMouse r) {
    switch (r) {
        case RutaDelMouse::SoloMovimiento: return MouseRoute::SoloMovimiento;
        case RutaDelMouse::Perdido: return MouseRoute::Perdido;
        default: return MouseRoute::Campo;
    }
}

CualPortal portalDe(Destino d) {
    switch (d) {
        case Destino::Portal2: return CualPortal::Portal2;
        case Destino::PortalRemote1: return CualPortal::PortalRemote1;
        case Destino::PortalRemote2: return CualPortal::PortalRemote2;
        default: return CualPortal::Portal1;
    }
}
}  // namespace

GameBattle::GameBattle(Game& game, EnlaceDeBatalla enlace, const QString& resFolder)
    : pictures_(std::make_unique<PictureCache>(
          resFolder.isEmpty() ? QDir(game.folder).filePath(QString::fromLatin1(pictures::kResFolder)) : resFolder)),
      waveFrames_(std::make_unique<WaveFrames>(pictures_->folder())),
      host_(std::make_unique<GameBattleHost>(game, std::move(enlace), *pictures_)),
      battle_(std::make_unique<Battle>(game.clock, game.state, *host_)),
      view_(std::make_unique<frmGame>(*battle_, *pictures_)) {
    host_->setWindow(view_.get());
    host_->mostrarVentana = [this] { view_->mostrar(); };
    host_->setWaveFrames(waveFrames_.get());
    view_->painter().setWaveFrames(waveFrames_.get());
    // The powers' pictures, painted and hit-tested by the view.
    view_->painter().setPowerPictures([this](const PictureVisitor& visitar) {
        battle_->poderes().VisitarImagenes([&visitar](const Picture& p, RutaDelMouse r) { visitar(p, rutaDe(r)); });
    });
    // A move over a portal picture: the portals' own jump, then the report.
    view_->PortalMouseMove = [this](Destino d, float x, float y) {
        battle_->poderes().portal().MouseMove(portalDe(d), x, y);
    };
}

// The view goes before the battle it paints.
GameBattle::~GameBattle() {
    host_->setWindow(nullptr);
    host_->mostrarVentana = nullptr;
    view_.reset();
}

void GameBattle::afterQuantum() { view_->afterQuantum(); }

bool GameBattle::isShown() const { return battle_->shown(); }

bool GameBattle::restartCountdownRunning() const { return battle_->restartRunning(); }

void GameBattle::closeWindow() { view_->Descargar(); }

void GameBattle::AbrirBatalla(const QString& ownNick, const QString& enemyNick) {
    battle_->AbrirBatalla(ownNick, enemyNick);
}

void GameBattle::setBot(bool bot) { battle_->Bot = bot; }

bool GameBattle::Despachar(const net::Message& message) { return DespacharMensajeDeBatalla(*battle_, message); }

}  // namespace zorvan
