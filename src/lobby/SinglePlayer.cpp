// The single-player tab: the Bot's level, the play button, starting the Bot and waiting for its
// invitation (the handshake accepts it on its own while the wait lasts).
#include "lobby/Game.h"
#include "lobby/Lobby.h"
#include "net/Socket.h"

namespace zorvan {
namespace {

constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kOrange = 0xFF8000;
constexpr std::uint32_t kRed = 0xFF0000;

}  // namespace

void Lobby::chooseDifficulty(Difficulty level) {
    difficulty_ = level;
    notify();
}

QString Lobby::difficultyWord() const {
    switch (difficulty_) {
    case Difficulty::Facil: return QStringLiteral("Fácil");
    case Difficulty::Dificil: return QStringLiteral("Difícil");
    default: return QStringLiteral("Normal");
    }
}

std::uint32_t Lobby::difficultyColour() const {
    switch (difficulty_) {
    case Difficulty::Facil: return kGreen;
    case Difficulty::Dificil: return kRed;
    default: return kOrange;
    }
}

// The hover picture is shown once per entry: the rest of the window takes it down again.
void Lobby::imgPlay_MouseMove() {
    if (waitingForBot()) return;
    if (!playHovered_) {
        playPicture_ = PlayPicture::Hover;
        notify();
    }
    playHovered_ = true;
}

void Lobby::lobbyMouseMove() {
    if (waitingForBot()) return;
    if (playHovered_) {
        playPicture_ = PlayPicture::Normal;
        notify();
    }
    playHovered_ = false;
}

QString Lobby::botArgument() const {
    const net::MatchCodes& c = preferences_.codes();
    return QStringLiteral("%1|%2|%3|%4")
        .arg(static_cast<int>(difficulty_))
        .arg(c.health)
        .arg(c.interval)
        .arg(game_.BajoConsumo() ? 1 : 0);
}

void Lobby::imgPlay_MouseDown(int button) {
    if (button != 1 || waitingForBot()) return;
    // The nick is tested as the acceptance will send it: a nick the filter empties would only
    // start a Bot whose invitation is then refused.
    if (!ValidateNick()) return;
    // Whatever link there was goes: the Bot is the only peer from now on.
    link_.wsC->close();
    link_.wsS->close();
    link_.Escuchar();
    link_.wsM->close();
    Restart(false);

    playPicture_ = PlayPicture::Pressed;
    progressDots_ = QStringLiteral(".");
    tmrEsperarBot.setEnabled(true);
    notify();

    // Nobody can reach a port that is not listened on: no Bot, and the wait runs out by itself.
    const int listening = link_.wsS->state();
    if (listening != net::Listening && listening != net::Closed) {
        link_.wsC->close();
        Restart(false);
        return;
    }
    if (ProgramLauncher* l = game_.platform.launcher)
        l->start(game_.folder, QStringLiteral("Bot"), {botArgument()}, true);
}

// Once a second while the Bot is awaited: three dots, then the wait is over.
void Lobby::tmrEsperarBot_Timer() {
    if (progressDots_.size() >= 3) {
        endBotWait();
        return;
    }
    progressDots_ += u'.';
    notify();
}

void Lobby::endBotWait() {
    progressDots_.clear();
    playPicture_ = PlayPicture::Normal;
    tmrEsperarBot.setEnabled(false);
    notify();
}

}  // namespace zorvan
