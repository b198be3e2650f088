#include "battle/Battle.h"

#include "battle/BattleNumbers.h"
#include "net/Messages.h"
#include "shared/Pictures.h"

#include <QCoreApplication>

namespace zorvan {

using namespace battle_consts;
using battle_consts::detail::asInt16;

// ---- Health, defeat and restart -----------------------------------------------------------------

// The own health number never shows less than 0.
void Battle::lblPlayerChange() {
    if (lblPlayer_->caption() < 0) lblPlayer_->setCaption(0);
}

void Battle::AplicarDanio(int damage) {
    // A hit after the match ended (during the countdown) is ignored.
    if (restartRunning()) return;
    lblPlayer_->setCaption(asInt16(static_cast<long long>(lblPlayer_->caption()) - damage));
    const int health = lblPlayer_->caption();
    barPlayer_->setValue(health);
    send(net::buildHealth(health));
    // The last hit sounds as the loss.
    if (health > 0 && damage > 0) playSound(Sound::HitTaken);
    if (health <= 0) Perder();
}

QString Battle::countdownTitle() const {
    const char* title = drawSettled_                ? QT_TRANSLATE_NOOP("Battle", "Empate :| - Partida nueva en %1...")
                        : field_.lblTitle.Tag == true ? QT_TRANSLATE_NOOP("Battle", "Ganaste :) - Partida nueva en %1...")
                                                      : QT_TRANSLATE_NOOP("Battle", "Perdiste :( - Partida nueva en %1...");
    return QCoreApplication::translate("Battle", title).arg(tmrRestart_.Tag);
}

void Battle::Perder() {
    if (restartRunning()) return;  // a loss is handled once
    Field& f = field_;
    f.lblTitle.Tag = false;
    tmrRestart_.Tag = kRestartSeconds;
    // A power's message still showing stays until the first countdown tick.
    if (f.lblTitle.caption.isEmpty()) f.lblTitle.caption = countdownTitle();
    tmrRestart_.setEnabled(true);
    lblPlayer_->setCaption(0);
    // Undo what the enemy's powers did to the own cursor.
    f.imgLocal.visible = false;
    f.frmGame.MouseIcon.clear();
    f.Remote.visible = true;
    f.Remote.move(PosFuera, PosFuera);
    f.imgPoderExtra.picture = f.imgNone.picture;
    f.imgPoderExtra.Tag = ExtraPowerChoice::None;
    f.lblRemote.Tag += 1;
    updateCaption();
    if (!Bot) host_.changeScore(-1);
    playSound(Sound::Loss);
    f.imgPortal1.visible = f.imgPortal2.visible = false;
    f.imgPortalRemote1.visible = f.imgPortalRemote2.visible = false;
}

void Battle::Ganar() {
    Field& f = field_;
    f.lblTitle.Tag = true;
    tmrRestart_.Tag = kRestartSeconds;
    if (f.lblTitle.caption.isEmpty()) f.lblTitle.caption = countdownTitle();
    tmrRestart_.setEnabled(true);
    lblRemote_->setCaption(0);
    f.Remote.move(PosFuera, PosFuera);
    f.imgPoderExtra.picture = f.imgNone.picture;
    f.imgPoderExtra.Tag = ExtraPowerChoice::None;
    f.lblPlayer.Tag += 1;
    updateCaption();
    if (!Bot) host_.changeScore(+1);
    playSound(Sound::Win);
    f.imgPortal1.visible = f.imgPortal2.visible = false;
    f.imgPortalRemote1.visible = f.imgPortalRemote2.visible = false;
}

// The enemy's own defeat arrived while this side's defeat counts down: both lost within one
// delivery time, and each side dropped the other's report of 0, so each counted a win for the
// other and nobody counted one. Both sides see the same two defeats and settle it the same way:
// the win counted for the enemy is taken back, and so is the point the defeat cost.
void Battle::settleDraw() {
    Field& f = field_;
    if (drawSettled_ || !restartRunning() || f.lblTitle.Tag != false) return;
    drawSettled_ = true;
    f.lblRemote.Tag -= 1;
    updateCaption();
    if (!Bot) host_.changeScore(+1);
    f.lblTitle.caption = countdownTitle();
}

// Once a second after a match ended: the title counts 5, 4, 3, 2, 1; the fifth tick starts the
// new match in the same window.
void Battle::tmrRestartTimer() {
    Field& f = field_;
    tmrRestart_.Tag -= 1;
    f.lblTitle.caption = countdownTitle();
    if (tmrRestart_.Tag > 0 && tmrRestart_.Tag <= kCountdownSoundSeconds) playSound(Sound::Countdown);
    if (tmrRestart_.Tag != 0) return;

    if (!botMode_) {
        state_.PosLocalX = PosFuera;
        state_.PosLocalY = PosFuera;
    }
    ElegirPoderes();
    if (botMode_) botMode_->matchRestarted();
    state_.resetAttackQueue();
    const int health = maxHealth();
    lblPlayer_->setCaption(asInt16(health));
    barPlayer_->setValue(health);
    lblRemote_->setCaption(asInt16(health));
    barRemote_->setValue(health);
    f.lblTitle.caption.clear();
    if (state_.Condiciones[2].trimmed() == QStringLiteral("1")) {
        f.imgPoderExtra.picture = f.imgInvisibilidad.picture;
        f.imgPoderExtra.Tag = ExtraPowerChoice::Invisibilidad;
    }
    tmrRestart_.Tag = kRestartSeconds;
    tmrRestart_.setEnabled(false);
    drawSettled_ = false;
}

void Battle::DolorRemote() {
    field_.Remote.Tag = false;
    tmrDolorRemote_.Tag = kPainSteps;
    tmrDolorRemote_.restart();
}

// Every 100 ms while the enemy cursor blinks: pain and normal pictures in turn, 12 ticks.
void Battle::tmrDolorRemoteTimer() {
    Field& f = field_;
    if (!f.Remote.Tag) {
        f.Remote.picture = f.imgDolorRemote.picture;
        f.Remote.Tag = true;
    } else {
        f.Remote.picture = f.imgNormalRemote.picture;
        f.Remote.Tag = false;
    }
    if (tmrDolorRemote_.Tag >= 0) {
        tmrDolorRemote_.Tag -= 1;
        return;
    }
    tmrDolorRemote_.Tag = kPainSteps;
    f.Remote.picture = f.imgNormalRemote.picture;
    f.Remote.Tag = false;
    // An invisible enemy is blanked again.
    if (powers_.invisibilidad().usedByEnemy()) f.Remote.picture.clear();
    tmrDolorRemote_.setEnabled(false);
}

void Battle::Efectito() {
    tmrEffect_.Tag = pictures::kFlashFirstFrame;  // the last sixteen frames of the wave
    tmrEffect_.setEnabled(true);
}

// One flash frame per tick as the window's background, then the field again.
void Battle::tmrEffectTimer() {
    Field& f = field_;
    if (state_.BajoConsumo) {
        tmrEffect_.setEnabled(false);
        return;
    }
    // The cave's own background effects take precedence.
    if (f.imgCueva.visible) {
        tmrEffect_.setEnabled(false);
        return;
    }
    if (tmrEffect_.Tag > pictures::kWaveFrameCount) {
        f.frmGame.Picture = f.imgBack1.picture;
        tmrEffect_.setEnabled(false);
        return;
    }
    const QString frame = pictures::waveFrameFile(tmrEffect_.Tag);
    if (host_.hasPicture(frame)) f.frmGame.Picture = frame;
    tmrEffect_.Tag += 1;
}

// Every 300 ms while a cave waits: the field and its alarm variant in turn. A match that ended
// meanwhile takes the cave and the wave away.
void Battle::tmrBackEffectTimer() {
    Field& f = field_;
    if (restartRunning()) {
        f.frmGame.Picture = f.imgBack1.picture;
        tmrBackEffect_.setEnabled(false);
        powers_.punchi().stop();
        f.imgCueva.visible = false;
        f.imgCueva.picture = f.imgCueva1.picture;
        f.imgCueva.width = f.imgCueva1.width;
        f.imgCueva.height = f.imgCueva1.height;
        f.imgCuevaSensor.visible = false;
        f.lblTitle.caption = countdownTitle();
        return;
    }
    if (tmrBackEffect_.Tag == 0) {
        f.frmGame.Picture = f.imgBack2.picture;
        tmrBackEffect_.Tag = 1;
    } else {
        f.frmGame.Picture = f.imgBack1.picture;
        tmrBackEffect_.Tag = 0;
    }
}

}  // namespace zorvan
