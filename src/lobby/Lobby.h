#pragma once
#include "lobby/AddressCheck.h"
#include "lobby/BattleSeat.h"
#include "lobby/Handshake.h"
#include "lobby/LanPlayers.h"
#include "lobby/LobbyNotice.h"
#include "lobby/MasterSession.h"
#include "lobby/NickBox.h"
#include "lobby/PeerLink.h"
#include "lobby/RelayPairing.h"
#include "lobby/Score.h"
#include "lobby/SinglePlayerWait.h"
#include "net/MatchConditions.h"
#include "shared/Clock.h"
#include "shared/Platform.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace zorvan {

struct RunContext;

// The lobby: the coordinator of the peer link, the invitation handshake, the master session, the
// single-player wait, the address check and the score, each an object with its own typed state.
// It owns them, dispatches what the link receives, decides what may run together (a match closes
// the master session and pauses the address check; the Bot's wait keeps the nick and the tab), and
// keeps what they share: the nick, the tab, the preferences, the keyboard focus it asks for, and
// opening and closing a match. The window (frmMain) draws these states and turns clicks and keys
// into calls on them; it never stores a state of its own. The battle window is made by the factory
// in the load step and reached only through BattleSeat.
class Lobby : public QObject, public MatchOwner {
    Q_OBJECT
public:
    // The lobby's tab: the player list of the master server, or inviting by address.
    enum class Tab { Players, Invitations };
    // Where the lobby wants the keyboard focus (moved only while the window is in front).
    enum class Focus { None, Nick, InviteTarget, PlayerList };
    // The button that Enter presses when no button has the focus.
    enum class DefaultButton { None, Connect, SendInvitation };

    using BattleFactory = std::function<std::unique_ptr<BattleSeat>(Lobby&)>;

    explicit Lobby(RunContext& game, QObject* parent = nullptr);
    ~Lobby() override;

    RunContext& game() const { return game_; }
    PeerLink& link() { return link_; }
    const PeerLink& link() const { return link_; }
    Handshake& handshake() { return handshake_; }
    const Handshake& handshake() const { return handshake_; }
    MasterSession& session() { return session_; }
    const MasterSession& session() const { return session_; }
    RelayPairing& relay() { return relay_; }
    const RelayPairing& relay() const { return relay_; }
    SinglePlayerWait& single() { return single_; }
    const SinglePlayerWait& single() const { return single_; }
    AddressCheck& address() { return address_; }
    const AddressCheck& address() const { return address_; }
    const Score& score() const { return score_; }
    // The games heard on the local network ("Red local"); null before the load step.
    const LanPlayers* lan() const { return lan_.get(); }
    // A double click on an entry: an invitation straight to the address it was heard from.
    void lsvLan_DblClick(int entry);
    // The message line: what happened to the last invitation or match.
    LobbyNotice& notice() { return notice_; }
    const LobbyNotice& notice() const { return notice_; }
    // The battle window, made hidden by the load step (null before it, or without a factory).
    BattleSeat* battle() const { return battle_.get(); }

    // ---- Start-up -----------------------------------------------------------------------------
    // Before the window first shows. False when the program must end (a second copy in the same
    // program folder, a screen not larger than 800 x 600).
    bool initialize(const QString& commandLine);
    // Makes the battle window in the load step.
    void setBattleFactory(BattleFactory factory) { battleFactory_ = std::move(factory); }
    // The load step: one quantum after start-up (enabled until it has run).
    const Timer& loadTimer() const { return tmrLoad; }

    // ---- The link -----------------------------------------------------------------------------
    // Back to a clean lobby: the master side only (true) or the peer side too (false).
    void Restart(bool wsMain);
    // The game's dispatcher, called by the link with every received peer piece: to the battle
    // while its window is shown, otherwise invitations and acceptances to the handshake.
    void ProcesarMensaje(const QString& piece);
    // "|S|C|M| - Versión: V" once the watchdog runs, "|0|0|0|" before.
    QString stateLine() const;

