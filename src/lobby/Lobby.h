#pragma once
#include "lobby/BattleWindow.h"
#include "lobby/LanPlayers.h"
#include "lobby/PeerLink.h"
#include "lobby/PlayerList.h"
#include "lobby/Score.h"
#include "net/MatchConditions.h"
#include "shared/Clock.h"
#include "shared/Platform.h"

#include <QObject>
#include <QString>

#include <cstdint>

#include <functional>
#include <memory>
#include <optional>

namespace zorvan {

struct Game;

// The lobby as a model: the peer link, the invitation handshake, the dispatcher, the tabs and the
// boxes of the lobby window, each as a typed state. The window (frmMain) draws these states and
// turns clicks and keys into the calls below; it never stores a state of its own. The lobby owns
// opening and closing a match: the battle window is made by the factory in the load step and
// reached only through BattleWindow.
class Lobby : public QObject, private PeerLinkOwner {
    Q_OBJECT
public:
    // The lobby's tab: the player list of the master server, or inviting by address.
    enum class Tab { Players, Invitations };
    // This side's own invitation: the invite button reads "Enviar invitación", "Conectando..."
    // or "Esperando respuesta...".
    enum class Outgoing { None, Connecting, WaitingAnswer };
    // The master-server link, as the connect button shows it. Refused: the server turned the
    // log-in down and is closing the connection (the button reads "Conectar", disabled).
    enum class Master { Offline, Connecting, LoggedIn, Refused };
    // Where the lobby wants the keyboard focus (moved only while the window is in front).
    enum class Focus { None, Nick, InviteTarget, PlayerList };
    // The button that Enter presses when no button has the focus.
    enum class DefaultButton { None, Connect, SendInvitation };

    // An invitation on display: who invites, and the conditions in words and as codes.
    struct Invitation {
        QString nick;
        QString conditions;
        net::MatchCodes codes;
    };

    using BattleFactory = std::function<std::unique_ptr<BattleWindow>(Lobby&)>;

    explicit Lobby(Game& game, QObject* parent = nullptr);
    ~Lobby() override;

    Game& game() const { return game_; }

    // ---- Start-up -----------------------------------------------------------------------------
    // Before the window first shows. False when the program must end (a second copy in the same
    // program folder, a screen not larger than 800 x 600).
    bool initialize(const QString& commandLine);
    // Makes the battle window in the load step; without one a stub stands in.
    void setBattleFactory(BattleFactory factory) { battleFactory_ = std::move(factory); }

    // ---- The link -----------------------------------------------------------------------------
    void Send(const QString& Data, bool MainServer);
    void Restart(bool wsMain) override;
    // Every received peer message: the dispatcher unless replaced (tests record here).
    std::function<void(const QString&)> onPeerMessage;
    // Every received master-server message.
    std::function<void(const QString&)> onMasterMessage;
    // A match against a person ended: +1 won, -1 lost. The stored score follows at once.
    void recordResult(int delta);
    const Score& score() const { return score_; }
    // The game's dispatcher: a piece to the battle while its window is shown, otherwise
    // invitations and acceptances to the handshake.
    void Dispatch(const QString& piece);
    PeerLink& link() { return link_; }
    const PeerLink& link() const { return link_; }
    // "|S|C|M| - Versión: V" once the watchdog runs, "|0|0|0|" before.
    QString stateLine() const;

