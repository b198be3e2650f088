// The single-player tab: the Bot's level, the play button, starting the Bot and waiting for its
// invitation (the handshake accepts it on its own while the wait lasts).
#include "lobby/SinglePlayerWait.h"

#include "lobby/Lobby.h"
#include "lobby/RunContext.h"
#include "lobby/Texts.h"
#include "net/Socket.h"

namespace zorvan {
namespace {

constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kOrange = 0xFF8000;
constexpr std::uint32_t kRed = 0xFF0000;

}  // namespace

SinglePlayerWait::SinglePlayerWait(Lobby& lobby)
    : tmrEsperarBot(lobby.game().clock, 1000, [this] { tmrEsperarBot_Timer(); }, false),
      lobby_(lobby),
      game_(lobby.game()),
      link_(lobby.link()) {}

bool SinglePlayerWait::singlePlayerPreferencesOpen() const {
    return net::MatchPreferences::opensForSinglePlayer(waiting());
}

void SinglePlayerWait::chooseDifficulty(Difficulty level) {
    difficulty_ = level;
    lobby_.notify();
}

QString SinglePlayerWait::difficultyWord() const {
    switch (difficulty_) {
    case Difficulty::Easy: return texts::kEasy.toString();
    case Difficulty::Hard: return texts::kHard.toString();
    default: return texts::kNormal.toString();
    }
}

std::uint32_t SinglePlayerWait::difficultyColour() const {
    switch (difficulty_) {
    case Difficulty::Easy: return kGreen;
    case Difficulty::Hard: return kRed;
    default: return kOrange;
    }
}

// The hover picture is shown once per entry: the rest of the window takes it down again.
void SinglePlayerWait::imgPlay_MouseMove() {
    if (waiting()) return;
    if (!playHovered_) {
        playPicture_ = PlayPicture::Hover;
        lobby_.notify();
    }
    playHovered_ = true;
}

void SinglePlayerWait::lobbyMouseMove() {
    if (waiting()) return;
    if (playHovered_) {
        playPicture_ = PlayPicture::Normal;
        lobby_.notify();
    }
    playHovered_ = false;
}

QString SinglePlayerWait::botArgument() const {
    const net::MatchCodes& c = lobby_.preferences().codes();
    return QStringLiteral("%1|%2|%3|%4")
        .arg(static_cast<int>(difficulty_))
        .arg(c.health)
        .arg(c.interval)
        .arg(game_.BajoConsumo() ? 1 : 0);
}

void SinglePlayerWait::imgPlay_MouseDown(int button) {
    if (button != 1 || waiting()) return;
    // The nick is tested as the acceptance will send it: a nick the filter empties would only
    // start a Bot whose invitation is then refused.
    if (!lobby_.ValidateNick()) return;
    // Whatever link there was goes: the Bot is the only peer from now on.
    link_.wsC->close();
    link_.dropIncoming();
    link_.wsM->close();
    lobby_.Restart(false);

    playPicture_ = PlayPicture::Pressed;
    progressDots_ = QStringLiteral(".");
    tmrEsperarBot.setEnabled(true);
    lobby_.notify();

    // Nobody can reach a port that is not listened on: no Bot, and the wait runs out by itself.
    const int listening = link_.wsS->state();
    if (listening != net::Listening && listening != net::Closed) {
        link_.wsC->close();
        lobby_.Restart(false);
        return;
    }
    if (ProgramLauncher* l = game_.platform.launcher)
        l->start(game_.folder, QStringLiteral("Bot"), {botArgument()}, true);
}

// Once a second while the Bot is awaited: three dots, then the wait is over.
void SinglePlayerWait::tmrEsperarBot_Timer() {
    if (progressDots_.size() >= 3) {
        endBotWait();
        return;
    }
    progressDots_ += u'.';
    lobby_.notify();
}

void SinglePlayerWait::endBotWait() {
    progressDots_.clear();
    playPicture_ = PlayPicture::Normal;
    tmrEsperarBot.setEnabled(false);
    lobby_.notify();
}

}  // namespace zorvan
