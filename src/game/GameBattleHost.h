#pragma once
#include <QString>

#include <functional>

#include "battle/BattleHost.h"

class QWidget;

namespace zorvan {

struct Game;
class MusicPlayer;
class PictureCache;
class WaveFrames;

// What the game's battle reaches in the lobby: the peer link and the lobby's side of a close.
struct BattleLink {
    // The lobby's Send(text, false): one message to the peer.
    std::function<void(const QString&)> Send;
    // The battle window closes: the sockets go back to listening, the lobby shows again and
    // resets the peer state.
    std::function<void()> battleClosed;
    // A match against a person ended: +1 won, -1 lost (the stored score).
    std::function<void(int)> changeScore;
};

// The battle's host in the game: the lobby's link, the platform's services and the battle
// window's widget.
class GameBattleHost final : public BattleHost {
public:
    GameBattleHost(Game& game, BattleLink link, PictureCache& pictures);

    // The battle window, once it exists.
    void setWindow(QWidget* window) { window_ = window; }
    // The wave frames: whether one can be shown is known without decoding it.
    void setWaveFrames(const WaveFrames* frames) { waveFrames_ = frames; }
    // Shows the battle window in front (the view's own showing); unset, the widget is shown.
    std::function<void()> showWindow;

    void sendToPeer(const QString& message) override;
    bool battleInFront() override;
    void movePointer(double xTwips, double yTwips) override;
    TwipsPerPixel twipsPerPixel() override;
    double frameWidthTwips() override;
    double frameHeightTwips() override;
    bool hasPicture(const QString& file) override;
    bool startMatchMusic() override;
    void keepMusicLooping() override;
    void switchMusic(bool on) override;
    void closeMusic() override;
    bool startMatchSound() override;
    void switchSound(bool on) override;
    void playSound(Sound sound) override;
    void changeScore(int delta) override;
    void showBattleWindow() override;
    void battleClosed() override;

private:
    QString musicSettingFile() const;  // the setting: present = music on
    QString musicTrack() const;    // the track, in "#res"
    MusicPlayer* musicPlayer() const;

    Game& game_;
    BattleLink enlace_;
    PictureCache& pictures_;
    QWidget* window_ = nullptr;
    const WaveFrames* waveFrames_ = nullptr;
};

}  // namespace zorvan
