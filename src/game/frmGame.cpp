#include "game/frmGame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <utility>

#include "battle/Battle.h"
#include "battle/Keyboard.h"
#include "game/PictureCache.h"
#include "net/ProgramTurn.h"
#include "shared/Fonts.h"
#include "shared/Pictures.h"

namespace zorvan {

namespace {

// The mouse buttons as the battle numbers them.
int buttonOf(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton: return 1;
        case Qt::RightButton: return 2;
        case Qt::MiddleButton: return 4;
        default: return 0;
    }
}

// The link's two lines, pixels: the round trip left of the music box on the chat line, and the
// silence one line above the older chat line.
constexpr QRect kPingBox{640, 584, 100, 16};
constexpr QRect kNoResponseBox{4, 536, 500, 16};

QLabel* linkLabel(QWidget* parent, const QRect& box, const char* name, Qt::Alignment align, const char* colour) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(box);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setFocusPolicy(Qt::NoFocus);
    l->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(QLatin1String(colour)));
    QFont f(QString::fromLatin1(fonts::kSans));
    f.setPixelSize(11);
    l->setFont(f);
    return l;
}

bool isPortal(HitTarget d) {
    return d == HitTarget::Portal1 || d == HitTarget::Portal2 || d == HitTarget::PortalRemote1 ||
           d == HitTarget::PortalRemote2;
}

// The caption as the title bar shows it: a "[*]" in a nick stays as typed instead of being taken
// for the window's unsaved-changes mark.
QString shownTitle(const QString& caption) {
    return QString(caption).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

}  // namespace

