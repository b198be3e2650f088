// The lobby's side of the master server: logging in, the player list it announces, inviting a
// listed player or asking him for an invitation, and his requests to be invited.
//
//   lobby -> server  "-LogIn-#" nick • version • public address • network address • score • +/-
//                    "-Pedir-#" nick
//   server -> lobby  "-Identificate-#", "-Version-#", "-YaHayUno-#", "-OK-#",
//                    "-Entro-#" (six log-in fields), "-Salio-#" nick, "-TePiden-#" nick
#include "lobby/Game.h"
#include "lobby/Lobby.h"
#include "lobby/Texts.h"
#include "net/MasterMessages.h"
#include "net/Socket.h"

#include <QTimer>

namespace zorvan {

namespace master = net::master;

void Lobby::setMaster(Master state) {
    master_ = state;
    notify();
}

bool Lobby::connectButtonEnabled() const { return master_ == Master::Offline || master_ == Master::LoggedIn; }

void Lobby::cmdConectar_Click() {
    if (game_.BajoConsumo()) return;
    if (master_ == Master::LoggedIn) {
        link_.wsM->close();
        Restart(true);
        return;
    }
    if (master_ != Master::Offline) return;  // the button is disabled
    if (link_.wsM->state() != net::Closed) {
        link_.wsM->close();
        Restart(true);
        return;
    }
    if (!ValidateNick()) return;
    if (publicAddress_ == texts::kLoadingIP || publicAddress_ == u"Error") {
        showBoxLater(MessageBoxes::Icon::Warning, texts::kNoAddress.toString());
        focus(Focus::Nick);
        notify();
        return;
    }
    master_ = Master::Connecting;
    link_.wsM->close();
    notify();
    // The server announces the address a player connects from: on a machine with several, it
    // must be the one this game listens on.
    link_.wsM->connectToHost(game_.settings.masterHost, static_cast<quint16>(game_.settings.masterPort),
                             game_.settings.bindAddress);
}

QString Lobby::logInMessage() const {
    return master::buildLogIn({filteredNick(), QString::number(game_.VersionJuego), publicAddress_, networkAddress_,
                               QString::number(score_.value()), crossShown_ ? QStringLiteral("-") : QStringLiteral("+")});
}

void Lobby::DispatchServer(const QString& piece) {
    // During a match the server has nothing to say.
    if (battle_ && battle_->isShown()) return;
    const master::ServerMessage message = master::parseServerPiece(piece);
    if (std::holds_alternative<master::Identificate>(message)) {
        Send(logInMessage(), true);
    } else if (std::holds_alternative<master::WrongVersion>(message) ||
               std::holds_alternative<master::YaHayUno>(message)) {
        // The server closes the connection; the watchdog then puts the button back.
        master_ = Master::Refused;
        showBoxLater(MessageBoxes::Icon::Warning, std::holds_alternative<master::WrongVersion>(message)
                                                      ? texts::kOtherVersion.toString()
                                                      : texts::kSameNick.toString());
        if (tab_ == Tab::Players && !singlePlayer_) focus(Focus::Nick);
        notify();
    } else if (std::holds_alternative<master::OK>(message)) {
        master_ = Master::LoggedIn;
        players.clear();
        playersChanged();
        if (tab_ == Tab::Players && !singlePlayer_) focus(Focus::PlayerList);
        notify();
    } else if (const auto* entro = std::get_if<master::Entro>(&message)) {
        const master::LogIn& p = entro->player;
        players.add({p.nick, p.score, p.connectivity, p.publicAddress + u'|' + p.networkAddress});
        playersChanged();
    } else if (const auto* salio = std::get_if<master::Salio>(&message)) {
        if (players.removeFirst(salio->nick)) playersChanged();
    } else if (const auto* asks = std::get_if<master::TePiden>(&message)) {
        askToBeInvited(asks->nick);
    }
}

// The list changed: the selection and the menu entries start again.
void Lobby::playersChanged() {
    ++playersVersion_;
    selected_ = -1;
    inviteEnabled_ = askEnabled_ = false;
    notify();
}

// A listed player asks to be invited. Only a request this side could act on is asked about; the
// question waits for the player without holding the clock or the sockets, so by the answer the
// lobby may have moved on, and the request is checked once more.
void Lobby::askToBeInvited(const QString& nick) {
    auto answerable = [this, nick] {
        const ListedPlayer* p = players.findFirst(nick);
        return !link_.connectingOut() && !link_.peerAttachedIn() && p && !p->refused && p->takesConnections() &&
               master_ == Master::LoggedIn && !(battle_ && battle_->isShown());
    };
    if (!answerable()) return;
    QTimer::singleShot(0, this, [this, nick, answerable] {
        if (!answerable() || !game_.platform.boxes) return;
        const auto answer = game_.platform.boxes->show(MessageBoxes::Icon::Information, texts::kTitle.toString(),
                                                       nick + texts::kAsksToBeInvited.toString(), true);
        if (!answerable()) return;
        if (answer == MessageBoxes::Answer::Yes) {
            inviteListed(nick);
            return;
        }
        if (ListedPlayer* p = players.findFirst(nick)) p->refused = true;
        if (tab_ == Tab::Players && !singlePlayer_) focus(Focus::PlayerList);
        playersChanged();
    });
}

void Lobby::inviteListed(const QString& nick) {
    chooseTab(Tab::Invitations);
    inviteTarget_ = u'{' + nick + u'}';
    notify();
    cmdEnviar_Click();
}

void Lobby::lsvUsers_Click(int entry) {
    selected_ = entry >= 0 && entry < players.size() ? entry : -1;
    inviteEnabled_ = askEnabled_ = false;
    if (selected_ >= 0 && !link_.connectingOut() && !link_.peerAttachedIn() &&
        players.entries()[selected_].nick != nick_) {
        inviteEnabled_ = players.entries()[selected_].takesConnections();
        askEnabled_ = !crossShown_;
    }
    notify();
}

void Lobby::lsvUsers_DblClick(int entry) {
    lsvUsers_Click(entry);
    if (inviteEnabled_) mnInvitar_Click();
    else if (askEnabled_) mnPedir_Click();
}

bool Lobby::lsvUsers_MenuOpens(int entry) {
    lsvUsers_Click(entry);
    return outgoing_ == Outgoing::None;
}

void Lobby::mnInvitar_Click() {
    if (!inviteEnabled_ || selected_ < 0) return;
    inviteListed(players.entries()[selected_].nick);
}

void Lobby::mnPedir_Click() {
    if (!askEnabled_ || selected_ < 0) return;
    Send(master::buildPedir(players.entries()[selected_].nick), true);
}

}  // namespace zorvan
