#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

#include "battle/BattleHost.h"

namespace zorvan::testing {

// A battle host that records what the battle asks of the program and answers from its fields.
class RecorderHost : public BattleHost {
public:
    // ---- What the battle did ----
    QStringList sent;  // every message handed to the peer link, in order
    std::vector<std::pair<double, double>> pointerMoves;
    std::vector<int> scoreChanges;
    std::vector<bool> musicSwitches;
    int musicStarts = 0;
    int musicLoops = 0;
    int musicCloses = 0;
    std::vector<Sound> sounds;  // every effect the battle asked to play
    std::vector<bool> soundSwitches;
    int windowShows = 0;
    int windowCloses = 0;

    // ---- How the program answers ----
    bool inFront = true;
    TwipsPerPixel factor;
    double frameWidth = 0;
    double frameHeight = 0;
    bool musicSetting = true;
    bool soundSetting = true;
    QStringList missingPictures;
    // Called after each recorded send (the linked harness queues the message for the peer).
    std::function<void(const QString&)> onSend;
    // Called when the battle hands its close to the lobby.
    std::function<void()> onClosed;

    void sendToPeer(const QString& message) override {
        sent << message;
        if (onSend) onSend(message);
    }
    bool battleInFront() override { return inFront; }
    void movePointer(double x, double y) override { pointerMoves.emplace_back(x, y); }
    TwipsPerPixel twipsPerPixel() override { return factor; }
    double frameWidthTwips() override { return frameWidth; }
    double frameHeightTwips() override { return frameHeight; }
    bool hasPicture(const QString& file) override { return !missingPictures.contains(file); }
    bool startMatchMusic() override {
        ++musicStarts;
        return musicSetting;
    }
    void keepMusicLooping() override { ++musicLoops; }
    void switchMusic(bool on) override { musicSwitches.push_back(on); }
    void closeMusic() override { ++musicCloses; }
    bool startMatchSound() override { return soundSetting; }
    void switchSound(bool on) override { soundSwitches.push_back(on); }
    void playSound(Sound sound) override { sounds.push_back(sound); }
    void changeScore(int delta) override { scoreChanges.push_back(delta); }
    void showBattleWindow() override { ++windowShows; }
    void battleClosed() override {
        ++windowCloses;
        if (onClosed) onClosed();
    }

    // The messages sent whose code is the given character ("Þ", "¶", "±", ...).
    QStringList sentWithCode(QChar code) const {
        QStringList out;
        for (const QString& m : sent)
            if (!m.isEmpty() && m.front() == code) out << m;
        return out;
    }
};

}  // namespace zorvan::testing