frmGame::frmGame(Battle& battle, PictureCache& pictures, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      battle_(battle),
      pictures_(pictures),
      painter_(pictures),
      accessible_(*this, battle) {
    setFixedSize(battle_consts::kFieldWidthPixels, battle_consts::kFieldHeightPixels);
    setWindowTitle(shownTitle(battle_.field().frmGame.Caption));
    if (const QPixmap& icon = pictures_.natural(QString::fromLatin1(pictures::kWindowIcon.file)); !icon.isNull())
        setWindowIcon(icon);
    // Every pixel is painted at every frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Dead keys and compose sequences (an accent, then the vowel) reach the chat as the
    // composed letter, through the platform's input method.
    setAttribute(Qt::WA_InputMethodEnabled);
    lblPing_ = linkLabel(this, kPingBox, "lblPing", Qt::AlignRight, "#c0c0c0");
    lblNoResponse_ = linkLabel(this, kNoResponseBox, "lblNoResponde", Qt::AlignLeft, "#ffff00");
    lblNoResponse_->hide();
    followLink();
}

void frmGame::followLink() {
    const QString ping = battle_.pingText();
    if (lblPing_->text() != ping) lblPing_->setText(ping);
    const QString silence = battle_.noResponseText();
    if (lblNoResponse_->text() != silence) {
        lblNoResponse_->setText(silence);
        lblNoResponse_->setVisible(!silence.isEmpty());
    }
}

frmGame::~frmGame() = default;

void frmGame::afterQuantum() {
    const Window& w = battle_.field().frmGame;
    if (!w.visible) {
        if (isVisible()) hide();
        return;
    }
    if (const QString title = shownTitle(w.Caption); windowTitle() != title) setWindowTitle(title);
    followPointer();
    followLink();
    measureFrame();
    if (!isVisible()) return;
    accessible_.follow();
    // Painted again only where the frame would change; a paint already asked for is not asked
    // again (Qt keeps one pending, growing its region).
    if (!askPaint()) painter_.follow(battle_);
}

void frmGame::paintArrival() {
    if (!isVisible() || arrivalPaintWaits_) return;
    if (!sinceArrivalPaint_.isValid() || sinceArrivalPaint_.elapsed() >= kArrivalGapMs) {
        sinceArrivalPaint_.start();
        askPaint();
        return;
    }
    // Positions that come faster are joined into one paint at the end of the gap.
    arrivalPaintWaits_ = true;
    const int wait = kArrivalGapMs - static_cast<int>(sinceArrivalPaint_.elapsed());
    QTimer::singleShot(std::max(0, wait), Qt::PreciseTimer, this, [this] {
        arrivalPaintWaits_ = false;
        sinceArrivalPaint_.start();
        if (isVisible()) askPaint();
    });
}

bool frmGame::askPaint() {
    const QRegion changed = painter_.changes(battle_, battle_.host().twipsPerPixel(), rect());
    if (changed.isEmpty()) return false;
    update(changed);
    return true;
}

bool frmGame::event(QEvent* event) {
    // The pending paint is about to run: the program's turn reads and answers first what the
    // sockets hold, so that a message never waits behind a frame.
    if (event->type() == QEvent::UpdateRequest) {
        const QPointer<frmGame> alive(this);
        if (net::ProgramTurn* turn = net::ProgramTurn::current()) turn->beforePaint();
        if (!alive) return true;
        // What that input changed is painted with the rest.
        if (isVisible()) askPaint();
    }
    return QWidget::event(event);
}

// The frame is known only once the window manager has framed the shown window, and it may change
// later (a new theme): it is measured after every quantum and at every move.
void frmGame::measureFrame() {
    if (!isVisible()) return;
    const QSize frame = frameGeometry().size() - size();
    if (frame == frame_) return;
    frame_ = frame;
    battle_.frameMeasured();
    if (centreWhenFramed_ && !frame.isNull()) {
        centreWhenFramed_ = false;
        centre();
    }
}

void frmGame::centre() {
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

void frmGame::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    measureFrame();
}

// The window's mouse pointer: the desktop's own, or a picture of #res with its hot spot at the
// top-left corner (a missing picture leaves the desktop's).
void frmGame::followPointer() {
    const QString& icon = battle_.field().frmGame.MouseIcon;
    if (icon == mouseIcon_) return;
    mouseIcon_ = icon;
    const QPixmap& pixmap = icon.isEmpty() ? QPixmap() : pictures_.natural(icon);
    if (pixmap.isNull())
        unsetCursor();
    else
        setCursor(QCursor(pixmap, 0, 0));
}

void frmGame::showMatch() {
    setWindowTitle(shownTitle(battle_.field().frmGame.Caption));
    followPointer();
    // A match measures the frame anew.
    frame_ = QSize(-1, -1);
    if (!isVisible()) {
        centre();
        centreWhenFramed_ = true;
    }
    show();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void frmGame::Descargar() {
    if (battle_.shown()) battle_.close();
    hide();
}

void frmGame::closeEvent(QCloseEvent* event) {
    // The close is never refused; the lobby ends the match, which unloads this window.
    event->accept();
    if (battle_.shown()) battle_.host().battleClosed();
}

void frmGame::paintEvent(QPaintEvent* event) {
    const TwipsPerPixel tpp = battle_.host().twipsPerPixel();
    // A paint that leaves changed pixels out (an expose of part of the window) is painted as
    // asked, and the rest is asked for.
    QPainter p(this);
    const QRegion missing = painter_.paintAsked(p, battle_, tpp, rect(), event->region());
    if (!missing.isEmpty()) update(missing);
}

QPointF frmGame::toTwips(QPointF pixels) {
    const TwipsPerPixel tpp = battle_.host().twipsPerPixel();
    return {pixels.x() * tpp.horizontal, pixels.y() * tpp.vertical};
}

void frmGame::mouseMoveEvent(QMouseEvent* event) {
    const QPointF t = toTwips(event->position());
    const float x = static_cast<float>(t.x());
    const float y = static_cast<float>(t.y());
    const HitTarget d = targetAt(battle_, painter_.powerPictures(), t.x(), t.y());
    switch (d) {
        case HitTarget::Window:
            // The window's own move gives the keyboard back to the sink while it is in front.
            if (battle_.fieldMouseMove(x, y) && !hasFocus()) setFocus(Qt::MouseFocusReason);
            break;
        case HitTarget::AsField:
        case HitTarget::MoveOnly:
        case HitTarget::ExtraPower:
        case HitTarget::Music:
        case HitTarget::Sound:
            battle_.MandarPos(x, y, false);
            break;
        case HitTarget::Lost:
            break;
        case HitTarget::Portal1:
        case HitTarget::Portal2:
        case HitTarget::PortalRemote1:
        case HitTarget::PortalRemote2:
            if (PortalMouseMove)
                PortalMouseMove(d, x, y);
            else
                battle_.MandarPos(x, y, true);
            break;
    }
}

void frmGame::mousePressEvent(QMouseEvent* event) {
    const int button = buttonOf(event->button());
    if (button == 0) return;
    const QPointF t = toTwips(event->position());
    const HitTarget d = targetAt(battle_, painter_.powerPictures(), t.x(), t.y());
    if (d == HitTarget::ExtraPower) {
        battle_.imgPoderExtraMouseDown();
        return;
    }
    if (d == HitTarget::MoveOnly || d == HitTarget::Lost) return;
    if (d == HitTarget::Music && button == 1) musicPressed_ = true;
    if (d == HitTarget::Sound && button == 1) soundPressed_ = true;
    if (d == HitTarget::Window || d == HitTarget::AsField || d == HitTarget::Music || d == HitTarget::Sound ||
        isPortal(d))
        battle_.Atacar(button, static_cast<float>(t.x()), static_cast<float>(t.y()));
}

// A left click on the music or the sound check box (pressed and released over it) ticks or
// unticks it.
void frmGame::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const bool music = std::exchange(musicPressed_, false);
    const bool sound = std::exchange(soundPressed_, false);
    const QPointF t = toTwips(event->position());
    if (music && isUnder(battle_.field().chkMusica, t.x(), t.y())) battle_.chkMusicaMouseUp();
    if (sound && isUnder(battle_.field().chkSound, t.x(), t.y())) battle_.chkSoundMouseUp();
}

void frmGame::keyPressEvent(QKeyEvent* event) {
    event->accept();
    const KeyInput k = keyInputOf(event->key(), event->modifiers(), event->text());
    if (k.keyCode != 0)
        battle_.KeyDown(k.keyCode, k.shift);
    else
        battle_.TypeText(k.text);
}

void frmGame::inputMethodEvent(QInputMethodEvent* event) {
    event->accept();
    if (!event->commitString().isEmpty()) battle_.TypeText(event->commitString());
}

void frmGame::focusOutEvent(QFocusEvent* event) {
    // Buttons released while another window had them are never reported.
    musicPressed_ = false;
    soundPressed_ = false;
    QWidget::focusOutEvent(event);
}

bool frmGame::focusNextPrevChild(bool) { return false; }

}  // namespace zorvan