    // ---- The match (what the battle reaches) ---------------------------------------------------
    void sendToPeer(const QString& message) override { link_.Send(message, false); }
    // A match against a person ended: +1 won, -1 lost. The stored score follows at once.
    void recordResult(int delta) override;
    // The player closed the battle window: the match ends, the lobby comes back.
    void battleWindowClosed() override;
    // The lobby window is on screen (it hides while a match runs).
    bool lobbyShown() const { return lobbyShown_; }

    // ---- The nick -----------------------------------------------------------------------------
    NickBox& nick() { return nick_; }
    const NickBox& nick() const { return nick_; }
    // Only while no invitation goes out, no log-in is on and the Bot is not awaited.
    bool nickEditable() const;

    // ---- Tabs, preferences, keys --------------------------------------------------------------
    // The tab switch: "Jugadores" and "Invitaciones" are one two-way switch.
    void chooseTab(Tab tab);
    Tab tab() const { return tab_; }
    // The single-player switch; it cannot be left while the Bot is awaited.
    void chkSingle_Click(bool checked);
    bool singlePlayer() const { return singlePlayer_; }
    void choosePreference(net::ConditionGroup group, int code);
    const net::MatchPreferences& preferences() const { return preferences_; }
    DefaultButton defaultButton() const;
    // The focus the lobby asked for since the last call; None when it asked for nothing.
    Focus takeFocusRequest();

signals:
    // Something the window shows has changed.
    void changed();
    // Restart has run (tests and the parts that follow the lobby's resets watch it).
    void restarted(bool wsMain);
    // An invitation appeared on display (the window announces it to screen readers).
    void invitationArrived();

private:
    // The parts call back into the coordinator for what they share.
    friend class Handshake;
    friend class MasterSession;
    friend class SinglePlayerWait;
    friend class AddressCheck;
    friend class RelayPairing;

    void tmrLoad_Timer();
    // The nick box must hold something the handshake can send; the box keeps the filtered nick.
    bool ValidateNick();
    // A match is on: the lobby hides, the other parts stand still, the battle window opens.
    void OpenMatch(QString enemy);  // a copy: the invitation it may come from is cleared
    void EndMatch();
    bool matchShown() const { return battle_ && battle_->isShown(); }
    void focus(Focus where) { focus_ = where; }
    // Where the focus goes as the tab that is on shows.
    Focus tabFocus() const;
    // A message box of the game, opened from the event loop rather than from inside a clock
    // quantum or a socket handler, so the clock and the sockets keep running while it is open.
    void showBoxLater(MessageBoxes::Icon icon, const QString& text);
    void showBox(MessageBoxes::Icon icon, const QString& text);
    void startLan();
    // What this game announces on the local network, and whether it does, follow the lobby.
    void followLan();
    void notify() {
        followLan();
        emit changed();
    }
    // A peer connection broke: what the message line will say once the lobby is reset.
    QString whatTheCloseMeans() const;

    // Declared in the order their timers fire within one quantum: the load step, the link's
    // watchdog, the address check, the nick's flash, the Bot's wait.
    RunContext& game_;
    Timer tmrLoad;
    PeerLink link_;
    AddressCheck address_;
    NickBox nick_;
    SinglePlayerWait single_;
    Handshake handshake_;
    MasterSession session_;
    RelayPairing relay_;
    Score score_;
    LobbyNotice notice_;
    BattleFactory battleFactory_;
    std::unique_ptr<BattleSeat> battle_;
    std::unique_ptr<LanPlayers> lan_;

    Tab tab_ = Tab::Players;
    bool singlePlayer_ = false;
    bool lobbyShown_ = true;
    Focus focus_ = Focus::None;
    QString enemy_;           // the nick of the match's opponent
    QString closeMeans_;      // the message line's text for the connection that just broke
    net::MatchPreferences preferences_;
};

}  // namespace zorvan
