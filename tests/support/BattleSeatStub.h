#pragma once
#include "lobby/BattleSeat.h"

#include <QString>

namespace zorvan {

// A battle window with no battle: a match only marks it shown, and it takes every message while
// shown. The lobby tests seat it (TestLobby) and drive it.
class BattleSeatStub final : public BattleSeat {
public:
    bool isShown() const override { return shown; }
    void closeWindow() override {
        shown = false;
        ++closes;
    }
    void AbrirBatalla(const QString& ownNick, const QString& enemyNick) override {
        own = ownNick;
        enemy = enemyNick;
        shown = true;
        ++opens;
    }
    void setBot(bool b) override { bot = b; }
    bool dispatch(const net::Message&) override { return shown; }

    bool shown = false;
    bool bot = false;
    int closes = 0;
    int opens = 0;
    QString own;
    QString enemy;
};

}  // namespace zorvan