    // ---- What the player does -----------------------------------------------------------------
    // The nick box changed (typed or set): the file follows at once.
    void setNick(const QString& nick);
    void setInviteTarget(const QString& target) { inviteTarget_ = target; }
    // "Enviar invitación": starts an invitation to the target (an address, or a listed nick
    // between braces); while one is under way, or a peer is attached, the click cancels it.
    void cmdEnviar_Click();
    void cmdAceptar_Click();
    void cmdCancelar_Click();
    // The tab switch: "Jugadores" and "Invitaciones" are one two-way switch.
    void chooseTab(Tab tab);
    // The single-player switch; it cannot be left while the Bot is awaited.
    void chkSingle_Click(bool checked);
    void choosePreference(net::ConditionGroup group, int code);
    // "[Preferencias]" of the invitations tab / of the single-player tab opens its menu now.
    bool invitationPreferencesOpen() const;
    bool singlePlayerPreferencesOpen() const;
    // The address check reports the public address.
    void setPublicAddress(const QString& address);
    // ---- The master server and the player list ------------------------------------------------
    // "Conectar" logs in (or, while logged in, "Desconectar" leaves).
    void cmdConectar_Click();
    bool connectButtonEnabled() const;
    // The master server's dispatcher: every server message while the battle is hidden.
    void DispatchServer(const QString& piece);
    // The log-in this lobby sends: nick, version, both addresses, score and connectivity.
    QString logInMessage() const;
    // A click on an entry of the list (-1: none); the menu entries follow it.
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
    // Every change of the list counts up, so the view knows when to draw it again.
    int playersVersion() const { return playersVersion_; }
    // ---- The local network ("Red local") --------------------------------------------------------
    // The games heard on the local network; null before the load step.
    const LanPlayers* lan() const { return lan_.get(); }
    // A double click on an entry: an invitation straight to the address it was heard from.
    void lsvLan_DblClick(int entry);
    // Sets the link's state directly (tests of what the button and the watchdog do).
    void setMaster(Master state);
    // The player closed the battle window: the match ends, the lobby comes back.
    void battleWindowClosed();
    // Flashes the nick box red: an action needs a nick and the box is empty.
    void MarcarNick();

    // ---- What the window shows ----------------------------------------------------------------
    Tab tab() const { return tab_; }
    bool singlePlayer() const { return singlePlayer_; }
    Outgoing outgoing() const { return outgoing_; }
    QString inviteButtonCaption() const;
    const std::optional<Invitation>& invitation() const { return invitation_; }
    Master master() const { return master_; }
    QString connectButtonCaption() const;
    const QString& nick() const { return nick_; }
    // ---- The single-player tab ---------------------------------------------------------------
    // The Bot's level: the number is what its command line carries.
    enum class Difficulty { Facil = 1, Normal = 2, Dificil = 3 };
    // The play button's picture: normal, under the mouse, pressed (while the Bot is awaited).
    enum class PlayPicture { Normal, Hover, Pressed };
    // A difficulty box clicked: that box is checked, the others not (a checked one stays so).
    void chooseDifficulty(Difficulty level);
    Difficulty difficulty() const { return difficulty_; }
    // The level's word ("Fácil", "Normal", "Difícil") and its colour, 0xRRGGBB.
    QString difficultyWord() const;
    std::uint32_t difficultyColour() const;
    // The mouse over the play button, and over the rest of the window (or what forwards to it).
    void imgPlay_MouseMove();
    void lobbyMouseMove();
    // A mouse button pressed on the play button (1 left, 2 right, 4 middle): the left one starts
    // the Bot unless it is already awaited.
    void imgPlay_MouseDown(int button);
    PlayPicture playButtonPicture() const { return playPicture_; }
    // The hover picture is up (the button's Tag).
    bool playButtonHovered() const { return playHovered_; }
    // The waiting dots: "", ".", "..", "...".
    const QString& progressDots() const { return progressDots_; }
    // The one argument the Bot is started with: level|health|interval|low mode.
    QString botArgument() const;

