#pragma once
#include <QString>

#include <cstdint>
#include <memory>

#include "battle/BattleHost.h"
#include "battle/BotMode.h"
#include "battle/HealthBar.h"
#include "battle/HealthLabel.h"
#include "battle/PeerAnswers.h"
#include "field/Field.h"
#include "field/SharedState.h"
#include "field/TaggedTimer.h"
#include "powers/PowerContext.h"
#include "powers/PowerCounters.h"
#include "powers/Powers.h"
#include "shared/Clock.h"
#include "shared/Random.h"

namespace zorvan {

namespace battle_consts {
// Seconds of the restart countdown after a match ends.
inline constexpr int kRestartSeconds = 5;
// The countdown's last seconds, each with its tick sound.
inline constexpr int kCountdownSoundSeconds = 3;
// Steps of the enemy cursor's pain blink (12 ticks: Tag 10 down to -1).
inline constexpr int kPainSteps = 10;
// The chat input line: the prompt and the longest caption (prompt included).
inline const QString kPrompt = QStringLiteral(">> ");
inline constexpr int kChatLineLength = 78;
// The field's client area in pixels.
inline constexpr int kFieldWidthPixels = 800;
inline constexpr int kFieldHeightPixels = 600;
}  // namespace battle_consts

// The battle window's logic (frmGame): the field, the frame's timers on the clock, the health
// bars and numbers, and the procedures the lobby, the dispatcher, the view and the powers call.
// It is created when the program loads (hidden), shown by AbrirBatalla and reset by close.
// It reaches the outside only through its BattleHost. It owns its powers and calls them
// directly; they reach back only through the PowerContext it implements.
class Battle final : private PowerContext {
public:
    Battle(Clock& clock, SharedState& state, BattleHost& host);
    ~Battle() override;
    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;

    // The opponent is the computer opponent: wins and losses leave the stored score alone.
    bool Bot = false;
    // The computer opponent's own battle: the artificial player that drives it (null for a person).
    void setBotMode(BotMode* mode) { botMode_ = mode; }
    BotMode* botMode() const { return botMode_; }

    // ---- Match set-up ------------------------------------------------------------------------
    // Opens a match with Condiciones already filled.
    void AbrirBatalla(const QString& ownNick, const QString& enemyNick);
    // Lays the field out for the client area and resets the cursors; draws the first powers.
    void Cargar();
    // The window manager framed the window or changed its frame: the outer size (Width, Height)
    // follows the frame the host measures now; the client area stays.
    void frameMeasured();
    // The window is unloaded (the lobby ends the match): the music closes and every control goes
    // back to its design value. The lobby calls it; a player's close of the window reaches the
    // lobby first (host.battleClosed), which then ends the match through here.
    void close();

    // ---- Cursors -----------------------------------------------------------------------------
    // The own pointer at a field point, twips. Portal: reported by a portal picture.
    void MandarPos(float X, float Y, bool Portal = false) override;
    // The pointer moved over the window (or anything forwarded to it): MandarPos, then answers
    // whether the keyboard sink should take the focus (the window is in front).
    bool fieldMouseMove(float X, float Y);
    // The keyboard sink lost the focus: answers whether it takes it back (it does unless the own
    // cursor is over the music check box, which must stay clickable).
    bool cmdTecladoLostFocus() const;
    // A mouse button pressed over the field (left 1, right 2, middle 4).
    void Atacar(int button, float X, float Y);

    // ---- Powers ------------------------------------------------------------------------------
    // Draws both slots; a non-empty argument forces that slot's index instead.
    void ElegirPoderes(const QString& Ataque1 = {}, const QString& Ataque2 = {});
    // A press on the extra-power icon: invisibility -> portal -> telekinesis -> invisibility.
    void imgPoderExtraMouseDown();

    // ---- Health, defeat and restart ----------------------------------------------------------
    // The own player took a hit (the restart countdown ignores it).
    void AplicarDanio(int damage) override;
    void Perder();
    void Ganar();
    void DolorRemote();
    void Efectito() override;

    // ---- Keyboard and chat -------------------------------------------------------------------
    // A key pressed while the battle has the keyboard: the key's virtual-key code and the shift
    // state (1 Shift, 2 Ctrl, 4 Alt; AltGr arrives as 6).
    void KeyDown(int keyCode, int shift);
    // Text the player's keyboard layout produced: each character the chat accepts (chatAccepts)
    // is added to the input line, up to its longest; every other character types nothing.
    void TypeText(const QString& text);

    // ---- What the peer sent (the dispatcher calls these; it sends the replies) ----------------
    // A chat line from the peer.
    void receiveChat(const QString& line);
    // The enemy's pointer, pixels. False when refused (this player's telekinesis steers Remote).
    bool receivePosition(double xPixels, double yPixels);
    // The enemy's health after a hit. False when refused (above the agreed maximum). May win;
    // during the restart countdown it only shows, or settles a double defeat as a draw.
    bool receiveHealth(int health);
    // A launched power: Remote moves to the launch point, then the powers take it.
    void RecibirAtaque(const net::AttackMessage& m);
    // An acknowledgement of a queued attack (0 up to the queue's highest number).
    void Atacar2(int numId);
    // The peer's blank answer to a chat line, position or health report.
    void receiveAnswer() { answers_.answered(); }

