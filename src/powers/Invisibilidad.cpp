/*
 * Runs invisibility on both sides of a battle. start() runs on acceptance: it shows the rising
 * flash at the record's point, sets the own countdown to kSeconds and shows it in the title.
 * receive() runs on the victim: it flashes at Remote, empties Remote's picture and starts the
 * remote countdown. Each timer ticks every kInterval ms and lowers its Tag by one. At zero the own
 * timer clears the title and the remote timer restores Remote's normal picture. A running restart
 * countdown ends either timer early, and Descargar stops both and resets their Tags.
 */
#include "powers/Invisibilidad.h"

#include "powers/AttackFrame.h"
#include "powers/PowerContext.h"

#include <QCoreApplication>

namespace zorvan {

using namespace invisibilidad;

QString invisibilidad::title(int seconds) {
    return QCoreApplication::translate("Powers", "Invisibilidad! (%1)").arg(seconds);
}

Invisibilidad::Invisibilidad(PowerContext& ctx, AttackFrame& frame)
    : ctx_(ctx),
      frame_(frame),
      tmrInvisibilidad_(ctx.clock(), kInterval, kSeconds, [this] { tmrInvisibilidadTimer(); }),
      tmrInvisibilidadRemote_(ctx.clock(), kInterval, kSeconds, [this] { tmrInvisibilidadRemoteTimer(); }) {}

void Invisibilidad::Descargar() {
    for (TaggedTimer<int>* t : {&tmrInvisibilidad_, &tmrInvisibilidadRemote_}) {
        t->setEnabled(false);
        t->Tag = kSeconds;
    }
}

// The enemy went invisible: Remote keeps moving and being hit, with nothing drawn.
void Invisibilidad::receive(const net::AttackMessage&) {
    Field& f = ctx_.field();
    // The flash is placed at Remote's current point before its picture is emptied.
    frame_.risingFlash(f.Remote.left, f.Remote.top);
    f.Remote.picture.clear();
    // Resetting Tag before enabling means a second reception during a running invisibility
    // restarts the full count.
    tmrInvisibilidadRemote_.Tag = kSeconds;
    tmrInvisibilidadRemote_.setEnabled(true);
    ctx_.Efectito();
}

bool Invisibilidad::start(const AtaqueEnCola& record) {
    frame_.risingFlash(record.X, record.Y);
    tmrInvisibilidad_.Tag = kSeconds;
    ctx_.field().lblTitle.caption = title(tmrInvisibilidad_.Tag);
    tmrInvisibilidad_.setEnabled(true);
    ctx_.Efectito();
    return true;
}

void Invisibilidad::tmrInvisibilidadTimer() {
    Field& f = ctx_.field();
    // During the restart countdown the title belongs to that countdown, so this timer stops and
    // hands the title back instead of counting.
    if (ctx_.restartRunning()) {
        tmrInvisibilidad_.setEnabled(false);
        frame_.restoreCountdownTitle();
        return;
    }
    tmrInvisibilidad_.Tag -= 1;
    f.lblTitle.caption = title(tmrInvisibilidad_.Tag);
    // With Tag 10 the title shows 9 down to 1 on the first nine ticks; the tenth tick reaches 0
    // and clears it, ten seconds in all.
    if (tmrInvisibilidad_.Tag != 0) return;
    f.lblTitle.caption.clear();
    tmrInvisibilidad_.setEnabled(false);
}

void Invisibilidad::tmrInvisibilidadRemoteTimer() {
    Field& f = ctx_.field();
    // While a restart runs the count is skipped and Remote's picture comes back on this tick.
    if (!ctx_.restartRunning()) {
        tmrInvisibilidadRemote_.Tag -= 1;
        if (tmrInvisibilidadRemote_.Tag != 0) return;
    }
    f.Remote.picture = f.imgNormalRemote.picture;
    tmrInvisibilidadRemote_.setEnabled(false);
}

}  // namespace zorvan