    // The nick as the handshake sends it: through the nick filter.
    QString filteredNick() const;
    bool nickEditable() const;
    bool inviteTargetEditable() const { return outgoing_ == Outgoing::None; }
    const QString& inviteTarget() const { return inviteTarget_; }
    bool nickFlashing() const { return nickFlashing_; }
    // The box under the nick: the public address ("Cargando IP..." until known).
    const QString& publicAddress() const { return publicAddress_; }
    // "(Red: <address>)": the address the game listens on.
    QString networkAddressLine() const;
    // The red cross: the game's port cannot be reached (or not even listened on), with its
    // explanation.
    bool crossShown() const { return crossShown_; }
    QString crossText() const;
    // The lobby window is on screen (it hides while a match runs).
    bool lobbyShown() const { return lobbyShown_; }
    bool waitingForBot() const { return tmrEsperarBot.enabled(); }
    DefaultButton defaultButton() const;
    // The focus the lobby asked for since the last call; None when it asked for nothing.
    Focus takeFocusRequest();
    const net::MatchPreferences& preferences() const { return preferences_; }
    PlayerList players;

    // The battle window, made hidden by the load step (null before it).
    BattleWindow* battle() const { return battle_.get(); }

    // The lobby's timers, on the game's clock, in this firing order.
    Timer tmrLoad;

signals:
    // Something the window shows has changed.
    void changed();
    // Restart has run (tests and the parts that follow the lobby's resets watch it).
    void restarted(bool wsMain);
    // An invitation appeared on display (the window announces it to screen readers).
    void invitationArrived();

private:
    void ProcesarMensaje(const QString& piece) override;
    void ProcesarServidor(const QString& piece) override;
    void wsC_Connect() override;
    bool masterConnecting() const override { return master_ == Master::Connecting; }
    void masterNeverReached() override;
    bool incomingIsIdle() const override;
    void statesSeen() override { notify(); }
    void askToBeInvited(const QString& nick);
    void playersChanged();
    void inviteListed(const QString& nick);

    void tmrLoad_Timer();
    void tmrEsperarBot_Timer();
    // The wait for the Bot ends (its invitation came, or the dots ran out).
    void endBotWait();
    void tmrNickRojo_Timer();
    void tmrIPCheck_Timer();
    void readAddressReport();
    void ReceiveInvitation(const QString& payload);
    void ReceiveAcceptance(const QString& payload);
    void Refuse();
    bool ValidateNick();
    void Invite(const QString& host, quint16 port = 0);  // 0: the own game port
    void startLan();
    // What this game announces, and whether it does, follow the lobby's state.
    void followLan();
    void OpenMatch(QString enemy);
    void EndMatch();
    void focus(Focus where) { focus_ = where; }
    // A message box of the game, opened from the event loop rather than from inside a clock
    // quantum or a socket handler, so the clock and the sockets keep running while it is open.
    void showBoxLater(MessageBoxes::Icon icon, const QString& text);
    void showBox(MessageBoxes::Icon icon, const QString& text);
    void notify() {
        followLan();
        emit changed();
    }

    Game& game_;
    PeerLink link_;
    BattleFactory battleFactory_;
    Score score_;
    std::unique_ptr<BattleWindow> battle_;
    std::unique_ptr<LanPlayers> lan_;
    bool loaded_ = false;

    Tab tab_ = Tab::Players;
    bool singlePlayer_ = false;
    Outgoing outgoing_ = Outgoing::None;
    std::optional<Invitation> invitation_;
    Master master_ = Master::Offline;
    QString nick_;
    QString inviteTarget_;
    bool nickFlashing_ = false;
    QString publicAddress_;
    QString networkAddress_;  // the address the game listens on: the bound one, or the network card's
    bool crossShown_ = false;
    bool lobbyShown_ = true;
    Focus focus_ = Focus::None;
    int selected_ = -1;
    bool inviteEnabled_ = false;
    bool askEnabled_ = false;
    int playersVersion_ = 0;
    net::MatchPreferences preferences_;
    Difficulty difficulty_ = Difficulty::Normal;
    PlayPicture playPicture_ = PlayPicture::Normal;
    bool playHovered_ = false;
    QString progressDots_;

public:
    Timer tmrIPCheck;
    int tmrIPCheckTag = 0;
    Timer tmrNickRojo;
    Timer tmrEsperarBot;
};

}  // namespace zorvan
