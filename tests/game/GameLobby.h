#pragma once
#include "game/frmMain.h"
#include "lobby/LobbyFixture.h"

namespace zorvan::testing {

// A lobby with its window: the model of TestLobby drawn by frmMain, for the clicks and the look.
// usarJuego() gives it the game's dispatcher and battle window.
struct GameLobby : TestLobby {
    explicit GameLobby(const QString& folder = {}, Platform overrides = {}, Enlace enlace = {})
        : TestLobby(folder, overrides, enlace), main(std::make_unique<frmMain>(*lobby)) {}
    ~GameLobby() override { main.reset(); }

    void usarJuego() {
        useDispatcher();
        main->useGameBattle();
    }
    void abrir() override {
        inicializar();
        main->show();
        step();
    }

    std::unique_ptr<frmMain> main;
};

}  // namespace zorvan::testing
