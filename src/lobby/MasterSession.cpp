// The lobby's side of the master server: logging in, the player list it announces, inviting a
// listed player or asking him for an invitation, and his requests to be invited.
#include "lobby/MasterSession.h"

#include "lobby/Lobby.h"
#include "lobby/RunContext.h"
#include "lobby/Texts.h"
#include "net/MasterMessages.h"
#include "net/Socket.h"

#include <QHostAddress>
#include <QTimer>

namespace zorvan {

namespace master = net::master;

MasterSession::MasterSession(Lobby& lobby) : lobby_(lobby), game_(lobby.game()), link_(lobby.link()) {}

void MasterSession::setState(State state) {
    state_ = state;
    lobby_.notify();
}

bool MasterSession::connectButtonEnabled() const { return state_ == State::Offline || state_ == State::LoggedIn; }

QString MasterSession::connectButtonCaption() const {
    switch (state_) {
    case State::Refused: return texts::kConnect.toString();
    case State::Connecting: return texts::kConnecting.toString();
    case State::LoggedIn: return texts::kDisconnect.toString();
    default: return texts::kConnect.toString();
    }
}

// The server could not be reached at all (the button read "Conectando..."): the player is told.
// Losing an established connection says nothing.
void MasterSession::masterBroken() {
    if (state_ == State::Connecting)
        lobby_.showBoxLater(MessageBoxes::Icon::Warning, texts::kServerInactive.toString());
}

void MasterSession::loggedOut() {
    state_ = State::Offline;
    players.clear();
    playersChanged();
}

void MasterSession::cmdConectar_Click() {
    if (game_.BajoConsumo()) return;
    if (state_ == State::LoggedIn) {
        link_.wsM->close();
        lobby_.Restart(true);
        return;
    }
    if (state_ != State::Offline) return;  // the button is disabled
    if (link_.wsM->state() != net::Closed) {
        link_.wsM->close();
        lobby_.Restart(true);
        return;
    }
    if (!lobby_.ValidateNick()) return;
    if (lobby_.address().publicAddress() == texts::kLoadingIP.toString() || lobby_.address().publicAddress() == u"Error") {
        lobby_.showBoxLater(MessageBoxes::Icon::Warning, texts::kNoAddress.toString());
        lobby_.focus(Lobby::Focus::Nick);
        lobby_.notify();
        return;
    }
    state_ = State::Connecting;
    link_.wsM->close();
    lobby_.notify();
    // From the address the game is bound to, when it is bound to one.
    const QString& bind = game_.settings.bindAddress;
    link_.wsM->connectToHost(game_.settings.masterHost, static_cast<quint16>(game_.settings.masterPort),
                             bind.isEmpty() ? QHostAddress() : QHostAddress(bind));
}

QString MasterSession::logInMessage() const {
    const AddressCheck& address = lobby_.address();
    return master::buildLogIn({lobby_.nick().filtered(), QString::number(game_.VersionJuego), address.publicAddress(),
                               address.networkAddress(), QString::number(lobby_.score().value()),
                               address.connectivity()});
}

void MasterSession::ProcesarServidor(const QString& piece) {
    // During a match the server has nothing to say.
    if (lobby_.matchShown()) return;
    const master::ServerMessage message = master::parseServerPiece(piece);
    if (std::holds_alternative<master::Identificate>(message)) {
        link_.Send(logInMessage(), true);
    } else if (std::holds_alternative<master::WrongVersion>(message) ||
               std::holds_alternative<master::YaHayUno>(message)) {
        // The server closes the connection; the watchdog then puts the button back.
        state_ = State::Refused;
        lobby_.showBoxLater(MessageBoxes::Icon::Warning, std::holds_alternative<master::WrongVersion>(message)
                                                      ? texts::kOtherVersion.toString()
                                                      : texts::kSameNick.toString());
        if (lobby_.tab() == Lobby::Tab::Players && !lobby_.singlePlayer()) lobby_.focus(Lobby::Focus::Nick);
        lobby_.notify();
    } else if (std::holds_alternative<master::OK>(message)) {
        state_ = State::LoggedIn;
        lobby_.relay().offered(0);  // until the server says it relays
        players.clear();
        playersChanged();
        if (lobby_.tab() == Lobby::Tab::Players && !lobby_.singlePlayer()) lobby_.focus(Lobby::Focus::PlayerList);
        lobby_.notify();
    } else if (const auto* entro = std::get_if<master::Entro>(&message)) {
        const master::LogIn& p = entro->player;
        players.add({p.nick, p.score, p.connectivity, p.publicAddress + u'|' + p.networkAddress});
        playersChanged();
    } else if (const auto* salio = std::get_if<master::Salio>(&message)) {
        if (players.removeFirst(salio->nick)) playersChanged();
    } else if (const auto* asks = std::get_if<master::TePiden>(&message)) {
        askToBeInvited(asks->nick);
    } else if (const auto* offer = std::get_if<master::HayPuente>(&message)) {
        lobby_.relay().offered(offer->port);
    } else if (const auto* ready = std::get_if<master::PuenteListo>(&message)) {
        lobby_.relay().ready(ready->pairing);
    } else if (const auto* sought = std::get_if<master::TeBuscan>(&message)) {
        lobby_.relay().sought(sought->pairing);
    } else if (const auto* refused = std::get_if<master::SinPuente>(&message)) {
        lobby_.relay().refused(refused->nick);
    }
}

// The list changed: the selection follows its entry, and the menu entries stay as the last click
// set them. Only when the selected entry left is there nothing to act on: both go off.
void MasterSession::playersChanged() {
    ++playersVersion_;
    selected_ = selectedId_ ? int(players.indexOf(selectedId_)) : -1;
    if (selected_ < 0) {
        selectedId_ = 0;
        inviteEnabled_ = askEnabled_ = false;
    }
    lobby_.notify();
}

// A listed player asks to be invited. Only a request this side could act on is asked about, and
// only while no other question is open; the question waits for the player without holding the
// clock or the sockets, so by the answer the lobby may have moved on, and the request is checked
// once more.
void MasterSession::askToBeInvited(const QString& nick) {
    auto answerable = [this, nick] {
        const ListedPlayer* p = players.findFirst(nick);
        return !link_.connectingOut() && !link_.peerAttachedIn() &&
               lobby_.handshake().outgoing() == Handshake::Outgoing::None && p && !p->refused &&
               (p->takesConnections() || lobby_.relay().available()) && state_ == State::LoggedIn && !lobby_.matchShown();
    };
    // One question at a time: requests while one is open (or about to open) are dropped.
    if (asking_ || !answerable()) return;
    asking_ = true;
    QTimer::singleShot(0, &lobby_, [this, nick, answerable] {
        if (!answerable() || !game_.platform.boxes) {
            asking_ = false;
            return;
        }
        const auto answer = game_.platform.boxes->show(MessageBoxes::Icon::Information, texts::kTitle.toString(),
                                                       texts::kAsksToBeInvited.toString().arg(nick), true);
        asking_ = false;
        if (!answerable()) return;
        if (answer == MessageBoxes::Answer::Yes) {
            inviteListed(nick);
            return;
        }
        if (ListedPlayer* p = players.findFirst(nick)) p->refused = true;
        if (lobby_.tab() == Lobby::Tab::Players && !lobby_.singlePlayer()) lobby_.focus(Lobby::Focus::PlayerList);
        playersChanged();
    });
}

void MasterSession::inviteListed(const QString& nick) {
    lobby_.chooseTab(Lobby::Tab::Invitations);
    lobby_.handshake().inviteListed(nick);
}

void MasterSession::lsvUsers_Click(int entry) {
    selected_ = entry >= 0 && entry < players.size() ? entry : -1;
    selectedId_ = selected_ >= 0 ? players.entries()[selected_].id : 0;
    inviteEnabled_ = askEnabled_ = false;
    if (selected_ >= 0 && !link_.connectingOut() && !link_.peerAttachedIn() &&
        lobby_.handshake().outgoing() == Handshake::Outgoing::None && players.entries()[selected_].nick != lobby_.nick().text()) {
        // Through the relay every listed player can be invited, and can invite this side.
        inviteEnabled_ = players.entries()[selected_].takesConnections() || lobby_.relay().available();
        askEnabled_ = lobby_.address().connectivity() == u"+" || lobby_.relay().available();
    }
    lobby_.notify();
}

void MasterSession::lsvUsers_DblClick(int entry) {
    lsvUsers_Click(entry);
    if (inviteEnabled_) mnInvitar_Click();
    else if (askEnabled_) mnPedir_Click();
}

bool MasterSession::lsvUsers_MenuOpens(int entry) {
    lsvUsers_Click(entry);
    return lobby_.handshake().outgoing() == Handshake::Outgoing::None;
}

void MasterSession::mnInvitar_Click() {
    if (!inviteEnabled_ || selected_ < 0) return;
    inviteListed(players.entries()[selected_].nick);
}

void MasterSession::mnPedir_Click() {
    if (!askEnabled_ || selected_ < 0) return;
    link_.Send(master::buildPedir(players.entries()[selected_].nick), true);
}

}  // namespace zorvan
