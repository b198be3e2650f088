#include "game/frmMain.h"

#include "game/GameBattle.h"
#include "game/Juego.h"
#include "game/Textos.h"
#include "net/MatchConditions.h"
#include "net/Socket.h"
#include "shared/Fonts.h"
#include "shared/Pictures.h"

#include <QBitmap>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace zorvan {
namespace {

// The window: 9585 x 7185 twips at 15 twips per pixel.
constexpr int kAncho = 9585 / 15;
constexpr int kAlto = 7185 / 15;

// Places of the controls, in pixels of the window's client area.
constexpr QRect kState{6, 4, 240, 14};
constexpr QRect kAyuda{601, 4, 32, 32};
constexpr QRect kCredito{500, 10, 96, 16};
constexpr QRect kInstrucciones{24, 42, 591, 48};
constexpr QRect kAuto{60, 102, 120, 20};
constexpr QRect kSingleIzq{290, 103, 18, 16};
constexpr QRect kSingle{310, 102, 18, 20};
constexpr QRect kSingleDer{331, 103, 18, 16};
constexpr QRect kManual{480, 102, 120, 20};
constexpr QRect kInstrucciones2{24, 132, 591, 48};

constexpr QRect kMarcoConectar{239, 266, 161, 56};  // Line5..Line8
constexpr QRect kConectar{259, 282, 121, 375 / 15};
constexpr QRect kUsers{110, 190, 419, 210};
constexpr QRect kUsersConnected{110, 404, 419, 16};

constexpr QRect kMarcoEnviar{110, 190, 419, 74};  // Line1..Line4
constexpr QRect kConectarA{126, 205, 78, 18};
constexpr QRect kIpConnect{206, 203, 190, 20};
constexpr QRect kCondiciones{408, 205, 108, 18};
constexpr QRect kEnviar{245, 232, 150, 24};
constexpr QRect kMarcoInvitacion{110, 278, 419, 128};  // Linea1..Linea4
constexpr QRect kInvitador{120, 288, 399, 20};
constexpr QRect kTeInvita{120, 310, 399, 18};
constexpr QRect kCondicionesDadas{120, 332, 399, 18};
constexpr QRect kAceptar{160, 366, 150, 24};
constexpr QRect kCancelar{330, 366, 150, 24};

constexpr QRect kImgDificultad{150, 198, 80, 80};
constexpr QRect kDificultad{130, 282, 120, 20};
constexpr QRect kFacil{276, 210, 18, 20};
constexpr QRect kMedio{276, 238, 18, 20};
constexpr QRect kDificil{276, 266, 18, 20};
constexpr QRect kPlay{400, 190, 96, 96};
constexpr QRect kProgreso{400, 290, 96, 20};
constexpr QRect kPrefBot{258, 312, 120, 18};

constexpr QRect kCruz{8, 408, 430, 30};
constexpr QRect kError{8, 447, 16, 16};
constexpr QRect kIPRotulo{28, 447, 20, 18};
constexpr QRect kIP{48, 444, 110, 20};
constexpr QRect kIPRed{164, 447, 160, 18};
constexpr QRect kNickRotulo{404, 447, 34, 18};
constexpr QRect kNickCaja{440, 444, 180, 20};

constexpr int kNickMax = 20;
const QColor kGrisCaja(0x80, 0x80, 0x80);  // &H808080&
const QColor kFondo(0x8C, 0x8C, 0x8C);     // behind the background picture

// A picture of "#res"; a missing one is empty and paints nothing. Shaped pictures hide the colour
// of their top-left pixel.
QPixmap imagen(const Juego& juego, const pictures::PictureSpec& entry) {
    QPixmap pixmap(QDir(juego.carpeta).filePath(QString::fromLatin1(pictures::kResFolder) + u'/' +
                                                entry.fileName()));
    if (pixmap.isNull() || entry.transparency != pictures::Transparency::ColourKey) return pixmap;
    const QImage image = pixmap.toImage();
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, 0), Qt::MaskInColor)));
    return pixmap;
}

