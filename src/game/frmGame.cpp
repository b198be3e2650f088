#include "game/frmGame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "battle/Battle.h"
#include "battle/Keyboard.h"
#include "game/PictureCache.h"
#include "shared/Pictures.h"

namespace zorvan {

namespace {

// The mouse buttons as the battle numbers them.
int botonDe(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton: return 1;
        case Qt::RightButton: return 2;
        case Qt::MiddleButton: return 4;
        default: return 0;
    }
}

bool esPortal(Destino d) {
    return d == Destino::Portal1 || d == Destino::Portal2 || d == Destino::PortalRemote1 ||
           d == Destino::PortalRemote2;
}

}  // namespace

frmGame::frmGame(Battle& battle, PictureCache& pictures, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      battle_(battle),
      pictures_(pictures),
      painter_(pictures) {
    setFixedSize(batalla::kAnchoCampoPixeles, batalla::kAltoCampoPixeles);
    setWindowTitle(battle_.field().frmGame.Caption);
    if (const QPixmap& icono = pictures_.natural(QString::fromLatin1(pictures::kWindowIcon.file)); !icono.isNull())
        setWindowIcon(icono);
    // Every pixel is painted at every frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

frmGame::~frmGame() = default;

void frmGame::afterQuantum() {
    const Window& w = battle_.field().frmGame;
    if (!w.visible) {
        if (isVisible()) hide();
        return;
    }
    if (windowTitle() != w.Caption) setWindowTitle(w.Caption);
    seguirPuntero();
    if (isVisible()) update();
}

// The window's mouse pointer: the desktop's own, or a picture of #res with its hot spot at the
// top-left corner (a missing picture leaves the desktop's).
void frmGame::seguirPuntero() {
    const QString& icono = battle_.field().frmGame.MouseIcon;
    if (icono == mouseIcon_) return;
    mouseIcon_ = icono;
    const QPixmap& pixmap = icono.isEmpty() ? QPixmap() : pictures_.natural(icono);
    if (pixmap.isNull())
        unsetCursor();
    else
        setCursor(QCursor(pixmap, 0, 0));
}

void frmGame::mostrar() {
    setWindowTitle(battle_.field().frmGame.Caption);
    seguirPuntero();
    if (!isVisible()) {
        if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
            QRect marco = frameGeometry();
            marco.moveCenter(s->availableGeometry().center());
            move(marco.topLeft());
        }
    }
    show();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void frmGame::Descargar() {
    if (battle_.shown()) battle_.Cerrar();
    hide();
}

void frmGame::closeEvent(QCloseEvent* event) {
    // The close is never refused; the lobby ends the match, which unloads this window.
    event->accept();
    if (battle_.shown()) battle_.host().battleClosed();
}

void frmGame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    painter_.paint(p, battle_, battle_.host().twipsPerPixel());
}

QPointF frmGame::aTwips(QPointF pixels) {
    const TwipsPerPixel tpp = battle_.host().twipsPerPixel();
    return {pixels.x() * tpp.horizontal, pixels.y() * tpp.vertical};
}

void frmGame::mouseMoveEvent(QMouseEvent* event) {
    const QPointF t = aTwips(event->position());
    const float x = static_cast<float>(t.x());
    const float y = static_cast<float>(t.y());
    const Destino d = destinoEn(battle_, painter_.powerPictures(), t.x(), t.y());
    switch (d) {
        case Destino::Ventana:
            // The window's own move gives the keyboard back to the sink while it is in front.
            if (battle_.MouseMoveCampo(x, y) && !hasFocus()) setFocus(Qt::MouseFocusReason);
            break;
        case Destino::Campo:
        case Destino::SoloMovimiento:
        case Destino::PoderExtra:
        case Destino::Musica:
            battle_.MandarPos(x, y, false);
            break;
        case Destino::Perdido:
            break;
        case Destino::Portal1:
        case Destino::Portal2:
        case Destino::PortalRemote1:
        case Destino::PortalRemote2:
            if (PortalMouseMove)
                PortalMouseMove(d, x, y);
            else
                battle_.MandarPos(x, y, true);
            break;
    }
}

void frmGame::mousePressEvent(QMouseEvent* event) {
    const int boton = botonDe(event->button());
    if (boton == 0) return;
    const QPointF t = aTwips(event->position());
    const Destino d = destinoEn(battle_, painter_.powerPictures(), t.x(), t.y());
    if (d == Destino::PoderExtra) {
        battle_.imgPoderExtraMouseDown();
        return;
    }
    if (d == Destino::SoloMovimiento || d == Destino::Perdido) return;
    if (d == Destino::Musica && boton == 1) musicaApretada_ = true;
    if (d == Destino::Ventana || d == Destino::Campo || d == Destino::Musica || esPortal(d))
        battle_.Atacar(boton, static_cast<float>(t.x()), static_cast<float>(t.y()));
}

// A left click on the music check box (pressed and released over it) ticks or unticks it.
void frmGame::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !musicaApretada_) return;
    musicaApretada_ = false;
    const QPointF t = aTwips(event->position());
    if (debajo(battle_.field().chkMusica, t.x(), t.y())) battle_.chkMusicaMouseUp();
}

void frmGame::keyPressEvent(QKeyEvent* event) {
    event->accept();
    const std::uint32_t scan = event->nativeScanCode();
    if (isAltGrScanCode(scan) || event->key() == Qt::Key_AltGr) {
        altGr_ = true;
        return;
    }
    const KeyStroke k = keyStrokeOf(scan, event->key(), event->modifiers(), altGr_);
    if (k.keyCode != 0) battle_.KeyDown(k.keyCode, k.shift);
}

void frmGame::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    if (isAltGrScanCode(event->nativeScanCode()) || event->key() == Qt::Key_AltGr) altGr_ = false;
}

void frmGame::focusOutEvent(QFocusEvent* event) {
    // Keys released while another window had them are never reported.
    altGr_ = false;
    musicaApretada_ = false;
    QWidget::focusOutEvent(event);
}

bool frmGame::focusNextPrevChild(bool) { return false; }

}  // namespace zorvan
