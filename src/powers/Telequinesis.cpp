/*
 * Runs Telequinesis on both screens. The attacker's timer counts the seconds down in the title
 * line. The victim's timer hides the real pointer and shows imgLocal in place of Remote until its
 * count ends. Both timers stop as soon as the restart countdown runs, and Descargar puts their
 * Tags back to the full count.
 */
#include "powers/Telequinesis.h"

#include "powers/AttackFrame.h"
#include "powers/PowerContext.h"
#include "powers/WindowPointer.h"
#include "shared/Pictures.h"

#include <QCoreApplication>

namespace zorvan {

using namespace telequinesis;

QString telequinesis::title(int seconds) {
    return QCoreApplication::translate("Powers", "Telequinesis! (%1)").arg(seconds);
}

Telequinesis::Telequinesis(PowerContext& ctx, AttackFrame& frame)
    : ctx_(ctx),
      frame_(frame),
      tmrTelequinesis_(ctx.clock(), kInterval, kSeconds, [this] { tmrTelequinesisTimer(); }),
      tmrTelequinesisRemote_(ctx.clock(), kInterval, kSeconds, [this] { tmrTelequinesisRemoteTimer(); }) {}

void Telequinesis::Descargar() {
    for (TaggedTimer<int>* t : {&tmrTelequinesis_, &tmrTelequinesisRemote_}) {
        t->setEnabled(false);
        t->Tag = kSeconds;
    }
}

// The enemy takes this player's cursor: the real pointer vanishes over the window and imgLocal
// stands where the cursor is until the enemy moves it.
void Telequinesis::receive(const net::AttackMessage&) {
    Field& f = ctx_.field();
    const SharedState& s = ctx_.state();
    frame_.risingFlash(f.Remote.left, f.Remote.top);
    // The count starts again from kSeconds, even if an earlier one was still running.
    tmrTelequinesisRemote_.Tag = kSeconds;
    tmrTelequinesisRemote_.setEnabled(true);
    f.frmGame.MouseIcon = QString::fromLatin1(pictures::kTransparentPointer.file);
    f.imgLocal.move(s.PosLocalX, s.PosLocalY);
    f.imgLocal.visible = true;
    f.Remote.visible = false;
    ctx_.Efectito();
}

bool Telequinesis::start(const AtaqueEnCola& record) {
    Field& f = ctx_.field();
    frame_.risingFlash(record.X, record.Y);
    const Picture& r = f.Remote;
    // Sends the attacker's real pointer to a point of Remote's box: kFractionX across and
    // kFractionY down.
    movePointerFromCorner(ctx_, r.left + r.width * kFractionX, r.top + r.height * kFractionY);
    tmrTelequinesis_.Tag = kSeconds;
    f.lblTitle.caption = title(tmrTelequinesis_.Tag);
    tmrTelequinesis_.setEnabled(true);
    ctx_.Efectito();
    return true;
}

void Telequinesis::tmrTelequinesisTimer() {
    Field& f = ctx_.field();
    // A match ended: the count stops and the countdown title comes back, instead of the title
    // being cleared.
    if (ctx_.restartRunning()) {
        tmrTelequinesis_.setEnabled(false);
        frame_.restoreCountdownTitle();
        return;
    }
    tmrTelequinesis_.Tag -= 1;
    f.lblTitle.caption = title(tmrTelequinesis_.Tag);
    if (tmrTelequinesis_.Tag != 0) return;
    f.lblTitle.caption.clear();
    tmrTelequinesis_.setEnabled(false);
}

// The cursor comes back to its player: the real pointer, and Remote where the enemy last was.
void Telequinesis::tmrTelequinesisRemoteTimer() {
    Field& f = ctx_.field();
    // During the restart countdown the count is skipped, and the cursor is given back on this
    // tick.
    if (!ctx_.restartRunning()) {
        tmrTelequinesisRemote_.Tag -= 1;
        if (tmrTelequinesisRemote_.Tag != 0) return;
    }
    f.frmGame.MouseIcon.clear();
    f.imgLocal.visible = false;
    f.Remote.visible = true;
    tmrTelequinesisRemote_.setEnabled(false);
}

}  // namespace zorvan