template <typename W>
W* colocar(W* w, const QRect& r, QStringView accessible = {}) {
    w->setGeometry(r);
    if (!accessible.isEmpty()) w->setAccessibleName(accessible.toString());
    return w;
}

QLabel* rotulo(QWidget* parent, const char* name, QStringView text, const QRect& r,
               Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool wrap = false) {
    auto* l = colocar(new QLabel(text.toString(), parent), r, text);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(align);
    l->setWordWrap(wrap);
    return l;
}

QLineEdit* caja(QWidget* parent, const char* name, const QRect& r, QStringView accessible) {
    auto* e = colocar(new QLineEdit(parent), r, accessible);
    e->setObjectName(QString::fromLatin1(name));
    QPalette p = e->palette();
    p.setColor(QPalette::Base, kGrisCaja);
    p.setColor(QPalette::Text, Qt::white);
    e->setPalette(p);
    return e;
}

QPushButton* boton(QWidget* parent, const char* name, QStringView text, const QRect& r) {
    auto* b = colocar(new QPushButton(text.toString(), parent), r, text);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QCheckBox* casilla(QWidget* parent, const char* name, QStringView text, const QRect& r,
                   QStringView accessible) {
    auto* c = colocar(new QCheckBox(text.toString(), parent), r, accessible);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// The four lines of a frame drawn around a group of controls.
QList<QFrame*> marco(QWidget* parent, const char* prefix, int first, const QRect& r) {
    const QRect lados[4] = {{r.left(), r.top(), r.width(), 1},
                            {r.right(), r.top(), 1, r.height()},
                            {r.left(), r.bottom(), r.width(), 1},
                            {r.left(), r.top(), 1, r.height()}};
    QList<QFrame*> lines;
    for (int i = 0; i < 4; ++i) {
        auto* f = new QFrame(parent);
        f->setObjectName(QString::fromLatin1(prefix) + QString::number(first + i));
        f->setGeometry(lados[i]);
        f->setFrameShape(QFrame::NoFrame);
        f->setAutoFillBackground(true);
        QPalette p = f->palette();
        p.setColor(QPalette::Window, Qt::black);
        f->setPalette(p);
        lines.append(f);
    }
    return lines;
}

void mostrar(const QList<QFrame*>& lines, bool visible) {
    for (QFrame* f : lines) f->setVisible(visible);
}

}  // namespace

frmMain::frmMain(Juego& juego, QWidget* parent)
    : QWidget(parent),
      tmrLoad(juego.clock, 1, [this] { tmrLoad_Timer(); }, true),
      tmrState(juego.clock, 1, [this] { tmrState_Timer(); }, false),
      tmrIPCheck(juego.clock, 1000, {}, true),
      tmrNickRojo(juego.clock, 300, [this] { tmrNickRojo_Timer(); }, false),
      tmrEsperarBot(juego.clock, 1000, {}, false),
      juego_(juego) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(textos::kTitulo.toString());
    setAccessibleName(textos::kTitulo.toString());
    // Fixed single border, no maximise button.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(kAncho, kAlto);
    QFont font(QString::fromLatin1(fonts::kSans));
    font.setPointSize(8);
    setFont(font);
    QPalette p = palette();
    p.setColor(QPalette::Window, kFondo);
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
    fondo_ = imagen(juego_, pictures::kLobbyBack);
    setWindowIcon(QIcon(imagen(juego_, pictures::kWindowIcon)));

    CrearControles();
    CrearMenus();
    ConectarSockets();
    ProcesarMensaje = [this](const QString& piece) { DespacharMensaje(piece); };
    wsC_Connect = [this] { InvitacionConectada(); };

    // Centred on the screen.
    if (juego_.platform.screen) {
        const QSize s = juego_.platform.screen->sizeInPixels();
        move(std::max(0, (s.width() - kAncho) / 2), std::max(0, (s.height() - kAlto) / 2));
    }
}

frmMain::~frmMain() {
    if (sigueElReloj_) juego_.clock.setAfterQuantum(nullptr);
}

