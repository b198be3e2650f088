#include "battle/Battle.h"

#include "battle/BattleNumbers.h"
#include "net/Messages.h"
#include "shared/HitTest.h"
#include "shared/Pictures.h"
#include "shared/Units.h"

#include <QCoreApplication>

namespace zorvan {

using namespace battle_consts;
using battle_consts::detail::asInt16;
using net::readWhole;

namespace {

// Timer intervals of the frame, milliseconds.
constexpr int kVentanaActivaInterval = 1;
constexpr int kCheckMusicInterval = 1000;
constexpr int kPoderesInterval = 1000;
constexpr int kRestartInterval = 1000;
constexpr int kDolorRemoteInterval = 100;
constexpr int kEffectInterval = 11;
constexpr int kBackEffectInterval = 300;

// The top strip: margins between the bars and the icons, twips.
constexpr double kBarMargin = 120;
constexpr double kIconGap = 135;
constexpr double kIconExtra = 270;
constexpr double kSlotLabelShift = 165;
// The bottom lines: each chat line and the music box 240 twips above the next.
constexpr double kLineStep = 240;
constexpr double kMusicCaptionShift = 540;
// The sound box stands this far left of the music's caption, its own caption beside it as the
// music's is.
constexpr double kSoundBoxShift = 300;
constexpr double kMusicCaptionRise = 15;

bool isPosFuera(float x, float y) { return x == PosFuera && y == PosFuera; }

}  // namespace

Battle::Battle(Clock& clock, SharedState& state, BattleHost& host)
    : clock_(clock),
      state_(state),
      host_(host),
      tmrVentanaActiva_(clock, kVentanaActivaInterval, [this] { tmrVentanaActivaTimer(); }, true),
      tmrCheckMusic_(clock, kCheckMusicInterval, [this] { tmrCheckMusicTimer(); }, true),
      tmrPoderes_(clock, kPoderesInterval, [this] { tmrPoderesTimer(); }),
      tmrRestart_(clock, kRestartInterval, kRestartSeconds, [this] { tmrRestartTimer(); }),
      tmrDolorRemote_(clock, kDolorRemoteInterval, kPainSteps, [this] { tmrDolorRemoteTimer(); }),
      tmrEffect_(clock, kEffectInterval, 1, [this] { tmrEffectTimer(); }),
      tmrBackEffect_(clock, kBackEffectInterval, 0, [this] { tmrBackEffectTimer(); }),
      answers_(clock, [this] { return nowMs(); }) {
    resetControls();
}

Battle::~Battle() = default;

// Every control back to its design value: a new field, the bars and numbers as saved with the
// window (empty bars), the frame's timers as at load.
void Battle::resetControls() {
    field_ = Field{};
    barPlayer_ = std::make_unique<HealthBar>(clock_, HealthBar::Variant::Green, field_.barPlayer.width);
    barRemote_ = std::make_unique<HealthBar>(clock_, HealthBar::Variant::Red, field_.barRemote.width);
    lblPlayer_ = std::make_unique<HealthLabel>();
    lblRemote_ = std::make_unique<HealthLabel>();
    lblPlayer_->setOnChange([this] { lblPlayerChange(); });

    tmrVentanaActiva_.setEnabled(true);
    tmrCheckMusic_.setEnabled(true);
    tmrPoderes_.setEnabled(false);
    tmrRestart_.setEnabled(false);
    tmrRestart_.Tag = kRestartSeconds;
    drawSettled_ = false;
    tmrDolorRemote_.setEnabled(false);
    tmrDolorRemote_.Tag = kPainSteps;
    tmrEffect_.setEnabled(false);
    tmrEffect_.Tag = 1;
    tmrBackEffect_.setEnabled(false);
    tmrBackEffect_.Tag = 0;
}

// ---- Match set-up -------------------------------------------------------------------------------

void Battle::AbrirBatalla(const QString& ownNick, const QString& enemyNick) {
    Field& f = field_;
    const QString& interval = state_.Condiciones[1];
    f.lblTime.caption = QStringLiteral("[") + interval + QStringLiteral("]");
    if (auto s = readWhole(interval)) f.lblTime.Tag = *s - 1;

    if (state_.Condiciones[2].trimmed() == QStringLiteral("0")) {
        f.imgPoderExtra.picture = f.imgNone.picture;
        f.imgPoderExtra.Tag = ExtraPowerChoice::None;
    }
    tmrPoderes_.setEnabled(true);

    f.barPlayer.Tag = ownNick;
    f.barRemote.Tag = enemyNick;
    if (auto health = readWhole(state_.Condiciones[0])) {
        barPlayer_->setMax(*health);
        barPlayer_->setValue(*health);
        barRemote_->setMax(*health);
        barRemote_->setValue(*health);
        lblPlayer_->setCaption(asInt16(*health));
        lblRemote_->setCaption(asInt16(*health));
    }
    f.lblPlayer.Tag = 0;
    f.lblRemote.Tag = 0;
    updateCaption();
    state_.resetAttackQueue();

    f.frmGame.visible = true;
    answers_.start(true);
    tmrVentanaActiva_.setEnabled(true);
    host_.showBattleWindow();
    Cargar();
    if (!host_.startMatchMusic()) f.chkMusica.value = false;
    f.chkSound.value = host_.startMatchSound();
}

void Battle::Cargar() {
    Field& f = field_;
    // The computer opponent's cursor is placed by its player, never parked.
    if (!botMode_) {
        state_.PosLocalX = PosFuera;
        state_.PosLocalY = PosFuera;
    }
    ElegirPoderes();
    counters_ = PowerCounters{};
    f.Remote.move(PosFuera, PosFuera);

    // The client area becomes exactly 800 x 600 pixels whatever the border and caption; the
    // outer size is known once the window manager has framed the window (frameMeasured).
    const TwipsPerPixel tpp = host_.twipsPerPixel();
    f.frmGame.ScaleWidth = PixelesATwips(kFieldWidthPixels, false, tpp);
    f.frmGame.ScaleHeight = PixelesATwips(kFieldHeightPixels, true, tpp);
    frameMeasured();

    if (state_.BajoConsumo) {
        f.frmGame.BackColor = colour::kBlack;
        f.frmGame.Picture.clear();
        f.imgBack1.picture.clear();
        f.imgBack2.picture.clear();
    }

    const double W = f.frmGame.ScaleWidth;
    const double H = f.frmGame.ScaleHeight;
    f.barPlayer.left = kBarMargin;
    f.barPlayer.width = W / 2 - (f.imgIzqDer.width + f.imgPoderExtra.width + f.imgMedio.width +
                                 kIconExtra) / 2 - kIconGap;
    f.lblPlayer.left = f.barPlayer.left;
    f.lblPlayer.top = f.barPlayer.top / 2;
    f.lblPlayer.width = f.barPlayer.width;
    f.imgIzqDer.left = f.barPlayer.right() + kIconGap;
    f.imgPoderExtra.left = f.imgIzqDer.right();
    f.imgMedio.left = f.imgPoderExtra.right();
    f.barRemote.left = f.imgMedio.right() + kIconGap;
    f.barRemote.width = f.barPlayer.width;
    barPlayer_->setWidth(f.barPlayer.width);
    barRemote_->setWidth(f.barRemote.width);
    f.lblRemote.left = f.barRemote.left;
    f.lblRemote.top = f.barRemote.top / 2;
    f.lblRemote.width = f.barRemote.width;
    f.lblF1.left = f.imgIzqDer.right();
    f.lblF1.width = f.imgPoderExtra.width;
    f.lblTime.left = f.imgIzqDer.right();
    f.lblTime.width = f.imgPoderExtra.width;
    f.lblIzqDer.left = f.imgIzqDer.left - kSlotLabelShift;
    f.lblMedio.left = f.imgMedio.left - kSlotLabelShift;

    f.lblTitle.width = W;
    f.lblChat.top = H - kLineStep;
    f.lblChatBox.top = f.lblChat.top - kLineStep;
    f.lblChatBox2.top = f.lblChatBox.top - kLineStep;
    f.lblChat.width = f.lblChatBox.width = f.lblChatBox2.width = W;
    f.chkMusica.top = H - kLineStep;
    f.chkMusica.left = W - kLineStep;
    f.lblMusic.top = f.chkMusica.top - kMusicCaptionRise;
    f.lblMusic.left = f.chkMusica.left - kMusicCaptionShift;
    f.chkSound.top = f.chkMusica.top;
    f.chkSound.left = f.lblMusic.left - kSoundBoxShift;
    f.lblSound.top = f.lblMusic.top;
    f.lblSound.left = f.chkSound.left - kMusicCaptionShift;
}

void Battle::frameMeasured() {
    Window& w = field_.frmGame;
    w.Width = w.ScaleWidth + host_.frameWidthTwips();
    w.Height = w.ScaleHeight + host_.frameHeightTwips();
}

void Battle::close() {
    answers_.start(false);
    host_.closeMusic();
    resetControls();
    powers_.Descargar();
}

// The score line in the window's caption.
void Battle::updateCaption() {
    Field& f = field_;
    f.frmGame.Caption = QStringLiteral("Zorvan: ") + f.barPlayer.Tag + QStringLiteral(" [") +
                        QString::number(f.lblPlayer.Tag) + QStringLiteral("] Vs ") + f.barRemote.Tag +
                        QStringLiteral(" [") + QString::number(f.lblRemote.Tag) + QStringLiteral("]");
}

int Battle::maxHealth() const { return readWhole(state_.Condiciones[0]).value_or(0); }

void Battle::send(const QString& message) {
    // The SpaceReply carries nothing and keeps the peer's pairing of its answers.
    if (restartRunning() && !net::isChat(message) && message != net::kSpaceReply) return;
    host_.sendToPeer(message);
    // What the peer answers with a blank.
    const QChar code = message.isEmpty() ? QChar() : message.front();
    if (code == QChar(char16_t(net::Code::Position)))
        answers_.sent(true);
    else if (code == QChar(char16_t(net::Code::Chat)) || code == QChar(char16_t(net::Code::Health)))
        answers_.sent(false);
}

double Battle::nowMs() {
    const double ms = host_.elapsedMs();
    return ms >= 0 ? ms : static_cast<double>(clock_.now()) * Clock::kQuantumMs;
}

QString Battle::noResponseText() const {
    const std::optional<int> s = answers_.silentSeconds();
    if (!s) return {};
    return QCoreApplication::translate("Battle", "%1 no responde (%2 s)...").arg(field_.barRemote.Tag, QString::number(*s));
}

QString Battle::pingText() const {
    const std::optional<int> ms = answers_.pingMs();
    return ms ? QStringLiteral("Ping: ") + QString::number(*ms) + QStringLiteral(" ms") : QStringLiteral("Ping: -");
}

// ---- Cursors ----------------------------------------------------------------------------------

void Battle::MandarPos(float X, float Y, bool Portal) {
    // The off-field position goes out once, not again and again.
    if (isPosFuera(X, Y) && isPosFuera(state_.PosLocalX, state_.PosLocalY)) return;
    // Moves reach the peer only while the battle window is in front.
    if (!isPosFuera(X, Y) && !host_.battleInFront()) return;
    powers_.daleDale().mouseStep();
    if (powers_.telequinesis().usedByMe()) field_.Remote.move(X, Y);
    const TwipsPerPixel tpp = host_.twipsPerPixel();
    send(net::buildPosition(TwipsAPixeles(X, false, tpp), TwipsAPixeles(Y, true, tpp)));
    state_.PosLocalX = X;
    state_.PosLocalY = Y;
    if (!Portal) {
        // The pointer is off the portals: both pairs may jump again.
        field_.imgPortal1.Tag = false;
        field_.imgPortalRemote1.Tag = false;
    }
}

bool Battle::fieldMouseMove(float X, float Y) {
    MandarPos(X, Y, false);
    return host_.battleInFront();
}

bool Battle::cmdTecladoLostFocus() const {
    return !TocaCursor(field_.chkMusica, state_.PosLocalX, state_.PosLocalY);
}

void Battle::Atacar(int button, float X, float Y) { powers_.frame().Atacar(button, X, Y); }

void Battle::tmrVentanaActivaTimer() {
    if (!host_.battleInFront()) MandarPos(PosFuera, PosFuera, false);
    // Hidden, with the cursor already reported off the field, the battle has nothing more to
    // say until it opens again: the timer rests, and an idle lobby's clock sleeps.
    if (!shown() && isPosFuera(state_.PosLocalX, state_.PosLocalY)) tmrVentanaActiva_.setEnabled(false);
}

// ---- The music check box ------------------------------------------------------------------------

void Battle::tmrCheckMusicTimer() {
    if (!field_.chkMusica.value || !shown()) return;
    host_.keepMusicLooping();
}

void Battle::chkMusicaMouseUp() {
    field_.chkMusica.value = !field_.chkMusica.value;
    host_.switchMusic(field_.chkMusica.value);
}

// ---- The sound check box and the effects --------------------------------------------------------

void Battle::chkSoundMouseUp() {
    field_.chkSound.value = !field_.chkSound.value;
    host_.switchSound(field_.chkSound.value);
}

void Battle::playSound(Sound sound) {
    if (field_.chkSound.value) host_.playSound(sound);
}

// ---- What the peer sent -------------------------------------------------------------------------

void Battle::receiveChat(const QString& line) {
    showChatLine(line, colour::kRed);
    playSound(Sound::ChatLine);
}

bool Battle::receivePosition(double xPixels, double yPixels) {
    // While this player steers the enemy's cursor, the enemy's own reports are not applied.
    if (powers_.telequinesis().usedByMe()) return false;
    const TwipsPerPixel tpp = host_.twipsPerPixel();
    const float x = PixelesATwips(xPixels, false, tpp);
    const float y = PixelesATwips(yPixels, true, tpp);
    field_.Remote.move(x, y);
    if (powers_.telequinesis().usedByEnemy()) {
        // The enemy's mouse drives the own cursor now.
        field_.imgLocal.move(x, y);
        field_.imgLocal.visible = true;
        state_.PosLocalX = x;
        state_.PosLocalY = y;
    }
    return true;
}

bool Battle::receiveHealth(int health) {
    if (health > maxHealth()) return false;
    const int before = lblRemote_->caption();
    lblRemote_->setCaption(asInt16(health));
    barRemote_->setValue(health);
    if (lblRemote_->caption() > 0 && lblRemote_->caption() < before) playSound(Sound::HitGiven);
    // A match that has ended is decided: a report only shows, or meets this side's own defeat.
    if (restartRunning()) {
        if (lblRemote_->caption() <= 0) settleDraw();
        return true;
    }
    if (lblRemote_->caption() <= 0) Ganar();
    DolorRemote();
    return true;
}

void Battle::RecibirAtaque(const net::AttackMessage& m) {
    const TwipsPerPixel tpp = host_.twipsPerPixel();
    field_.Remote.move(PixelesATwips(m.x, false, tpp), PixelesATwips(m.y, true, tpp));
    if (botMode_ && (m.button == 1 || m.button == 2)) botMode_->enemySlot1Attack(m.grupoAtaque);
    powers_.frame().RecibirAtaque(m);
    if (botMode_) botMode_->enemyAttackReceived();
}

void Battle::Atacar2(int numId) { powers_.frame().Atacar2(numId); }

// ---- The powers' way back -----------------------------------------------------------------------

int Battle::ownHealth() const { return lblPlayer_->caption(); }
TwipsPerPixel Battle::twipsPerPixel() { return host_.twipsPerPixel(); }
void Battle::movePointer(double xTwips, double yTwips) { host_.movePointer(xTwips, yTwips); }
bool Battle::hasPicture(const QString& file) { return host_.hasPicture(file); }

}  // namespace zorvan
