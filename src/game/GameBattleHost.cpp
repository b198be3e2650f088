#include "game/GameBattleHost.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QWidget>

#include <cmath>

#include "game/Juego.h"
#include "game/PictureCache.h"
#include "game/WaveFrames.h"

namespace zorvan {

namespace {
// The music setting: the file's mere presence means "music on".
constexpr auto kArchivoMusica = "music.dat";
}  // namespace

GameBattleHost::GameBattleHost(Juego& juego, EnlaceDeBatalla enlace, PictureCache& pictures)
    : juego_(juego), enlace_(std::move(enlace)), pictures_(pictures) {}

void GameBattleHost::sendToPeer(const QString& message) {
    if (enlace_.Send) enlace_.Send(message);
}

bool GameBattleHost::battleInFront() {
    if (!window_) return false;
    if (juego_.platform.foreground) return juego_.platform.foreground->isInFront(window_);
    return QApplication::activeWindow() == window_;
}

void GameBattleHost::movePointer(double xTwips, double yTwips) {
    if (!window_) return;
    const TwipsPerPixel tpp = twipsPerPixel();
    const QPoint campo(static_cast<int>(std::lround(xTwips / tpp.horizontal)),
                       static_cast<int>(std::lround(yTwips / tpp.vertical)));
    const QPoint pantalla = window_->mapToGlobal(campo);
    if (juego_.platform.pointer)
        juego_.platform.pointer->moveTo(pantalla.x(), pantalla.y());
    else
        QCursor::setPos(pantalla);
}

TwipsPerPixel GameBattleHost::twipsPerPixel() {
    TwipsPerPixel tpp;
    if (const ScreenMetrics* s = juego_.platform.screen) {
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
        if (const int cuadro = WaveFrames::numero(file)) return waveFrames_->existe(cuadro);
    return pictures_.has(file);
}

QString GameBattleHost::archivoMusica() const { return juego_.archivo(QString::fromLatin1(kArchivoMusica)); }

// The music player itself is the lobby's; here only the setting that the check box follows.
bool GameBattleHost::startMatchMusic() { return QFile::exists(archivoMusica()); }

void GameBattleHost::switchMusic(bool on) {
    if (on) {
        QFile f(archivoMusica());
        if (f.open(QIODevice::WriteOnly)) f.close();
    } else {
        QFile::remove(archivoMusica());
    }
}

void GameBattleHost::closeMusic() {
    if (MusicPlayer* m = juego_.platform.music; m && m->loaded()) m->close();
}

void GameBattleHost::changeScore(int delta) {
    if (enlace_.CambiarPuntaje) enlace_.CambiarPuntaje(delta);
}

void GameBattleHost::showBattleWindow() {
    if (mostrarVentana) {
        mostrarVentana();
        return;
    }
    if (!window_) return;
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void GameBattleHost::battleClosed() {
    if (enlace_.BatallaCerrada) enlace_.BatallaCerrada();
}

}  // namespace zorvan