void frmMain::UsarBatallaDelJuego() {
    CrearBatalla = [](frmMain& m) -> std::unique_ptr<BattleWindow> {
        return std::make_unique<GameBattle>(
            m.juego(), BattleLink{[&m](const QString& text) { m.Send(text, false); },
                                       [&m] { m.BatallaCerrada(); },
                                       [&m](int delta) {
                                           if (m.CambiarPuntaje) m.CambiarPuntaje(delta);
                                       }});
    };
    juego_.clock.setAfterQuantum([this] {
        if (auto* b = dynamic_cast<GameBattle*>(batalla_.get())) b->afterQuantum();
    });
    sigueElReloj_ = true;
}

void frmMain::CrearControles() {
    lblState = rotulo(this, "lblState", u"|0|0|0|", kState);
    QFont chica = font();
    chica.setPointSize(7);
    lblState->setFont(chica);
    lblInstrucciones = rotulo(this, "lblInstrucciones", textos::kInstrucciones, kInstrucciones,
                              Qt::AlignCenter, true);
    QFont negrita = font();
    negrita.setBold(true);
    lblInstrucciones->setFont(negrita);
    lblCredito = rotulo(this, "lblCredito", textos::kCredito, kCredito, Qt::AlignRight | Qt::AlignVCenter);
    imgAyuda = colocar(new QToolButton(this), kAyuda, u"Ayuda");
    imgAyuda->setObjectName(QStringLiteral("imgAyuda"));
    imgAyuda->setAutoRaise(true);
    imgAyuda->setIcon(QIcon(imagen(juego_, pictures::kAyuda)));
    imgAyuda->setIconSize(kAyuda.size());
    imgAyuda->setCursor(Qt::PointingHandCursor);
    connect(imgAyuda, &QToolButton::clicked, this, [this] {
        if (MostrarAyuda) MostrarAyuda();
    });

    chkAuto = casilla(this, "chkAuto", textos::kJugadores, kAuto, textos::kJugadores);
    chkAuto->setChecked(true);
    lblSingleIzq = rotulo(this, "lblSingleIzq", u">>", kSingleIzq, Qt::AlignCenter);
    chkSingle = casilla(this, "chkSingle", {}, kSingle, u">> <<");
    lblSingleDer = rotulo(this, "lblSingleDer", u"<<", kSingleDer, Qt::AlignCenter);
    chkManual = casilla(this, "chkManual", textos::kInvitaciones, kManual, textos::kInvitaciones);
    connect(chkAuto, &QCheckBox::clicked, this, [this] { chkAuto_Click(); });
    connect(chkManual, &QCheckBox::clicked, this, [this] { chkManual_Click(); });
    connect(chkSingle, &QCheckBox::clicked, this, [this] { chkSingle_Click(); });
    lblInstrucciones2 = rotulo(this, "lblInstrucciones2", textos::kInstruccionesJugadores,
                               kInstrucciones2, Qt::AlignCenter, true);

    // Players tab.
    Line5a8 = marco(this, "Line", 5, kMarcoConectar);
    cmdConectar = boton(this, "cmdConectar", textos::kConectar, kConectar);
    QFont diez = font();
    diez.setPointSize(10);
    cmdConectar->setFont(diez);
    lsvUsers = colocar(new QTreeWidget(this), kUsers, u"Jugadores");
    lsvUsers->setObjectName(QStringLiteral("lsvUsers"));
    lsvUsers->setHeaderLabels({QStringLiteral("Nick"), QStringLiteral("Puntaje"), QStringLiteral("Conectividad")});
    lsvUsers->setRootIsDecorated(false);
    lsvUsers->setColumnWidth(0, 220);
    lsvUsers->setColumnWidth(1, 80);
    lsvUsers->hide();
    lblUsersConnected = rotulo(this, "lblUsersConnected", u"0 usuarios conectados...", kUsersConnected,
                               Qt::AlignRight | Qt::AlignVCenter);
    lblUsersConnected->hide();

    // Invitations tab.
    Line1a4 = marco(this, "Line", 1, kMarcoEnviar);
    lblConectarA = rotulo(this, "lblConectarA", textos::kConectarA, kConectarA);
    txtIpConnect = caja(this, "txtIpConnect", kIpConnect, textos::kConectarA);
    lblCondiciones = rotulo(this, "lblCondiciones", textos::kPreferencias, kCondiciones, Qt::AlignCenter);
    lblCondiciones->setCursor(Qt::PointingHandCursor);
    lblCondiciones->installEventFilter(this);
    cmdEnviar = boton(this, "cmdEnviar", textos::kEnviarInvitacion, kEnviar);
    connect(cmdEnviar, &QPushButton::clicked, this, [this] { cmdEnviar_Click(); });
    Linea1a4 = marco(this, "Linea", 1, kMarcoInvitacion);
    lblInvitador = rotulo(this, "lblInvitador", {}, kInvitador, Qt::AlignCenter);
    lblInvitador->setFont(negrita);
    lblTeInvita = rotulo(this, "lblTeInvita", textos::kTeInvita, kTeInvita, Qt::AlignCenter);
    lblCondicionesDadas = rotulo(this, "lblCondicionesDadas", {}, kCondicionesDadas, Qt::AlignCenter);
    cmdAceptar = boton(this, "cmdAceptar", textos::kAceptarInvitacion, kAceptar);
    cmdCancelar = boton(this, "cmdCancelar", textos::kCancelarInvitacion, kCancelar);
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });

    // Single-player tab.
    imgDificultad = colocar(new QLabel(this), kImgDificultad, u"Dificultad");
    imgDificultad->setObjectName(QStringLiteral("imgDificultad"));
    imgDificultad->setPixmap(imagen(juego_, pictures::kMedio));
    lblDificultad = rotulo(this, "lblDificultad", textos::kNormal, kDificultad, Qt::AlignCenter);
    lblDificultad->setFont(negrita);
    QPalette naranja = lblDificultad->palette();
    naranja.setColor(QPalette::WindowText, QColor(0xFF, 0x80, 0x00));  // &H0080FF&
    lblDificultad->setPalette(naranja);
    chkFacil = casilla(this, "chkFacil", {}, kFacil, u"Fácil");
    chkMedio = casilla(this, "chkMedio", {}, kMedio, u"Normal");
    chkMedio->setChecked(true);
    chkDificil = casilla(this, "chkDificil", {}, kDificil, u"Difícil");
    imgPlay = colocar(new QLabel(this), kPlay, u"Jugar");
    imgPlay->setObjectName(QStringLiteral("imgPlay"));
    imgPlay->setPixmap(imagen(juego_, pictures::kPlayNormal));
    lblProgreso = rotulo(this, "lblProgreso", {}, kProgreso, Qt::AlignCenter);
    lblPrefBot = rotulo(this, "lblPrefBot", textos::kPreferencias, kPrefBot, Qt::AlignCenter);
    lblPrefBot->setCursor(Qt::PointingHandCursor);
    lblPrefBot->installEventFilter(this);

    // Bottom strip.
    lblCruz = rotulo(this, "lblCruz", textos::kCruz, kCruz, Qt::AlignLeft | Qt::AlignVCenter, true);
    QPalette rojo = lblCruz->palette();
    rojo.setColor(QPalette::WindowText, Qt::red);
    lblCruz->setPalette(rojo);
    lblCruz->hide();
    imgError = colocar(new QLabel(this), kError, u"Error");
    imgError->setObjectName(QStringLiteral("imgError"));
    imgError->setPixmap(imagen(juego_, pictures::kErrorCross));
    imgError->hide();
    lblIP = rotulo(this, "lblIP", textos::kIP, kIPRotulo);
    txtIP = caja(this, "txtIP", kIP, textos::kIP);
    txtIP->setReadOnly(true);
    txtIP->setAlignment(Qt::AlignCenter);
    txtIP->setText(textos::kCargandoIP.toString());
    lblIPRed = rotulo(this, "lblIPRed", textos::kRedInicial, kIPRed);
    lblNick = rotulo(this, "lblNick", textos::kNick, kNickRotulo);
    txtNick = caja(this, "txtNick", kNickCaja, textos::kNick);
    txtNick->setMaxLength(kNickMax);
    connect(txtNick, &QLineEdit::textChanged, this, [this] { txtNick_Change(); });

    // Scratch boxes of the cipher.
    for (auto [box, name] : {std::pair{&encFake, "encFake"}, {&encTxt, "encTxt"},
                             {&encPass, "encPass"}, {&encSarasa, "encSarasa"}}) {
        *box = new QLineEdit(this);
        (*box)->setObjectName(QString::fromLatin1(name));
        (*box)->hide();
    }

    // The tab shown at start: players, not logged in.
    for (QWidget* w : std::initializer_list<QWidget*>{imgDificultad, lblDificultad, chkFacil, chkMedio,
                                                      chkDificil, imgPlay, lblProgreso, lblPrefBot})
        w->hide();
    MostrarPestaniaJugadores();
}

