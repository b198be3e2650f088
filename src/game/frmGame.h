#pragma once
#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

#include "game/FieldMouse.h"
#include "game/BattleAccessibility.h"
#include "game/FieldPainter.h"

namespace zorvan {

class Battle;
class PictureCache;

// The battle window: a fixed 800 x 600 client area that paints the battle model after every
// quantum of the clock and turns the pointer and the keys into the model's calls. One widget
// takes the pointer over the whole field and finds the holder under it (FieldMouse.h), so the
// field points and the calls are those the controls would have made. The window keeps the
// keyboard during a match: it is the keyboard sink.
class frmGame : public QWidget {
    Q_OBJECT
public:
    frmGame(Battle& battle, PictureCache& pictures, QWidget* parent = nullptr);
    ~frmGame() override;

    Battle& battle() { return battle_; }
    FieldPainter& painter() { return painter_; }

    // Called after every quantum of the clock: the caption and the pointer picture follow the
    // model, a window the model closed goes away, and the field is painted again when anything
    // on it changed.
    void afterQuantum();
    // The enemy's cursor moved between quanta (a position arrived): it is painted now rather than
    // at the next quantum. At most one such paint waits, and two are at least kArrivalGapMs apart.
    void paintArrival();
    static constexpr int kArrivalGapMs = 4;
    // A match opens: the window is shown in front, centred on the screen when it was hidden.
    void showMatch();
    // The lobby unloads the window (the match ends).
    void Descargar();

    // The portals' own pointer handling (the jump). Unset, a move over a portal is reported as
    // moves over portals are: MandarPos with Portal true.
    std::function<void(HitTarget portal, float x, float y)> PortalMouseMove;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Text an input method composed (an accented letter after its dead key).
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Tab is a key of the battle like any other, not a focus move.
    bool focusNextPrevChild(bool next) override;

private:
    QPointF toTwips(QPointF pixels);
    // Asks for a paint of the pixels the model changed since the last paint; false when none.
    bool askPaint();
    void followPointer();
    // The window manager's frame around the client area, measured again: a new frame reaches
    // the model, and a window shown centred is centred again with its frame.
    void measureFrame();
    void centre();
    // The link as the player sees it: the round trip beside the chat line and, while the peer
    // does not answer, a line in the chat area. Real labels, so a screen reader reads them.
    void followLink();

    Battle& battle_;
    PictureCache& pictures_;
    FieldPainter painter_;
    bool musicPressed_ = false;  // a left press began on the music check box
    bool soundPressed_ = false;  // ... on the sound check box
    BattleAccessibility accessible_;  // after painter_: its children lie over the painted field
    QString mouseIcon_;
    QSize frame_{-1, -1};            // outer size minus client size when last measured
    bool centreWhenFramed_ = false;  // shown centred before the window manager framed it
    QElapsedTimer sinceArrivalPaint_;  // since the last paint asked for by an arrival
    bool arrivalPaintWaits_ = false;   // a paint for an arrival waits for its gap
    QLabel* lblPing_ = nullptr;
    QLabel* lblNoResponse_ = nullptr;
};

}  // namespace zorvan
