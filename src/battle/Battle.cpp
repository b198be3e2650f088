#include "battle/Battle.h"

#include <algorithm>
#include <limits>

#include "battle/Keyboard.h"
#include "net/Messages.h"
#include "shared/HitTest.h"
#include "shared/Pictures.h"
#include "shared/Units.h"

namespace zorvan {

using namespace batalla;

namespace {

// Timer intervals of the frame, milliseconds.
constexpr int kIntervaloVentanaActiva = 1;
constexpr int kIntervaloCheckMusic = 1000;
constexpr int kIntervaloPoderes = 1000;
constexpr int kIntervaloRestart = 1000;
constexpr int kIntervaloDolorRemote = 100;
constexpr int kIntervaloEffect = 11;
constexpr int kIntervaloBackEffect = 300;

// The top strip: margins between the bars and the icons, twips.
constexpr double kMargenBarra = 120;
constexpr double kSeparacionIconos = 135;
constexpr double kExtraIconos = 270;
constexpr double kCorrimientoEtiquetaSlot = 165;
// The bottom lines: each chat line and the music box 240 twips above the next.
constexpr double kPasoLineas = 240;
constexpr double kCorrimientoCaptionMusica = 540;
constexpr double kSubidaCaptionMusica = 15;

std::optional<int> entero(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
}

std::int16_t comoInt16(long long v) {
    return static_cast<std::int16_t>(
        std::clamp<long long>(v, std::numeric_limits<std::int16_t>::min(),
                              std::numeric_limits<std::int16_t>::max()));
}

bool esPosFuera(float x, float y) { return x == PosFuera && y == PosFuera; }

}  // namespace

Battle::Battle(Clock& clock, ModuleState& state, BattleHost& host)
    : clock_(clock),
      state_(state),
      host_(host),
      tmrVentanaActiva_(clock, kIntervaloVentanaActiva, [this] { tmrVentanaActivaTimer(); }, true),
      tmrCheckMusic_(clock, kIntervaloCheckMusic, [this] { tmrCheckMusicTimer(); }, true),
      tmrPoderes_(clock, kIntervaloPoderes, [this] { tmrPoderesTimer(); }),
      tmrRestart_(clock, kIntervaloRestart, kCuentaReinicio, [this] { tmrRestartTimer(); }),
      tmrDolorRemote_(clock, kIntervaloDolorRemote, kPasosDolor, [this] { tmrDolorRemoteTimer(); }),
      tmrEffect_(clock, kIntervaloEffect, 1, [this] { tmrEffectTimer(); }),
      tmrBackEffect_(clock, kIntervaloBackEffect, 0, [this] { tmrBackEffectTimer(); }) {
    ReiniciarControles();
}

Battle::~Battle() = default;

// Every control back to its design value: a new field, the bars and numbers as saved with the
// window (empty bars), the frame's timers as at load.
void Battle::ReiniciarControles() {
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
    tmrRestart_.Tag = kCuentaReinicio;
    tmrDolorRemote_.setEnabled(false);
    tmrDolorRemote_.Tag = kPasosDolor;
    tmrEffect_.setEnabled(false);
    tmrEffect_.Tag = 1;
    tmrBackEffect_.setEnabled(false);
    tmrBackEffect_.Tag = 0;
}

// ---- Match set-up -------------------------------------------------------------------------------

void Battle::AbrirBatalla(const QString& ownNick, const QString& enemyNick) {
    Field& f = field_;
    const QString& intervalo = state_.Condiciones[1];
    f.lblTime.caption = QStringLiteral("[") + intervalo + QStringLiteral("]");
    if (auto s = entero(intervalo)) f.lblTime.Tag = *s - 1;

    if (state_.Condiciones[2].trimmed() == QStringLiteral("0")) {
        f.imgPoderExtra.picture = f.imgNone.picture;
        f.imgPoderExtra.Tag = PoderExtra::Ninguno;
    }
    tmrPoderes_.setEnabled(true);

    f.barPlayer.Tag = ownNick;
    f.barRemote.Tag = enemyNick;
    if (auto salud = entero(state_.Condiciones[0])) {
        barPlayer_->setMax(*salud);
        barPlayer_->setValue(*salud);
        barRemote_->setMax(*salud);
        barRemote_->setValue(*salud);
        lblPlayer_->setCaption(comoInt16(*salud));
        lblRemote_->setCaption(comoInt16(*salud));
    }
    f.lblPlayer.Tag = 0;
    f.lblRemote.Tag = 0;
    ActualizarTitulo();
    state_.ReiniciarColaAtaques();

    f.frmGame.visible = true;
    host_.showBattleWindow();
    Cargar();
    if (!host_.startMatchMusic()) f.chkMusica.value = false;
}

void Battle::Cargar() {
    Field& f = field_;
    state_.PosLocalX = PosFuera;
    state_.PosLocalY = PosFuera;
    ElegirPoderes();
    contadores_ = ContadoresDePoderes{};
    f.Remote.move(PosFuera, PosFuera);

    // The client area becomes exactly 800 x 600 pixels whatever the border and caption.
    const TwipsPerPixel tpp = host_.twipsPerPixel();
    const double bordeAncho = host_.frameWidthTwips();
    const double bordeAlto = host_.frameHeightTwips();
    f.frmGame.Width = PixelesATwips(kAnchoCampoPixeles, false, tpp) + bordeAncho;
    f.frmGame.Height = PixelesATwips(kAltoCampoPixeles, true, tpp) + bordeAlto;
    f.frmGame.ScaleWidth = f.frmGame.Width - bordeAncho;
    f.frmGame.ScaleHeight = f.frmGame.Height - bordeAlto;

    if (state_.BajoConsumo) {
        f.frmGame.BackColor = colour::kBlack;
        f.frmGame.Picture.clear();
        f.imgBack1.picture.clear();
        f.imgBack2.picture.clear();
    }

    const double W = f.frmGame.ScaleWidth;
    const double H = f.frmGame.ScaleHeight;
    f.barPlayer.left = kMargenBarra;
    f.barPlayer.width = W / 2 - (f.imgIzqDer.width + f.imgPoderExtra.width + f.imgMedio.width +
                                 kExtraIconos) / 2 - kSeparacionIconos;
    f.lblPlayer.left = f.barPlayer.left;
    f.lblPlayer.top = f.barPlayer.top / 2;
    f.lblPlayer.width = f.barPlayer.width;
    f.imgIzqDer.left = f.barPlayer.right() + kSeparacionIconos;
    f.imgPoderExtra.left = f.imgIzqDer.right();
    f.imgMedio.left = f.imgPoderExtra.right();
    f.barRemote.left = f.imgMedio.right() + kSeparacionIconos;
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
    f.lblIzqDer.left = f.imgIzqDer.left - kCorrimientoEtiquetaSlot;
    f.lblMedio.left = f.imgMedio.left - kCorrimientoEtiquetaSlot;

    f.lblTitle.width = W;
    f.lblChat.top = H - kPasoLineas;
    f.lblChatBox.top = f.lblChat.top - kPasoLineas;
    f.lblChatBox2.top = f.lblChatBox.top - kPasoLineas;
    f.lblChat.width = f.lblChatBox.width = f.lblChatBox2.width = W;
    f.chkMusica.top = H - kPasoLineas;
    f.chkMusica.left = W - kPasoLineas;
    f.lblMusic.top = f.chkMusica.top - kSubidaCaptionMusica;
    f.lblMusic.left = f.chkMusica.left - kCorrimientoCaptionMusica;
}

void Battle::Cerrar() {
    if (cerrando_) return;
    cerrando_ = true;
    host_.closeMusic();
    host_.battleClosed();
    ReiniciarControles();
    cerrando_ = false;
}

// The score line in the window's caption.
void Battle::ActualizarTitulo() {
    Field& f = field_;
    f.frmGame.Caption = QStringLiteral("Zorvan: ") + f.barPlayer.Tag + QStringLiteral(" [") +
                        QString::number(f.lblPlayer.Tag) + QStringLiteral("] Vs ") + f.barRemote.Tag +
                        QStringLiteral(" [") + QString::number(f.lblRemote.Tag) + QStringLiteral("]");
}

int Battle::SaludMaxima() const { return entero(state_.Condiciones[0]).value_or(0); }

void Battle::Enviar(const QString& message) {
    const bool chat = !message.isEmpty() && message.front() == QChar(char16_t(net::Code::Chat));
    if (!chat && restartRunning()) return;
    host_.sendToPeer(message);
}

// ---- Cursors ----------------------------------------------------------------------------------

void Battle::MandarPos(float X, float Y, bool Portal) {
    // The off-field position goes out once, not again and again.
    if (esPosFuera(X, Y) && esPosFuera(state_.PosLocalX, state_.PosLocalY)) return;
    // Moves reach the peer only while the battle window is in front.
    if (!esPosFuera(X, Y) && !host_.battleInFront()) return;
    if (hooks_.PasoDaleDale) hooks_.PasoDaleDale();
    if (hook(hooks_.TelequinesisPropia)) field_.Remote.move(X, Y);
    const TwipsPerPixel tpp = host_.twipsPerPixel();
    Enviar(net::buildPosition(TwipsAPixeles(X, false, tpp), TwipsAPixeles(Y, true, tpp)));
    state_.PosLocalX = X;
    state_.PosLocalY = Y;
    if (!Portal) {
        // The pointer is off the portals: both pairs may jump again.
        field_.imgPortal1.Tag = false;
        field_.imgPortalRemote1.Tag = false;
    }
}

bool Battle::MouseMoveCampo(float X, float Y) {
    MandarPos(X, Y, false);
    return host_.battleInFront();
}

bool Battle::cmdTecladoLostFocus() const {
    return !TocaCursor(field_.chkMusica, state_.PosLocalX, state_.PosLocalY);
}

void Battle::Atacar(int button, float X, float Y) {
    if (hooks_.Atacar) hooks_.Atacar(button, X, Y);
}

void Battle::tmrVentanaActivaTimer() {
    if (!host_.battleInFront()) MandarPos(PosFuera, PosFuera, false);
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

// ---- Power draw ---------------------------------------------------------------------------------

// A draw over the three indices (0, 1, 2 with the chances 1/4, 1/2, 1/4); one that equals the
// slot's current index is drawn again between the other two, so a slot never keeps its power.
int Battle::SortearIndice(const std::optional<int>& actual, const QString& forzado) {
    int indice = Aleatorio(random_, 0, 2);
    if (actual && indice == *actual) {
        int menor = 0, mayor = 2;
        if (*actual == 0) menor = 1;
        if (*actual == 2) mayor = 1;
        indice = random_.fraction() < 0.5 ? mayor : menor;
    }
    if (!forzado.isEmpty()) {
        // Only an index of the catalogue can be forced.
        if (auto v = entero(forzado); v && *v >= 0 && *v <= 2) indice = *v;
    }
    return indice;
}

void Battle::ElegirPoderes(const QString& Ataque1, const QString& Ataque2) {
    Field& f = field_;
    const int slot1 = SortearIndice(f.lblIzqDer.Tag, Ataque1);
    f.lblIzqDer.caption = state_.TablaAtaque1[slot1].Nombre;
    f.lblIzqDer.Tag = slot1;
    f.imgIzqDer.picture = QString::fromLatin1(pictures::kSlot1Icons[slot1].file);
    const int slot2 = SortearIndice(f.lblMedio.Tag, Ataque2);
    f.lblMedio.caption = state_.TablaAtaque2[slot2].Nombre;
    f.lblMedio.Tag = slot2;
    f.imgMedio.picture = QString::fromLatin1(pictures::kSlot2Icons[slot2].file);
    f.lblMedio.colour = colour::kWhite;

    const QString& intervalo = state_.Condiciones[1];
    f.lblTime.caption = QStringLiteral("[") + intervalo + QStringLiteral("]");
    if (auto s = entero(intervalo)) f.lblTime.Tag = *s - 1;
}

// Once a second: the countdown to the next draw, frozen while a match has just ended.
void Battle::tmrPoderesTimer() {
    Field& f = field_;
    f.lblTime.caption = QStringLiteral("[") +
                        (f.lblTime.Tag ? QString::number(*f.lblTime.Tag) : QString()) +
                        QStringLiteral("]");
    if (restartRunning()) return;
    if (!f.lblTime.Tag) return;
    if (*f.lblTime.Tag != 0) {
        *f.lblTime.Tag -= 1;
        return;
    }
    f.lblTime.caption = QStringLiteral("[0]");
    ElegirPoderes();
}

void Battle::imgPoderExtraMouseDown() {
    auto& icono = field_.imgPoderExtra;
    switch (icono.Tag) {
        case PoderExtra::Invisibilidad:
            icono.picture = field_.imgPortal.picture;
            icono.Tag = PoderExtra::Portal;
            break;
        case PoderExtra::Portal:
            icono.picture = field_.imgTelequinesis.picture;
            icono.Tag = PoderExtra::Telequinesis;
            break;
        case PoderExtra::Telequinesis:
            icono.picture = field_.imgInvisibilidad.picture;
            icono.Tag = PoderExtra::Invisibilidad;
            break;
        case PoderExtra::Ninguno:
            break;
    }
}

// ---- Health, defeat and restart -----------------------------------------------------------------

// The own health number never shows less than 0.
void Battle::lblPlayerChange() {
    if (lblPlayer_->caption() < 0) lblPlayer_->setCaption(0);
}

void Battle::AplicarDanio(int danio) {
    // A hit after the match ended (during the countdown) is ignored.
    if (restartRunning()) return;
    lblPlayer_->setCaption(comoInt16(static_cast<long long>(lblPlayer_->caption()) - danio));
    const int salud = lblPlayer_->caption();
    barPlayer_->setValue(salud);
    Enviar(net::buildHealth(salud));
    if (salud <= 0) Perder();
}

QString Battle::TituloDeCuenta() const {
    const QString cuenta = QString::number(tmrRestart_.Tag);
    if (field_.lblTitle.Tag == true)
        return QStringLiteral("Ganaste :) - Partida nueva en ") + cuenta + QStringLiteral("...");
    return QStringLiteral("Perdiste :( - Partida nueva en ") + cuenta + QStringLiteral("...");
}

void Battle::Perder() {
    if (restartRunning()) return;  // a loss is handled once
    Field& f = field_;
    f.lblTitle.Tag = false;
    tmrRestart_.Tag = kCuentaReinicio;
    // A power's message still showing stays until the first countdown tick.
    if (f.lblTitle.caption.isEmpty()) f.lblTitle.caption = TituloDeCuenta();
    tmrRestart_.setEnabled(true);
    lblPlayer_->setCaption(0);
    // Undo what the enemy's powers did to the own cursor.
    f.imgLocal.visible = false;
    f.frmGame.MouseIcon.clear();
    f.Remote.visible = true;
    f.Remote.move(PosFuera, PosFuera);
    f.imgPoderExtra.picture = f.imgNone.picture;
    f.imgPoderExtra.Tag = PoderExtra::Ninguno;
    f.lblRemote.Tag += 1;
    ActualizarTitulo();
    if (!Bot) host_.changeScore(-1);
    f.imgPortal1.visible = f.imgPortal2.visible = false;
    f.imgPortalRemote1.visible = f.imgPortalRemote2.visible = false;
}

void Battle::Ganar() {
    Field& f = field_;
    f.lblTitle.Tag = true;
    tmrRestart_.Tag = kCuentaReinicio;
    if (f.lblTitle.caption.isEmpty()) f.lblTitle.caption = TituloDeCuenta();
    tmrRestart_.setEnabled(true);
    lblRemote_->setCaption(0);
    f.Remote.move(PosFuera, PosFuera);
    f.imgPoderExtra.picture = f.imgNone.picture;
    f.imgPoderExtra.Tag = PoderExtra::Ninguno;
    f.lblPlayer.Tag += 1;
    ActualizarTitulo();
    if (!Bot) host_.changeScore(+1);
    f.imgPortal1.visible = f.imgPortal2.visible = false;
    f.imgPortalRemote1.visible = f.imgPortalRemote2.visible = false;
}

// Once a second after a match ended: the title counts 5, 4, 3, 2, 1; the fifth tick starts the
// new match in the same window.
void Battle::tmrRestartTimer() {
    Field& f = field_;
    tmrRestart_.Tag -= 1;
    f.lblTitle.caption = TituloDeCuenta();
    if (tmrRestart_.Tag != 0) return;

    state_.PosLocalX = PosFuera;
    state_.PosLocalY = PosFuera;
    ElegirPoderes();
    state_.ReiniciarColaAtaques();
    const int salud = SaludMaxima();
    lblPlayer_->setCaption(comoInt16(salud));
    barPlayer_->setValue(salud);
    lblRemote_->setCaption(comoInt16(salud));
    barRemote_->setValue(salud);
    f.lblTitle.caption.clear();
    if (state_.Condiciones[2].trimmed() == QStringLiteral("1")) {
        f.imgPoderExtra.picture = f.imgInvisibilidad.picture;
        f.imgPoderExtra.Tag = PoderExtra::Invisibilidad;
    }
    tmrRestart_.Tag = kCuentaReinicio;
    tmrRestart_.setEnabled(false);
}

void Battle::DolorRemote() {
    field_.Remote.Tag = false;
    tmrDolorRemote_.Tag = kPasosDolor;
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
    tmrDolorRemote_.Tag = kPasosDolor;
    f.Remote.picture = f.imgNormalRemote.picture;
    f.Remote.Tag = false;
    // An invisible enemy is blanked again.
    if (hook(hooks_.InvisibilidadRemota)) f.Remote.picture.clear();
    tmrDolorRemote_.setEnabled(false);
}

void Battle::Efectito() {
    tmrEffect_.Tag = kPrimerCuadroEfecto;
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
    if (tmrEffect_.Tag > kUltimoCuadroEfecto) {
        f.frmGame.Picture = f.imgBack1.picture;
        tmrEffect_.setEnabled(false);
        return;
    }
    const QString cuadro = pictures::waveFrameFile(tmrEffect_.Tag);
    if (host_.hasPicture(cuadro)) f.frmGame.Picture = cuadro;
    tmrEffect_.Tag += 1;
}

// Every 300 ms while a cave waits: the field and its alarm variant in turn. A match that ended
// meanwhile takes the cave and the wave away.
void Battle::tmrBackEffectTimer() {
    Field& f = field_;
    if (restartRunning()) {
        f.frmGame.Picture = f.imgBack1.picture;
        tmrBackEffect_.setEnabled(false);
        if (hooks_.DetenerPunchi) hooks_.DetenerPunchi();
        f.imgCueva.visible = false;
        f.imgCueva.picture = f.imgCueva1.picture;
        f.imgCueva.width = f.imgCueva1.width;
        f.imgCueva.height = f.imgCueva1.height;
        f.imgCuevaSensor.visible = false;
        f.lblTitle.caption = TituloDeCuenta();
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

// ---- Keyboard and chat --------------------------------------------------------------------------

void Battle::LineaDeChatArriba() {
    field_.lblChatBox2.caption = field_.lblChatBox.caption;
    field_.lblChatBox2.colour = field_.lblChatBox.colour;
}

void Battle::MostrarLinea(const QString& text, std::uint32_t colour) {
    LineaDeChatArriba();
    field_.lblChatBox.caption = text;
    field_.lblChatBox.colour = colour;
}

void Battle::KeyDown(int keyCode, int shift) {
    Label& chat = field_.lblChat;
    if (keyCode == vk::kF1) {
        if (hooks_.LanzarExtra) hooks_.LanzarExtra();
        return;
    }
    if (keyCode == vk::kBackspace) {
        if (chat.caption.endsWith(kPrompt)) return;
        chat.caption.chop(1);
        return;
    }
    if (keyCode == vk::kEnter) {
        if (chat.caption == kPrompt) return;
        QString linea = chat.caption;
        if (const auto at = linea.indexOf(kPrompt); at >= 0) linea.remove(at, kPrompt.size());
        MostrarLinea(linea, colour::kGreen);
        chat.caption = kPrompt;
        Enviar(net::buildChat(field_.lblChatBox.caption));
        return;
    }
    if (chat.caption.size() >= kLargoChat) return;
    // Letters, digits and the symbols of the key table; every other key types nothing.
    chat.caption += chatText(keyCode, shift);
}

// ---- What the peer sent -------------------------------------------------------------------------

void Battle::RecibirChat(const QString& line) { MostrarLinea(line, colour::kRed); }

bool Battle::RecibirPosicion(double xPixels, double yPixels) {
    // While this player steers the enemy's cursor, the enemy's own reports are not applied.
    if (hook(hooks_.TelequinesisPropia)) return false;
    const TwipsPerPixel tpp = host_.twipsPerPixel();
    const float x = PixelesATwips(xPixels, false, tpp);
    const float y = PixelesATwips(yPixels, true, tpp);
    field_.Remote.move(x, y);
    if (hook(hooks_.TelequinesisRemota)) {
        // The enemy's mouse drives the own cursor now.
        field_.imgLocal.move(x, y);
        field_.imgLocal.visible = true;
        state_.PosLocalX = x;
        state_.PosLocalY = y;
    }
    return true;
}

bool Battle::RecibirSalud(int health) {
    if (health > SaludMaxima()) return false;
    lblRemote_->setCaption(comoInt16(health));
    barRemote_->setValue(health);
    if (lblRemote_->caption() <= 0) Ganar();
    DolorRemote();
    return true;
}

void Battle::RecibirAtaque(const net::AttackMessage& m) {
    const TwipsPerPixel tpp = host_.twipsPerPixel();
    field_.Remote.move(PixelesATwips(m.x, false, tpp), PixelesATwips(m.y, true, tpp));
    if (hooks_.RecibirAtaque) hooks_.RecibirAtaque(m);
}

void Battle::Atacar2(int numId) {
    if (hooks_.Atacar2) hooks_.Atacar2(numId);
}

}  // namespace zorvan