void frmMain::CrearMenus() {
    using net::ConditionGroup;
    // Both copies of the preferences show the one choice of the lobby.
    auto copia = [this](QMenu* menu, const QString& sufijo) {
        for (ConditionGroup g : {ConditionGroup::MaxHealth, ConditionGroup::AttackInterval,
                                 ConditionGroup::ExtraPowers}) {
            QMenu* sub = menu->addMenu(net::groupCaption(g));
            for (const net::ConditionOption& o : net::conditionOptions()) {
                if (o.group != g) continue;
                QAction* a = sub->addAction(QString::fromUtf8(o.caption));
                a->setObjectName(QString::fromLatin1(o.menuName) + sufijo);
                a->setCheckable(true);
                connect(a, &QAction::triggered, this, [this, g, code = o.code] {
                    preferencias.choose(g, code);
                    MarcarPreferencias();
                });
                entradasPreferencias_.append({a, g, o.code});
            }
        }
    };
    mnOpciones = new QMenu(QStringLiteral("Preferencias"), this);
    mnOpciones->setObjectName(QStringLiteral("mnOpciones"));
    copia(mnOpciones, {});
    mnMenu = new QMenu(QStringLiteral("Menú"), this);
    mnMenu->setObjectName(QStringLiteral("mnMenu"));
    mnInvitar = mnMenu->addAction(QStringLiteral("Invitar"));
    mnInvitar->setObjectName(QStringLiteral("mnInvitar"));
    mnInvitar->setEnabled(false);
    mnPedir = mnMenu->addAction(QStringLiteral("Pedir invitación"));
    mnPedir->setObjectName(QStringLiteral("mnPedir"));
    mnPedir->setEnabled(false);
    copia(mnMenu->addMenu(QStringLiteral("Preferencias")), QStringLiteral("_2"));
    MarcarPreferencias();
}

