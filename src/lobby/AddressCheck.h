#pragma once
#include "shared/Clock.h"

#include <QString>

namespace zorvan {

class Lobby;
struct RunContext;

// The address check: Dirvela writes the address report, tmrIPCheck reads it (net::LeerIP), and the
// lobby shows the public address, the address it listens on, and the red cross when the game's
// port cannot be reached (or not even listened on).
class AddressCheck {
public:
    explicit AddressCheck(Lobby& lobby);

    // The box under the nick: the public address ("Cargando IP..." until known).
    const QString& publicAddress() const { return publicAddress_; }
    void setPublicAddress(const QString& address);
    // The address the game listens on: the bound one, or the network card's.
    const QString& networkAddress() const { return networkAddress_; }
    // "(Red: <address>)".
    QString networkAddressLine() const;
    // The red cross, with its explanation. Once shown it stays for the rest of the run.
    bool crossShown() const { return crossShown_; }
    QString crossText() const;

    // ---- Called by the lobby --------------------------------------------------------------------
    // The load step: the network card's address, looked up once (not at every change of the window).
    void lookUpNetworkAddress();
    // The game's port cannot be listened on: nobody reaches it.
    void markPortClosed() { crossShown_ = true; }
    // A match stops the check; its end starts it again.
    void pause() { tmrIPCheck.setEnabled(false); }
    void resume() { tmrIPCheck.setEnabled(true); }

    // Once a second until a report was read; its tag counts the ticks towards Dirvela's restart.
    Timer tmrIPCheck;
    int tmrIPCheckTag = 0;

private:
    void tmrIPCheck_Timer();
    void readAddressReport();

    Lobby& lobby_;
    RunContext& game_;
    QString publicAddress_;
    QString networkAddress_;
    bool crossShown_ = false;
};

}  // namespace zorvan