    // ---- The link as the player sees it ---------------------------------------------------------
    // "<nick> no responde (N s)..." while the peer has not answered a position for a while;
    // empty otherwise.
    QString noResponseText() const;
    // "Ping: N ms", the round trip of positions; "Ping: -" before the first.
    QString pingText() const;
    const PeerAnswers& answers() const { return answers_; }

    // ---- The music check box -------------------------------------------------------------------
    // Mouse up on chkMusica: the click ticks or unticks it and switches the music.
    void chkMusicaMouseUp();
    // Mouse up on chkSound: the click ticks or unticks it and switches the sound effects.
    void chkSoundMouseUp();
    // An effect for what just happened; asked of the host only while chkSound is ticked.
    void playSound(Sound sound) override;

    // ---- State for the lobby, the dispatcher, the view and the powers --------------------------
    bool shown() const { return field_.frmGame.visible; }
    // tmrRestart runs: a match has just ended; only chat crosses the link.
    bool restartRunning() const override { return tmrRestart_.enabled(); }
    // Sends a peer message; everything but chat and the SpaceReply is dropped during the restart
    // countdown.
    void send(const QString& message) override;
    // The countdown title of the restart ("Ganaste :) ...", "Perdiste :( ..." or "Empate :| ...").
    QString countdownTitle() const override;
    // Both players lost in the same match: each side's defeat counted a win for the other, and
    // both were taken back.
    bool drawSettled() const { return drawSettled_; }
    // The agreed maximum health (Condiciones(0)); 0 when not a number.
    int maxHealth() const;

    Field& field() override { return field_; }
    const Field& field() const { return field_; }
    SharedState& state() override { return state_; }
    const SharedState& state() const { return state_; }
    BattleHost& host() { return host_; }
    Clock& clock() override { return clock_; }
    Random& random() override { return random_; }
    PowerCounters& counters() override { return counters_; }
    // Every power of this battle (the view paints their pictures; the Bot reads them).
    Powers& powers() { return powers_; }
    const Powers& powers() const { return powers_; }

    HealthBar& barPlayer() { return *barPlayer_; }
    HealthBar& barRemote() { return *barRemote_; }
    const HealthBar& barPlayer() const { return *barPlayer_; }
    const HealthBar& barRemote() const { return *barRemote_; }
    HealthLabel& lblPlayer() { return *lblPlayer_; }
    HealthLabel& lblRemote() { return *lblRemote_; }
    const HealthLabel& lblPlayer() const { return *lblPlayer_; }
    const HealthLabel& lblRemote() const { return *lblRemote_; }

    TaggedTimer<int>& tmrRestart() { return tmrRestart_; }
    TaggedTimer<int>& tmrBackEffect() override { return tmrBackEffect_; }
    const Timer& tmrVentanaActiva() const { return tmrVentanaActiva_; }
    const Timer& tmrCheckMusic() const { return tmrCheckMusic_; }
    const Timer& tmrPoderes() const { return tmrPoderes_; }
    const TaggedTimer<int>& tmrRestart() const { return tmrRestart_; }
    const TaggedTimer<int>& tmrDolorRemote() const { return tmrDolorRemote_; }
    const TaggedTimer<int>& tmrEffect() const { return tmrEffect_; }
    const TaggedTimer<int>& tmrBackEffect() const { return tmrBackEffect_; }

private:
    // The rest of the powers' way back (PowerContext).
    int ownHealth() const override;
    TwipsPerPixel twipsPerPixel() override;
    void movePointer(double xTwips, double yTwips) override;
    bool hasPicture(const QString& file) override;
    void enemyBichitoTicked(int n) override {
        if (botMode_) botMode_->enemyBichitoTicked(n);
    }

    void tmrVentanaActivaTimer();
    void tmrCheckMusicTimer();
    void tmrPoderesTimer();
    void tmrRestartTimer();
    void tmrDolorRemoteTimer();
    void tmrEffectTimer();
    void tmrBackEffectTimer();

    int drawSlotIndex(const std::optional<int>& actual, const QString& forced);
    void pushChatHistoryUp();
    void showChatLine(const QString& text, std::uint32_t colour);
    void lblPlayerChange();
    void updateCaption();
    void resetControls();
    void settleDraw();
    double nowMs();

    Clock& clock_;
    SharedState& state_;
    BattleHost& host_;
    Random random_;
    PowerCounters counters_;
    Field field_;

    std::unique_ptr<HealthBar> barPlayer_;
    std::unique_ptr<HealthBar> barRemote_;
    std::unique_ptr<HealthLabel> lblPlayer_;
    std::unique_ptr<HealthLabel> lblRemote_;

    // The frame's timers, in the order they fire within a quantum.
    Timer tmrVentanaActiva_;
    Timer tmrCheckMusic_;
    Timer tmrPoderes_;
    TaggedTimer<int> tmrRestart_;
    TaggedTimer<int> tmrDolorRemote_;
    TaggedTimer<int> tmrEffect_;
    TaggedTimer<int> tmrBackEffect_;
    BotMode* botMode_ = nullptr;
    bool drawSettled_ = false;
    PeerAnswers answers_;

    // The powers, last: created after every other member (their timers fire after the frame's
    // within a quantum), destroyed first.
    Powers powers_{*this};
};

}  // namespace zorvan
