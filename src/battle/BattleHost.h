#pragma once
#include <QString>

#include "shared/Sounds.h"
#include "shared/Units.h"

namespace zorvan {

// Everything the battle asks of the program around it. The game plugs in its windows, sockets and
// music; the Bot its headless link; tests a recorder. Every operation but sending has a harmless
// default, so a host only writes what it has.
class BattleHost {
public:
    virtual ~BattleHost() = default;

    // One peer message without its frame marker. The battle has already dropped what the restart
    // countdown forbids (everything but chat).
    virtual void sendToPeer(const QString& message) = 0;

    // Whether the battle window is the desktop's foreground window.
    virtual bool battleInFront() { return true; }
    // Moves the real mouse pointer to a point of the field (client area twips).
    virtual void movePointer(double xTwips, double yTwips) {
        (void)xTwips;
        (void)yTwips;
    }
    // The screen's twips per pixel, per axis.
    virtual TwipsPerPixel twipsPerPixel() { return {}; }
    // Outer window size minus its client area, twips: borders and caption. 0 until the window
    // manager has framed the shown window; the view tells the battle when it changes
    // (Battle::frameMeasured).
    virtual double frameWidthTwips() { return 0; }
    virtual double frameHeightTwips() { return 0; }
    // Whether a picture file of "#res" can be shown; a frame that cannot leaves the background
    // as it was.
    virtual bool hasPicture(const QString& file) {
        (void)file;
        return true;
    }

    // Music at match start: stop and reopen the track, play it when the setting is on. Answers
    // whether the setting is on (the music check box follows it).
    virtual bool startMatchMusic() { return false; }
    // Once a second while the music box is ticked and the window shown: start the track again
    // if it has ended.
    virtual void keepMusicLooping() {}
    // The player ticked (true) or unticked the music box: play or stop, and keep the setting.
    virtual void switchMusic(bool on) { (void)on; }
    virtual void closeMusic() {}

    // Sound effects at match start: load them when the setting is on. Answers whether it is on
    // (the sound check box follows it).
    virtual bool startMatchSound() { return false; }
    // The player ticked (true) or unticked the sound box: load or release, and keep the setting.
    virtual void switchSound(bool on) { (void)on; }
    // One effect, started at once over whatever plays; the battle asks only while the box is ticked.
    virtual void playSound(Sound sound) { (void)sound; }

    // Monotonic milliseconds for measuring the link; negative: the clock's own time (the quanta
    // run, as tests step them).
    virtual double elapsedMs() { return -1; }

    // A match against a person ended: +1 won, -1 lost (the stored score).
    virtual void changeScore(int delta) { (void)delta; }

    // The battle window is to be shown (a match opens).
    virtual void showBattleWindow() {}
    // The player closed the battle window: the lobby ends the match (sockets back to listening,
    // the lobby shown again, the full reset), which unloads the battle through close.
    virtual void battleClosed() {}
};

}  // namespace zorvan
