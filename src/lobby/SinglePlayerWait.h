#pragma once
#include "shared/Clock.h"

#include <QString>

#include <cstdint>

namespace zorvan {

class Lobby;
struct RunContext;
class PeerLink;

// The single-player tab: the Bot's level, the play button, and the wait for the Bot's invitation
// once it is started (the handshake accepts that invitation on its own while the wait lasts).
class SinglePlayerWait {
public:
    // The Bot's level: the number is what its command line carries.
    enum class Difficulty { Easy = 1, Normal = 2, Hard = 3 };
    // The play button's picture: normal, under the mouse, pressed (while the Bot is awaited).
    enum class PlayPicture { Normal, Hover, Pressed };

    explicit SinglePlayerWait(Lobby& lobby);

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
    // "[Preferencias]" of the single-player tab opens its menu now.
    bool singlePlayerPreferencesOpen() const;

    // The Bot is awaited.
    bool waiting() const { return tmrEsperarBot.enabled(); }
    // The wait ends (the Bot's invitation came, or the dots ran out).
    void endBotWait();

    // Once a second while the Bot is awaited.
    Timer tmrEsperarBot;

private:
    void tmrEsperarBot_Timer();

    Lobby& lobby_;
    RunContext& game_;
    PeerLink& link_;
    Difficulty difficulty_ = Difficulty::Normal;
    PlayPicture playPicture_ = PlayPicture::Normal;
    bool playHovered_ = false;
    QString progressDots_;
};

}  // namespace zorvan
