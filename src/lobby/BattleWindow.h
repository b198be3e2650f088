#pragma once
#include <QString>

#include "net/Messages.h"

namespace zorvan {

// What the lobby asks of the battle window (frmGame). The lobby opens and ends every match; the
// battle sends through the lobby's Send and reports a player's close of its window to the lobby,
// which then ends the match through closeWindow.
class BattleWindow {
public:
    virtual ~BattleWindow() = default;
    virtual bool isShown() const = 0;
    // Unloads the window: the match is over (the lobby has ended it).
    virtual void closeWindow() = 0;
    // Opens a match with Condiciones already filled and the lobby already hidden.
    virtual void AbrirBatalla(const QString& ownNick, const QString& enemyNick) = 0;
    // The opponent is the computer opponent (its matches leave the stored score alone).
    virtual void setBot(bool bot) = 0;
    // A peer message for the battle. False when the window is hidden: the lobby takes the
    // message (invitations and acceptances). While it is shown every message ends here.
    virtual bool dispatch(const net::Message& message) = 0;
};

// The battle window before there is a battle to show: a match only marks it shown, and it
// takes every message while shown. Tests drive it.
class BattleWindowStub final : public BattleWindow {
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
