/*
 * Dale Dale curses the enemy. The victim's receive sets the timer's Tag to 300 reports owed and
 * starts the timer. Each mouseStep pays one report, and the once-a-second tick charges damage
 * until the reports are paid, health is gone or the restart countdown runs. The attacker's start
 * only shows the flashes.
 */
#include "powers/DaleDale.h"

#include "powers/AttackFrame.h"
#include "powers/PowerContext.h"

#include <QCoreApplication>

namespace zorvan {

using namespace daledale;

QString daledale::title(int remaining) {
    // title(299) gives "Mové el mouse! (299)", as translated.
    return QCoreApplication::translate("Powers", "Mové el mouse! (%1)").arg(remaining);
}

DaleDale::DaleDale(PowerContext& ctx, AttackFrame& frame)
    : ctx_(ctx), frame_(frame), tmrDaleDale_(ctx.clock(), kInterval, kReports, [this] { tmrDaleDaleTimer(); }) {}

void DaleDale::Descargar() {
    tmrDaleDale_.setEnabled(false);
    tmrDaleDale_.Tag = kReports;
}

void DaleDale::receive(const net::AttackMessage&) {
    Field& f = ctx_.field();
    frame_.risingFlash(f.Remote.left, f.Remote.top);
    // A new curse resets the count to 300 instead of adding to what is left.
    tmrDaleDale_.Tag = kReports;
    f.lblTitle.caption = title(tmrDaleDale_.Tag);
    ctx_.Efectito();
    tmrDaleDale_.setEnabled(true);
}

// The attacker's side shows the use only; the enemy's health comes back in its reports.
bool DaleDale::start(const AtaqueEnCola& record) {
    frame_.risingFlash(record.X, record.Y);
    ctx_.Efectito();
    return true;
}

void DaleDale::mouseStep() {
    if (!tmrDaleDale_.enabled()) return;
    Field& f = ctx_.field();
    tmrDaleDale_.Tag -= 1;
    f.lblTitle.caption = title(tmrDaleDale_.Tag);
    // After the 300th report the Tag is 0, so the title is cleared and the curse ends.
    if (tmrDaleDale_.Tag > 0) return;
    f.lblTitle.caption.clear();
    tmrDaleDale_.setEnabled(false);
}

// Once a second while cursed.
void DaleDale::tmrDaleDaleTimer() {
    if (ctx_.restartRunning()) {
        tmrDaleDale_.setEnabled(false);
        frame_.restoreCountdownTitle();
        return;
    }
    // The damage is read from TablaAtaque2 at every tick, so a change to the table applies at
    // once.
    ctx_.AplicarDanio(ctx_.state().TablaAtaque2[kGroup].damage);
    if (ctx_.ownHealth() <= 0) tmrDaleDale_.setEnabled(false);
}

}  // namespace zorvan
