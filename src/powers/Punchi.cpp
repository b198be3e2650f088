#include "powers/Punchi.h"

#include "powers/AttackFrame.h"
#include "powers/PowerContext.h"
#include "shared/HitTest.h"
#include "shared/Pictures.h"

#include <QCoreApplication>

namespace zorvan {

using namespace punchi;

QString punchi::title(int seconds) {
    return QCoreApplication::translate("Powers", "Escondete! (%1)").arg(seconds);
}

Punchi::Punchi(PowerContext& ctx, AttackFrame& frame)
    : ctx_(ctx),
      frame_(frame),
      tmrCuevaClosed_(ctx.clock(), kCaveInterval, false, [this] { tmrCuevaClosedTimer(); }),
      tmrPunchi_(ctx.clock(), kCountInterval, kCountSeconds, [this] { tmrPunchiTimer(tmrPunchi_, false); }),
      tmrPunchiRemote_(ctx.clock(), kCountInterval, kCountSeconds,
                       [this] { tmrPunchiTimer(tmrPunchiRemote_, true); }) {
    imgCueva2_.width = pictures::kCuevaClosed.widthTwips;
    imgCueva2_.height = pictures::kCuevaClosed.heightTwips;
    imgCueva2_.visible = false;
    imgCueva2_.picture = QString::fromLatin1(pictures::kCuevaClosed.file);
}

void Punchi::Descargar() {
    stop();
    tmrCuevaClosed_.Tag = false;
    for (TaggedTimer<int>* t : {&tmrPunchi_, &tmrPunchiRemote_}) {
        t->Tag = kCountSeconds;
        t->setInterval(kCountInterval);
    }
}

void Punchi::stop() {
    tmrCuevaClosed_.setEnabled(false);
    tmrPunchi_.setEnabled(false);
    tmrPunchiRemote_.setEnabled(false);
}

bool Punchi::punchiWave() const {
    auto wave = [](const Timer& t) { return t.enabled() && t.interval() == kWaveInterval; };
    return wave(tmrPunchi_) || wave(tmrPunchiRemote_);
}

// The cave takes the size of its picture (it is not stretched).
void Punchi::caveWithPicture(const Picture& holder) {
    Picture& cave = ctx_.field().imgCueva;
    cave.picture = holder.picture;
    cave.width = holder.width;
    cave.height = holder.height;
}

// The cave centred on a point, the sensor in its mouth; the field starts flashing.
void Punchi::placeCave(double x, double y) {
    Field& f = ctx_.field();
    TaggedTimer<int>& background = ctx_.tmrBackEffect();
    background.Tag = 0;
    background.setEnabled(true);
    f.imgCueva.move(x - f.imgCueva.width / 2, y - f.imgCueva.height / 2);
    f.imgCuevaSensor.move(f.imgCueva.left + kSensorX, f.imgCueva.top + kSensorY);
    f.imgCueva.visible = true;
    f.imgCuevaSensor.visible = true;
    tmrCuevaClosed_.Tag = false;
    tmrCuevaClosed_.setEnabled(true);
}

void Punchi::removeCave() {
    Field& f = ctx_.field();
    f.imgCueva.visible = false;
    caveWithPicture(f.imgCueva1);
    f.imgCuevaSensor.visible = false;
}

void Punchi::receive(const net::AttackMessage&) {
    Field& f = ctx_.field();
    placeCave(f.Remote.left, f.Remote.top);
    tmrPunchiRemote_.Tag = kCountSeconds;
    f.lblTitle.caption = title(tmrPunchiRemote_.Tag);
    tmrPunchiRemote_.setInterval(kCountInterval);
    tmrPunchiRemote_.setEnabled(true);
}

bool Punchi::start(const AtaqueEnCola& record) {
    placeCave(record.X, record.Y);
    tmrPunchi_.Tag = kCountSeconds;
    tmrPunchi_.setInterval(kCountInterval);
    tmrPunchi_.setEnabled(true);
    return true;
}

// Every tick while a cave waits: closed while its target is inside. The attacker looks at the
// enemy's cursor, the victim at its own.
void Punchi::tmrCuevaClosedTimer() {
    const Field& f = ctx_.field();
    const SharedState& s = ctx_.state();
    bool inside = false;
    if (tmrPunchi_.enabled()) inside = Choca(f.Remote, f.imgCuevaSensor);
    if (tmrPunchiRemote_.enabled()) inside = TocaCursor(f.imgCuevaSensor, s.PosLocalX, s.PosLocalY);
    if (!tmrPunchi_.enabled() && !tmrPunchiRemote_.enabled()) return;
    if (inside && !tmrCuevaClosed_.Tag) {
        caveWithPicture(imgCueva2_);
        tmrCuevaClosed_.Tag = true;
    } else if (!inside && tmrCuevaClosed_.Tag) {
        caveWithPicture(f.imgCueva1);
        tmrCuevaClosed_.Tag = false;
    }
}

// The count, then the wave. The verdict is whether the victim was hidden when the count ran out:
// stopping tmrCuevaClosed then keeps its Tag.
void Punchi::tmrPunchiTimer(TaggedTimer<int>& timer, bool victim) {
    Field& f = ctx_.field();
    if (ctx_.restartRunning()) {
        f.frmGame.Picture = f.imgBack1.picture;
        ctx_.tmrBackEffect().setEnabled(false);
        stop();
        removeCave();
        frame_.restoreCountdownTitle();
        return;
    }
    if (timer.interval() != kWaveInterval) {
        timer.Tag -= 1;
        if (victim) f.lblTitle.caption = title(timer.Tag);
        if (timer.Tag != 0) return;
        ctx_.tmrBackEffect().setEnabled(false);
        tmrCuevaClosed_.setEnabled(false);
        if (victim) f.lblTitle.caption.clear();
        timer.Tag = 1;
        timer.setInterval(kWaveInterval);
        return;
    }
    if (timer.Tag > pictures::kWaveFrameCount) {
        f.frmGame.Picture = f.imgBack1.picture;
        timer.setEnabled(false);
        removeCave();
        if (victim && !tmrCuevaClosed_.Tag) ctx_.AplicarDanio(ctx_.state().TablaAtaque2[kGroup].damage);
        return;
    }
    // In low consumption the wave keeps its time with nothing shown; a missing picture leaves
    // the background as it was.
    if (!ctx_.state().BajoConsumo) {
        const QString frame = pictures::waveFrameFile(timer.Tag);
        if (ctx_.hasPicture(frame)) f.frmGame.Picture = frame;
    }
    timer.Tag += 1;
}

}  // namespace zorvan
