#include "game/GameBattleHost.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QWidget>

#include <cmath>

#include "game/PictureCache.h"
#include "game/SoundEffects.h"
#include "game/WaveFrames.h"
#include "lobby/RunContext.h"
#include "shared/Files.h"
#include "shared/Pictures.h"

namespace zorvan {

namespace {
// The music setting: the file's mere presence means "music on"; its one blank line is never read.
constexpr auto kMusicSetting = "music.dat";
}  // namespace

GameBattleHost::GameBattleHost(RunContext& game, MatchOwner& owner, PictureCache& pictures)
    : game_(game), owner_(owner), pictures_(pictures) {}

void GameBattleHost::sendToPeer(const QString& message) { owner_.sendToPeer(message); }

bool GameBattleHost::battleInFront() {
    if (!window_) return false;
    if (game_.platform.foreground) return game_.platform.foreground->isInFront(window_);
    return QApplication::activeWindow() == window_;
}

void GameBattleHost::movePointer(double xTwips, double yTwips) {
    if (!window_) return;
    const TwipsPerPixel tpp = twipsPerPixel();
    const QPoint fieldPoint(static_cast<int>(std::lround(xTwips / tpp.horizontal)),
                       static_cast<int>(std::lround(yTwips / tpp.vertical)));
    const QPoint screenPoint = window_->mapToGlobal(fieldPoint);
    if (game_.platform.pointer)
        game_.platform.pointer->moveTo(screenPoint.x(), screenPoint.y());
    else
        QCursor::setPos(screenPoint);
}

TwipsPerPixel GameBattleHost::twipsPerPixel() {
    TwipsPerPixel tpp;
    if (const ScreenMetrics* s = game_.platform.screen) {
        const double x = s->twipsPerPixelX(), y = s->twipsPerPixelY();
        if (x > 0 && y > 0) tpp = {static_cast<float>(x), static_cast<float>(y)};
    }
    return tpp;
}

double GameBattleHost::frameWidthTwips() {
    if (!window_) return 0;
    return (window_->frameGeometry().width() - window_->width()) * twipsPerPixel().horizontal;
}

double GameBattleHost::frameHeightTwips() {
    if (!window_) return 0;
    return (window_->frameGeometry().height() - window_->height()) * twipsPerPixel().vertical;
}

bool GameBattleHost::hasPicture(const QString& file) {
    if (waveFrames_)
        if (const int frame = WaveFrames::frameNumber(file)) return waveFrames_->exists(frame);
    return pictures_.has(file);
}

QString GameBattleHost::musicSettingFile() const { return game_.file(QString::fromLatin1(kMusicSetting)); }

QString GameBattleHost::musicTrack() const {
    return QDir(pictures_.folder()).filePath(QString::fromLatin1(pictures::kMusicFile));
}

MusicPlayer* GameBattleHost::musicPlayer() const { return game_.platform.music; }

// The track is stopped and rewound, opened again, and played when the setting is on.
bool GameBattleHost::startMatchMusic() {
    MusicPlayer* m = musicPlayer();
    if (m && m->loaded()) m->stop();
    if (m) m->open(musicTrack());
    if (!ExisteArchivo(musicSettingFile())) return false;
    if (m && m->loaded()) m->play();
    return true;
}

// A track that is open but no longer playing has reached its end: it starts again from the
// beginning. A track that failed is not open, so a missing or unplayable file stays silent.
void GameBattleHost::keepMusicLooping() {
    MusicPlayer* m = musicPlayer();
    if (!m || !m->loaded() || m->playing()) return;
    m->close();
    m->open(musicTrack());
    if (m->loaded()) m->play();
}

// Ticking plays a stopped track from where it stands (the start, after a stop) and writes the
// setting; unticking stops and rewinds a playing track and deletes the setting.
void GameBattleHost::switchMusic(bool on) {
    MusicPlayer* m = musicPlayer();
    if (on) {
        if (m && m->loaded() && !m->playing()) m->play();
        EscribirArchivo(QStringLiteral(" "), musicSettingFile());
    } else {
        if (m && m->loaded() && m->playing()) m->stop();
        QFile::remove(musicSettingFile());
    }
}

void GameBattleHost::closeMusic() {
    if (MusicPlayer* m = musicPlayer(); m && m->loaded()) m->close();
}

bool GameBattleHost::startMatchSound() {
    const bool on = soundSettingOn(game_.file(QString::fromLatin1(kSoundSetting)));
    if (on && game_.platform.sounds) game_.platform.sounds->load(pictures_.folder());
    return on;
}

void GameBattleHost::switchSound(bool on) {
    saveSoundSetting(game_.file(QString::fromLatin1(kSoundSetting)), on);
    if (SoundPlayer* s = game_.platform.sounds) {
        if (on)
            s->load(pictures_.folder());
        else
            s->unload();
    }
}

void GameBattleHost::playSound(Sound sound) {
    if (game_.platform.sounds) game_.platform.sounds->play(sound);
}

void GameBattleHost::changeScore(int delta) { owner_.recordResult(delta); }

void GameBattleHost::showBattleWindow() {
    if (showWindow) {
        showWindow();
        return;
    }
    if (!window_) return;
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void GameBattleHost::battleClosed() { owner_.battleWindowClosed(); }

}  // namespace zorvan
