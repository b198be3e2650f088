#pragma once
#include "lobby/PlayerList.h"

#include <QString>

namespace zorvan {

class Lobby;
struct RunContext;
class PeerLink;

// The lobby's session on the master server (over the link's wsM): logging in, the player list it
// announces, inviting a listed player or asking him for an invitation, and his requests to be
// invited.
//
//   lobby -> server  "-LogIn-#" nick • version • public address • network address • score • +/-
//                    "-Pedir-#" nick
//   server -> lobby  "-Identificate-#", "-Version-#", "-YaHayUno-#", "-OK-#",
//                    "-Entro-#" (six log-in fields), "-Salio-#" nick, "-TePiden-#" nick
// The relay's messages are handed to RelayPairing.
class MasterSession {
public:
    // The session as the connect button shows it. Refused: the server turned the log-in down
    // and is closing the connection (the button reads "Conectar", disabled).
    enum class State { Offline, Connecting, LoggedIn, Refused };

    explicit MasterSession(Lobby& lobby);

    // "Conectar" logs in (or, while logged in, "Desconectar" leaves).
    void cmdConectar_Click();
    bool connectButtonEnabled() const;
    QString connectButtonCaption() const;
    State state() const { return state_; }
    // Sets the session's state directly (tests of what the button and the watchdog do).
    void setState(State state);
    // The master server's dispatcher, called by the link with every server message; it acts
    // only while the battle is hidden.
    void ProcesarServidor(const QString& piece);
    // The log-in this lobby sends: nick, version, both addresses, score and connectivity.
    QString logInMessage() const;

    // ---- The player list ------------------------------------------------------------------------
    PlayerList players;
    // Every change of the list counts up, so the view knows when to draw it again.
    int playersVersion() const { return playersVersion_; }
    // A click on an entry of the list (-1: none); the menu entries follow it, and change only on
    // a click. The selection stays on its entry while the list changes around it.
    void lsvUsers_Click(int entry);
    int selectedPlayer() const { return selected_; }
    bool mnInvitarEnabled() const { return inviteEnabled_; }
    bool mnPedirEnabled() const { return askEnabled_; }
    // A double click: "Invitar" when it is enabled, else "Pedir invitación" when that is.
    void lsvUsers_DblClick(int entry);
    // The right button over the list selects; the menu then opens unless an invitation is under way.
    bool lsvUsers_MenuOpens(int entry);
    void mnInvitar_Click();
    void mnPedir_Click();

    // ---- Called by the lobby --------------------------------------------------------------------
    // wsM broke: a server never reached while connecting is reported to the player.
    void masterBroken();
    // wsM is closed: offline, with an empty list.
    void loggedOut();
    // A match opened (wsM was closed for it).
    void matchOpened() { state_ = State::Offline; }

private:
    void askToBeInvited(const QString& nick);
    void playersChanged();
    void inviteListed(const QString& nick);

    Lobby& lobby_;
    RunContext& game_;
    PeerLink& link_;
    State state_ = State::Offline;
    int selected_ = -1;
    quint64 selectedId_ = 0;  // the selected entry's id: the selection follows it
    bool inviteEnabled_ = false;
    bool askEnabled_ = false;
    int playersVersion_ = 0;
    bool asking_ = false;  // a request to be invited is being asked about
};

}  // namespace zorvan