void frmMain::MarcarPreferencias() {
    for (const EntradaPreferencia& e : entradasPreferencias_)
        e.accion->setChecked(preferencias.isChecked(e.grupo, e.codigo));
}

void frmMain::MostrarPlayNormal() {
    imgPlay->setPixmap(imagen(juego_, pictures::kPlayNormal));
    imgPlayTag = QStringLiteral("0");
}

// Any mouse button pressed on "[Preferencias]" pops the preference menu up at the mouse, unless
// an invitation is under way (invitations tab) or the Bot is awaited (single-player tab).
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && (watched == lblCondiciones || watched == lblPrefBot)) {
        const bool abre = watched == lblCondiciones
                              ? net::MatchPreferences::opensDuringInvitation(cmdEnviar->text())
                              : net::MatchPreferences::opensForSinglePlayer(esperandoBot());
        if (abre) mnOpciones->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmMain::setBotonPorDefecto(QPushButton* button) {
    if (botonPorDefecto_) botonPorDefecto_->setDefault(false);
    botonPorDefecto_ = button;
    if (button) button->setDefault(true);
}

bool frmMain::enFrente() const {
    return juego_.platform.foreground && juego_.platform.foreground->isInFront(this);
}

void frmMain::enfocar(QWidget* widget) {
    if (enFrente() && widget) widget->setFocus();
}

void frmMain::MostrarCajaInvitacion(bool visible) {
    mostrar(Linea1a4, visible);
    for (QWidget* w : std::initializer_list<QWidget*>{lblInvitador, lblTeInvita, lblCondicionesDadas,
                                                      cmdAceptar, cmdCancelar})
        w->setVisible(visible);
}

void frmMain::MostrarPestaniaJugadores() {
    lblInstrucciones2->setText(textos::kInstruccionesJugadores.toString());
    mostrar(Line1a4, false);
    for (QWidget* w : std::initializer_list<QWidget*>{lblConectarA, txtIpConnect, lblCondiciones, cmdEnviar})
        w->hide();
    MostrarCajaInvitacion(false);
    cmdConectar->show();
    if (cmdConectar->text() == textos::kDesconectar) {
        lsvUsers->show();
        lblUsersConnected->show();
        enfocar(lsvUsers);
    } else {
        mostrar(Line5a8, true);
        setBotonPorDefecto(cmdConectar);
        txtNick->end(false);
        enfocar(txtNick);
    }
}

void frmMain::MostrarPestaniaInvitaciones() {
    lblInstrucciones2->setText(textos::kInstruccionesInvitaciones.toString());
    mostrar(Line1a4, true);
    for (QWidget* w : std::initializer_list<QWidget*>{lblConectarA, txtIpConnect, lblCondiciones, cmdEnviar})
        w->show();
    MostrarCajaInvitacion(!lblInvitador->text().isEmpty());
    mostrar(Line5a8, false);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdConectar, lsvUsers, lblUsersConnected}) w->hide();
    setBotonPorDefecto(cmdEnviar);
    enfocar(txtIpConnect);
}

