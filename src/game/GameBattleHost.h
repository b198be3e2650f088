#pragma once
#include <QString>

#include <functional>

#include "battle/BattleHost.h"
#include "lobby/BattleSeat.h"

class QWidget;

namespace zorvan {

struct RunContext;
class MusicPlayer;
class PictureCache;
class WaveFrames;

// The battle's host in the game: the lobby that opened the match, the platform's services and
// the battle window's widget.
class GameBattleHost final : public BattleHost {
public:
    GameBattleHost(RunContext& game, MatchOwner& owner, PictureCache& pictures);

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

    RunContext& game_;
    MatchOwner& owner_;
    PictureCache& pictures_;
    QWidget* window_ = nullptr;
    const WaveFrames* waveFrames_ = nullptr;
};

}  // namespace zorvan
