#pragma once
#include "game/frmMain.h"
#include "lobby/LobbyFixture.h"

#include <QApplication>

namespace zorvan::testing {

// The widget application of the test process, made on first use: a window fixture's first member.
inline QApplication& app() {
    ensureApplication();
    return *qApp;
}

// A lobby with its window: the model of TestLobby drawn by frmMain, for the clicks and the look.
// useGame() gives it the game's dispatcher and battle window.
struct GameLobby : TestLobby {
    explicit GameLobby(const QString& folder = {}, Platform overrides = {}, Link link = {})
        : TestLobby(folder, overrides, link), main(std::make_unique<frmMain>(*lobby)) {}
    ~GameLobby() override { main.reset(); }

    void useGame() {
        useDispatcher();
        main->useGameBattle();
    }
    void open() override {
        initialize();
        main->show();
        step();
    }

    std::unique_ptr<frmMain> main;
};

}  // namespace zorvan::testing