// "Jugadores" and "Invitaciones" are one two-way switch: a click on either flips both.
void frmMain::chkAuto_Click() {
    chkManual->setChecked(!chkAuto->isChecked());
    if (chkAuto->isChecked()) MostrarPestaniaJugadores();
    else MostrarPestaniaInvitaciones();
}

void frmMain::chkManual_Click() {
    chkAuto->setChecked(!chkManual->isChecked());
    if (chkAuto->isChecked()) MostrarPestaniaJugadores();
    else MostrarPestaniaInvitaciones();
}

void frmMain::chkSingle_Click() {
    const QList<QWidget*> unJugador{imgDificultad, lblDificultad, chkFacil, chkMedio,
                                    chkDificil,    imgPlay,       lblProgreso, lblPrefBot};
    if (tmrEsperarBot.enabled()) {  // the tab cannot be left while the Bot is awaited
        chkSingle->setChecked(true);
        return;
    }
    if (chkSingle->isChecked()) {
        chkManual->setEnabled(false);
        chkAuto->setEnabled(false);
        lblInstrucciones2->setText(textos::kInstruccionesUnJugador.toString());
        mostrar(Line1a4, false);
        mostrar(Line5a8, false);
        for (QWidget* w : std::initializer_list<QWidget*>{lblConectarA, txtIpConnect, lblCondiciones, cmdEnviar,
                                                          cmdConectar, lsvUsers, lblUsersConnected})
            w->hide();
        MostrarCajaInvitacion(false);
        for (QWidget* w : unJugador) w->show();
    } else {
        for (QWidget* w : unJugador) w->hide();
        chkManual->setEnabled(true);
        chkAuto->setEnabled(true);
        if (chkAuto->isChecked()) MostrarPestaniaJugadores();
        else MostrarPestaniaInvitaciones();
    }
}

void frmMain::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && botonPorDefecto_ &&
        botonPorDefecto_->isVisible() && botonPorDefecto_->isEnabled()) {
        botonPorDefecto_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmMain::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (fondo_.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(rect(), fondo_);
}

void frmMain::closeEvent(QCloseEvent* event) {
    // The program ends here: the music is closed if loaded, nothing else is cleaned or written.
    if (juego_.platform.music && juego_.platform.music->loaded()) juego_.platform.music->close();
    event->accept();
    if (juego_.platform.end) juego_.platform.end->endNow();
}

}  // namespace zorvan
