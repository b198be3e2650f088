#pragma once
#include "shared/Clock.h"

#include <QString>

#include <memory>

namespace zorvan {

class Lobby;
class PortMapping;
struct RunContext;

// The address check: the router is asked to forward the game's port, Dirvela writes the address
// report, tmrIPCheck reads it (net::LeerIP), and the lobby shows the public address, the address it
// listens on, and the red cross when the game's port cannot be reached (or not even listened on),
// or could not be checked.
class AddressCheck {
public:
    explicit AddressCheck(Lobby& lobby);
    ~AddressCheck();

    // The box under the nick: the public address ("Cargando IP..." until known).
    const QString& publicAddress() const { return publicAddress_; }
    void setPublicAddress(const QString& address);
    // The address the game listens on: the bound one, or the network card's.
    const QString& networkAddress() const { return networkAddress_; }
    // "(Red: <address>)".
    QString networkAddressLine() const;
    // The red cross, with its explanation: the port cannot be listened on, the last check found it
    // closed, or it could not be checked. A later check that finds it open hides it.
    bool crossShown() const;
    QString crossText() const;
    // What the player is listed with: "-" when his port is known to be closed, else "+" (a port
    // that could not be checked may well be open).
    QString connectivity() const;

    // ---- Called by the lobby --------------------------------------------------------------------
    // The load step: the network card's address, looked up once (not at every change of the window).
    void lookUpNetworkAddress();
    // The load step, once the game listens: the router is asked to forward the port (unless the
    // setting says no, or the game listens on no network), and Dirvela checks it when the router
    // has answered or given up.
    void start();
    // The game's port cannot be listened on: nobody reaches it.
    void markPortClosed() { reach_ = Reach::Closed; }
    // A match discards the check under way (it would find the port taken by the match); its end
    // runs the check afresh.
    void pause();
    void resume();
    // The router's forward; null when none was asked for.
    const PortMapping* mapping() const { return mapping_.get(); }

    // Once a second until a report was read; its tag counts the ticks towards Dirvela's restart.
    Timer tmrIPCheck;
    int tmrIPCheckTag = 0;
    // Renews the router's forward at half the lease it granted.
    Timer tmrRenew;

private:
    enum class Reach { Open, Closed, Unchecked };

    void tmrIPCheck_Timer();
    void readAddressReport();
    void runDirvela();
    void routerAnswered();

    Lobby& lobby_;
    RunContext& game_;
    QString publicAddress_;
    QString networkAddress_;
    Reach reach_ = Reach::Open;  // hidden until a check says otherwise
    std::unique_ptr<PortMapping> mapping_;
    bool waitingForRouter_ = false;
};

}  // namespace zorvan
