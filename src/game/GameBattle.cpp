#include "game/GameBattle.h"

#include <QDir>

#include "battle/Battle.h"
#include "battle/DespachoDeBatalla.h"
#include "game/Juego.h"
#include "game/PictureCache.h"
#include "game/frmGame.h"
#include "shared/Pictures.h"

namespace zorvan {

GameBattle::GameBattle(Juego& juego, EnlaceDeBatalla enlace, const QString& resFolder)
    : pictures_(std::make_unique<PictureCache>(
          resFolder.isEmpty() ? QDir(juego.carpeta).filePath(QString::fromLatin1(pictures::kResFolder)) : resFolder)),
      host_(std::make_unique<GameBattleHost>(juego, std::move(enlace), *pictures_)),
      battle_(std::make_unique<Battle>(juego.clock, juego.estado, *host_)),
      view_(std::make_unique<frmGame>(*battle_, *pictures_)) {
    host_->setWindow(view_.get());
    host_->mostrarVentana = [this] { view_->mostrar(); };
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
