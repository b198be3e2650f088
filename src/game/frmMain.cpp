#include "game/frmMain.h"

#include "game/GameBattle.h"
#include "game/TransPictureBox.h"
#include "game/frmHelp.h"
#include "lobby/Game.h"
#include "lobby/Texts.h"
#include "net/MatchConditions.h"
#include "net/Socket.h"
#include "shared/Fonts.h"
#include "shared/Pictures.h"

#include <QAccessible>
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
constexpr int kWidth = 9585 / 15;
constexpr int kHeight = 7185 / 15;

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

constexpr QRect kConnectFrame{239, 266, 161, 56};  // Line5..Line8
constexpr QRect kConectar{259, 282, 121, 375 / 15};
constexpr QRect kUsers{110, 190, 419, 210};
constexpr QRect kUsersConnected{110, 404, 419, 16};

constexpr QRect kSendFrame{110, 190, 419, 74};  // Line1..Line4
constexpr QRect kConectarA{126, 205, 78, 18};
constexpr QRect kIpConnect{206, 203, 190, 20};
constexpr QRect kCondiciones{408, 205, 108, 18};
constexpr QRect kEnviar{245, 232, 150, 24};
constexpr QRect kInvitationFrame{110, 278, 419, 128};  // Linea1..Linea4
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
constexpr QRect kIPLabel{28, 447, 20, 18};
constexpr QRect kIP{48, 444, 110, 20};
constexpr QRect kIPRed{164, 447, 160, 18};
constexpr QRect kNickLabel{404, 447, 34, 18};
constexpr QRect kNickBox{440, 444, 180, 20};
constexpr QRect kScore{440, 426, 180, 16};
// Logged in, the button is a small "Desconectar" under the list, left of the count.
constexpr QRect kDisconnect{110, 404, 121, 225 / 15};

constexpr int kMaxNick = 20;
const QColor kBoxGrey(0x80, 0x80, 0x80);  // &H808080&
const QColor kBackground(0x8C, 0x8C, 0x8C);     // behind the background picture

// A picture of "#res"; a missing one is empty and paints nothing. Shaped pictures hide the colour
// of their top-left pixel.
QPixmap picture(const Game& game, const pictures::PictureSpec& entry) {
    QPixmap pixmap(QDir(game.folder).filePath(QString::fromLatin1(pictures::kResFolder) + u'/' +
                                                entry.fileName()));
    if (pixmap.isNull() || entry.transparency != pictures::Transparency::ColourKey) return pixmap;
    const QImage image = pixmap.toImage();
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, 0), Qt::MaskInColor)));
    return pixmap;
}

// Puts a control in place; controls that show no text of their own get an accessible name.
template <typename W>
W* place(W* w, const QRect& r, QStringView accessible = {}) {
    w->setGeometry(r);
    if (!accessible.isEmpty()) w->setAccessibleName(accessible.toString());
    return w;
}

QLabel* label(QWidget* parent, const char* name, QStringView text, const QRect& r,
               Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool wrap = false) {
    auto* l = place(new QLabel(text.toString(), parent), r);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(align);
    l->setWordWrap(wrap);
    return l;
}

QLineEdit* textBox(QWidget* parent, const char* name, const QRect& r, QStringView accessible) {
    auto* e = place(new QLineEdit(parent), r, accessible);
    e->setObjectName(QString::fromLatin1(name));
    QPalette p = e->palette();
    p.setColor(QPalette::Base, kBoxGrey);
    p.setColor(QPalette::Text, Qt::white);
    e->setPalette(p);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, QStringView text, const QRect& r) {
    auto* b = place(new QPushButton(text.toString(), parent), r);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// A box with a caption is read as it shows; one without gets a name of its own.
QCheckBox* checkBox(QWidget* parent, const char* name, QStringView text, const QRect& r,
                    QStringView accessible = {}) {
    auto* c = place(new QCheckBox(text.toString(), parent), r, text.isEmpty() ? accessible : QStringView());
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// The four lines of a frame drawn around a group of controls.
QList<QFrame*> frameLines(QWidget* parent, const char* prefix, int first, const QRect& r) {
    const QRect sides[4] = {{r.left(), r.top(), r.width(), 1},
                            {r.right(), r.top(), 1, r.height()},
                            {r.left(), r.bottom(), r.width(), 1},
                            {r.left(), r.top(), 1, r.height()}};
    QList<QFrame*> lines;
    for (int i = 0; i < 4; ++i) {
        auto* f = new QFrame(parent);
        f->setObjectName(QString::fromLatin1(prefix) + QString::number(first + i));
        f->setGeometry(sides[i]);
        f->setFrameShape(QFrame::NoFrame);
        f->setAutoFillBackground(true);
        QPalette p = f->palette();
        p.setColor(QPalette::Window, Qt::black);
        f->setPalette(p);
        lines.append(f);
    }
    return lines;
}

void setShown(const QList<QFrame*>& lines, bool visible) {
    for (QFrame* f : lines) f->setVisible(visible);
}

}  // namespace

frmMain::frmMain(Lobby& lobby, QWidget* parent) : QWidget(parent), lobby_(lobby), game_(lobby.game()) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(texts::kTitle.toString());
    // Fixed single border, no maximise button.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kHeight);
    QFont font(QString::fromLatin1(fonts::kSans));
    font.setPointSize(8);
    setFont(font);
    QPalette p = palette();
    p.setColor(QPalette::Window, kBackground);
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
    // Any move over the lobby hides the cross's explanation.
    setMouseTracking(true);
    background_ = picture(game_, pictures::kLobbyBack);
    setWindowIcon(QIcon(picture(game_, pictures::kWindowIcon)));

    createControls();
    createMenus();
    showHelp = [this] {
        frmHelp help(game_.folder, this);
        help.exec();
    };
    connect(&lobby_, &Lobby::changed, this, &frmMain::refresh);
    // A screen reader hears the invitation as it appears.
    connect(&lobby_, &Lobby::invitationArrived, this, [this] {
        QAccessibleEvent alert(lblInvitador, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    });
    refresh();

    // Centred on the screen.
    if (game_.platform.screen) {
        const QSize s = game_.platform.screen->sizeInPixels();
        move(std::max(0, (s.width() - kWidth) / 2), std::max(0, (s.height() - kHeight) / 2));
    }
}

frmMain::~frmMain() {
    if (followsClock_) game_.clock.setAfterQuantum(nullptr);
}

void frmMain::useGameBattle() {
    lobby_.setBattleFactory([](Lobby& l) -> std::unique_ptr<BattleWindow> {
        return std::make_unique<GameBattle>(
            l.game(), BattleLink{[&l](const QString& text) { l.Send(text, false); },
                                      [&l] { l.battleWindowClosed(); },
                                      [&l](int delta) { l.recordResult(delta); }});
    });
    game_.clock.setAfterQuantum([this] {
        if (auto* b = dynamic_cast<GameBattle*>(lobby_.battle())) b->afterQuantum();
    });
    followsClock_ = true;
}

void frmMain::createControls() {
    lblState = label(this, "lblState", u"|0|0|0|", kState);
    QFont small = font();
    small.setPointSize(7);
    lblState->setFont(small);
    lblInstrucciones = label(this, "lblInstrucciones", texts::kInstructions, kInstrucciones,
                             Qt::AlignCenter, true);
    QFont bold = font();
    bold.setBold(true);
    lblInstrucciones->setFont(bold);
    lblCredito = label(this, "lblCredito", texts::kCredit, kCredito, Qt::AlignRight | Qt::AlignVCenter);
    // A picture only: named for screen readers, and a button that Tab reaches and Space presses.
    imgAyuda = place(new QToolButton(this), kAyuda, u"Ayuda");
    imgAyuda->setObjectName(QStringLiteral("imgAyuda"));
    imgAyuda->setAutoRaise(true);
    imgAyuda->setIcon(QIcon(picture(game_, pictures::kAyuda)));
    imgAyuda->setIconSize(kAyuda.size());
    imgAyuda->setCursor(Qt::PointingHandCursor);
    connect(imgAyuda, &QToolButton::clicked, this, [this] {
        if (showHelp) showHelp();
    });

    chkAuto = checkBox(this, "chkAuto", texts::kPlayers, kAuto);
    lblSingleIzq = label(this, "lblSingleIzq", u">>", kSingleIzq, Qt::AlignCenter);
    chkSingle = checkBox(this, "chkSingle", {}, kSingle, u"Un jugador");
    lblSingleDer = label(this, "lblSingleDer", u"<<", kSingleDer, Qt::AlignCenter);
    chkManual = checkBox(this, "chkManual", texts::kInvitations, kManual);
    // "Jugadores" and "Invitaciones" are one two-way switch: a click on either flips both.
    connect(chkAuto, &QCheckBox::clicked, this, [this](bool on) {
        lobby_.chooseTab(on ? Lobby::Tab::Players : Lobby::Tab::Invitations);
    });
    connect(chkManual, &QCheckBox::clicked, this, [this](bool on) {
        lobby_.chooseTab(on ? Lobby::Tab::Invitations : Lobby::Tab::Players);
    });
    connect(chkSingle, &QCheckBox::clicked, this, [this](bool on) { lobby_.chkSingle_Click(on); });
    lblInstrucciones2 = label(this, "lblInstrucciones2", texts::kPlayersInstructions, kInstrucciones2,
                              Qt::AlignCenter, true);

    // Players tab.
    Line5a8 = frameLines(this, "Line", 5, kConnectFrame);
    cmdConectar = button(this, "cmdConectar", texts::kConnect, kConectar);
    QFont ten = font();
    ten.setPointSize(10);
    cmdConectar->setFont(ten);
    connect(cmdConectar, &QPushButton::clicked, this, [this] { lobby_.cmdConectar_Click(); });
    lsvUsers = place(new QTreeWidget(this), kUsers, u"Jugadores");
    lsvUsers->setObjectName(QStringLiteral("lsvUsers"));
    lsvUsers->setHeaderLabels({QStringLiteral("Nick"), QStringLiteral("Puntaje"), QStringLiteral("Conectividad")});
    lsvUsers->setRootIsDecorated(false);
    lsvUsers->setColumnWidth(0, 220);
    lsvUsers->setColumnWidth(1, 80);
    lsvUsers->setContextMenuPolicy(Qt::CustomContextMenu);
    auto row = [this](QTreeWidgetItem* item) { return item ? lsvUsers->indexOfTopLevelItem(item) : -1; };
    connect(lsvUsers, &QTreeWidget::itemClicked, this, [this, row](QTreeWidgetItem* i) { lobby_.lsvUsers_Click(row(i)); });
    connect(lsvUsers, &QTreeWidget::itemDoubleClicked, this,
            [this, row](QTreeWidgetItem* i) { lobby_.lsvUsers_DblClick(row(i)); });
    connect(lsvUsers, &QTreeWidget::customContextMenuRequested, this, [this, row](const QPoint& at) {
        if (lobby_.lsvUsers_MenuOpens(row(lsvUsers->itemAt(at)))) mnMenu->popup(lsvUsers->viewport()->mapToGlobal(at));
    });
    // Keys move the selection too: the menu entries follow it as they follow a click.
    connect(lsvUsers, &QTreeWidget::currentItemChanged, this,
            [this, row](QTreeWidgetItem* i) { lobby_.lsvUsers_Click(row(i)); });
    lblUsersConnected = label(this, "lblUsersConnected", u"0 usuarios conectados...", kUsersConnected,
                              Qt::AlignRight | Qt::AlignVCenter);

    // Invitations tab.
    Line1a4 = frameLines(this, "Line", 1, kSendFrame);
    lblConectarA = label(this, "lblConectarA", texts::kConnectTo, kConectarA);
    txtIpConnect = textBox(this, "txtIpConnect", kIpConnect, texts::kConnectTo);
    connect(txtIpConnect, &QLineEdit::textChanged, this, [this](const QString& t) { lobby_.setInviteTarget(t); });
    lblCondiciones = label(this, "lblCondiciones", texts::kPreferences, kCondiciones, Qt::AlignCenter);
    lblCondiciones->setCursor(Qt::PointingHandCursor);
    lblCondiciones->installEventFilter(this);
    cmdEnviar = button(this, "cmdEnviar", texts::kSendInvitation, kEnviar);
    connect(cmdEnviar, &QPushButton::clicked, this, [this] { lobby_.cmdEnviar_Click(); });
    Linea1a4 = frameLines(this, "Linea", 1, kInvitationFrame);
    lblInvitador = label(this, "lblInvitador", {}, kInvitador, Qt::AlignCenter);
    lblInvitador->setFont(bold);
    lblTeInvita = label(this, "lblTeInvita", texts::kInvitesYou, kTeInvita, Qt::AlignCenter);
    lblCondicionesDadas = label(this, "lblCondicionesDadas", {}, kCondicionesDadas, Qt::AlignCenter);
    cmdAceptar = button(this, "cmdAceptar", texts::kAcceptInvitation, kAceptar);
    cmdCancelar = button(this, "cmdCancelar", texts::kCancelInvitation, kCancelar);
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { lobby_.cmdAceptar_Click(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { lobby_.cmdCancelar_Click(); });

    // Single-player tab.
    imgDificultad = place(new TransPictureBox(this), kImgDificultad, u"Dificultad");
    imgDificultad->setObjectName(QStringLiteral("imgDificultad"));
    imgDificultad->setFocusPolicy(Qt::NoFocus);
    imgDificultad->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblDificultad = label(this, "lblDificultad", texts::kNormal, kDificultad, Qt::AlignCenter);
    lblDificultad->setFont(bold);
    chkFacil = checkBox(this, "chkFacil", {}, kFacil, u"Fácil");
    chkMedio = checkBox(this, "chkMedio", {}, kMedio, u"Normal");
    chkDificil = checkBox(this, "chkDificil", {}, kDificil, u"Difícil");
    const std::pair<QCheckBox*, Lobby::Difficulty> levels[] = {{chkFacil, Lobby::Difficulty::Facil},
                                                               {chkMedio, Lobby::Difficulty::Normal},
                                                               {chkDificil, Lobby::Difficulty::Dificil}};
    for (const auto& [box, level] : levels) {
        const Lobby::Difficulty chosen = level;
        connect(box, &QCheckBox::clicked, this, [this, chosen] {
            lobby_.chooseDifficulty(chosen);
            refresh();  // a click on the checked box leaves it checked
        });
    }
    imgPlay = place(new TransPictureBox(this), kPlay, u"Jugar");
    imgPlay->setObjectName(QStringLiteral("imgPlay"));
    imgPlay->setCursor(Qt::PointingHandCursor);
    connect(imgPlay, &TransPictureBox::mouseMoved, this, [this] { lobby_.imgPlay_MouseMove(); });
    connect(imgPlay, &TransPictureBox::mouseDown, this, [this](Qt::MouseButton button) {
        lobby_.imgPlay_MouseDown(button == Qt::LeftButton ? 1 : button == Qt::RightButton ? 2 : 4);
    });
    connect(imgPlay, &TransPictureBox::activated, this, [this] { lobby_.imgPlay_MouseDown(1); });
    lblProgreso = label(this, "lblProgreso", {}, kProgreso, Qt::AlignCenter);
    lblPrefBot = label(this, "lblPrefBot", texts::kPreferences, kPrefBot, Qt::AlignCenter);
    lblPrefBot->setCursor(Qt::PointingHandCursor);
    lblPrefBot->installEventFilter(this);

    // Bottom strip.
    lblCruz = label(this, "lblCruz", {}, kCruz, Qt::AlignLeft | Qt::AlignVCenter, true);
    QPalette red = lblCruz->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblCruz->setPalette(red);
    lblCruz->hide();
    imgError = place(new QLabel(this), kError, u"Error");
    imgError->setObjectName(QStringLiteral("imgError"));
    imgError->setPixmap(picture(game_, pictures::kErrorCross));
    imgError->installEventFilter(this);
    lblIP = label(this, "lblIP", texts::kIP, kIPLabel);
    txtIP = textBox(this, "txtIP", kIP, texts::kIP);
    txtIP->setReadOnly(true);
    txtIP->setAlignment(Qt::AlignCenter);
    txtIP->installEventFilter(this);  // a click selects the whole address, to copy it
    lblIPRed = label(this, "lblIPRed", {}, kIPRed);
    lblNick = label(this, "lblNick", texts::kNick, kNickLabel);
    txtNick = textBox(this, "txtNick", kNickBox, texts::kNick);
    txtNick->setMaxLength(kMaxNick);
    connect(txtNick, &QLineEdit::textChanged, this, [this](const QString& t) { lobby_.setNick(t); });
    lblPuntaje = label(this, "lblPuntaje", {}, kScore, Qt::AlignRight | Qt::AlignVCenter);
}

void frmMain::createMenus() {
    using net::ConditionGroup;
    // Both copies of the preferences show the one choice of the lobby.
    auto copy = [this](QMenu* menu, const QString& suffix) {
        for (ConditionGroup g : {ConditionGroup::MaxHealth, ConditionGroup::AttackInterval,
                                 ConditionGroup::ExtraPowers}) {
            QMenu* sub = menu->addMenu(net::groupCaption(g));
            for (const net::ConditionOption& o : net::conditionOptions()) {
                if (o.group != g) continue;
                QAction* a = sub->addAction(QString::fromUtf8(o.caption));
                a->setObjectName(QString::fromLatin1(o.menuName) + suffix);
                a->setCheckable(true);
                connect(a, &QAction::triggered, this, [this, g, code = o.code] {
                    lobby_.choosePreference(g, code);
                    refreshPreferences();  // a click on the checked entry unchecks it: check it again
                });
                preferenceEntries_.append({a, g, o.code});
            }
        }
    };
    mnOpciones = new QMenu(QStringLiteral("Preferencias"), this);
    mnOpciones->setObjectName(QStringLiteral("mnOpciones"));
    copy(mnOpciones, {});
    mnMenu = new QMenu(QStringLiteral("Menú"), this);
    mnMenu->setObjectName(QStringLiteral("mnMenu"));
    mnInvitar = mnMenu->addAction(QStringLiteral("Invitar"));
    mnInvitar->setObjectName(QStringLiteral("mnInvitar"));
    mnInvitar->setEnabled(false);
    mnPedir = mnMenu->addAction(QStringLiteral("Pedir invitación"));
    mnPedir->setObjectName(QStringLiteral("mnPedir"));
    mnPedir->setEnabled(false);
    connect(mnInvitar, &QAction::triggered, this, [this] { lobby_.mnInvitar_Click(); });
    connect(mnPedir, &QAction::triggered, this, [this] { lobby_.mnPedir_Click(); });
    copy(mnMenu->addMenu(QStringLiteral("Preferencias")), QStringLiteral("_2"));
    refreshPreferences();
}

// The list is drawn again only when the model's list changed.
void frmMain::refreshPlayers() {
    mnInvitar->setEnabled(lobby_.mnInvitarEnabled());
    mnPedir->setEnabled(lobby_.mnPedirEnabled());
    if (playersDrawn_ == lobby_.playersVersion()) return;
    playersDrawn_ = lobby_.playersVersion();
    const QSignalBlocker quiet(lsvUsers);
    lsvUsers->clear();
    const QIcon icon(picture(game_, pictures::kPlayerIcon));
    for (const ListedPlayer& p : lobby_.players.entries()) {
        auto* item = new QTreeWidgetItem(lsvUsers, {p.nick, p.score, p.connectivity});
        item->setIcon(0, icon);
        if (p.refused) item->setDisabled(true);
    }
    lblUsersConnected->setText(QString::number(lobby_.players.size()) + texts::kUsersConnected.toString());
}

void frmMain::refreshPreferences() {
    for (const PreferenceEntry& e : preferenceEntries_)
        e.action->setChecked(lobby_.preferences().isChecked(e.group, e.code));
}

// ---- Drawing the model ------------------------------------------------------------------------------

namespace {

void setText(QLabel* l, const QString& text) {
    if (l->text() != text) l->setText(text);
}

void setText(QAbstractButton* b, const QString& text) {
    if (b->text() != text) b->setText(text);
}

void paintBox(QLineEdit* box, const QColor& colour) {
    if (box->palette().color(QPalette::Base) == colour) return;
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}

}  // namespace

void frmMain::refresh() {
    setText(lblState, lobby_.stateLine());
    refreshTabs();

    setText(cmdEnviar, lobby_.inviteButtonCaption());
    cmdEnviar->setEnabled(lobby_.outgoing() == Lobby::Outgoing::None);
    txtIpConnect->setEnabled(lobby_.inviteTargetEditable());
    // The list's "Invitar" and a granted request write the target too.
    if (txtIpConnect->text() != lobby_.inviteTarget()) txtIpConnect->setText(lobby_.inviteTarget());
    if (const auto& invitation = lobby_.invitation()) {
        setText(lblInvitador, invitation->nick);
        setText(lblCondicionesDadas, invitation->conditions);
    } else {
        setText(lblInvitador, {});
        setText(lblCondicionesDadas, {});
    }
    setText(cmdConectar, lobby_.connectButtonCaption());
    cmdConectar->setEnabled(lobby_.connectButtonEnabled());
    // Logged in, the button shrinks to a small "Desconectar" above the list.
    const bool small = lobby_.master() == Lobby::Master::LoggedIn;
    cmdConectar->setGeometry(small ? kDisconnect : kConectar);
    if (cmdConectar->font().pointSize() != (small ? 8 : 10)) {
        QFont f = cmdConectar->font();
        f.setPointSize(small ? 8 : 10);
        cmdConectar->setFont(f);
    }
    refreshPlayers();
    refreshSinglePlayer();

    if (txtNick->text() != lobby_.nick()) {
        txtNick->setText(lobby_.nick());
        txtNick->setSelection(0, txtNick->text().size());
    }
    txtNick->setEnabled(lobby_.nickEditable());
    paintBox(txtNick, lobby_.nickFlashing() ? QColor(Qt::red) : kBoxGrey);
    setText(lblPuntaje, QStringLiteral("Puntaje: %1").arg(lobby_.score().value()));

    if (txtIP->text() != lobby_.publicAddress()) txtIP->setText(lobby_.publicAddress());
    setText(lblIPRed, lobby_.networkAddressLine());
    imgError->setVisible(lobby_.crossShown());
    setText(lblCruz, lobby_.crossText());
    if (!lobby_.crossShown()) lblCruz->hide();

    QPushButton* byDefault = defaultButton();
    for (QPushButton* b : {cmdConectar, cmdEnviar, cmdAceptar, cmdCancelar}) b->setDefault(b == byDefault);

    if (shownOnce_ && isVisible() != lobby_.lobbyShown()) setVisible(lobby_.lobbyShown());
    applyFocus();
}

// The layout of the tab that is on: players (the connect button, or the list once logged in),
// invitations (the target box, and the invitation box while one is on display), or one player.
void frmMain::refreshTabs() {
    const bool single = lobby_.singlePlayer();
    const bool players = !single && lobby_.tab() == Lobby::Tab::Players;
    const bool invitations = !single && lobby_.tab() == Lobby::Tab::Invitations;
    const bool loggedIn = lobby_.master() == Lobby::Master::LoggedIn;

    chkSingle->setChecked(single);
    chkAuto->setChecked(lobby_.tab() == Lobby::Tab::Players);
    chkManual->setChecked(lobby_.tab() == Lobby::Tab::Invitations);
    chkAuto->setEnabled(!single);
    chkManual->setEnabled(!single);
    setText(lblInstrucciones2, single        ? texts::kSinglePlayerInstructions.toString()
                               : players     ? texts::kPlayersInstructions.toString()
                                             : texts::kInvitationsInstructions.toString());

    setShown(Line5a8, players && !loggedIn);
    cmdConectar->setVisible(players);
    lsvUsers->setVisible(players && loggedIn);
    lblUsersConnected->setVisible(players && loggedIn);

    setShown(Line1a4, invitations);
    for (QWidget* w : std::initializer_list<QWidget*>{lblConectarA, txtIpConnect, lblCondiciones, cmdEnviar})
        w->setVisible(invitations);
    const bool box = invitations && lobby_.invitation().has_value();
    setShown(Linea1a4, box);
    for (QWidget* w : std::initializer_list<QWidget*>{lblInvitador, lblTeInvita, lblCondicionesDadas,
                                                      cmdAceptar, cmdCancelar})
        w->setVisible(box);

    for (QWidget* w : std::initializer_list<QWidget*>{imgDificultad, lblDificultad, chkFacil, chkMedio,
                                                      chkDificil, imgPlay, lblProgreso, lblPrefBot})
        w->setVisible(single);
}

// The level boxes, its picture and word, the play button's picture and the waiting dots.
void frmMain::refreshSinglePlayer() {
    const Lobby::Difficulty level = lobby_.difficulty();
    chkFacil->setChecked(level == Lobby::Difficulty::Facil);
    chkMedio->setChecked(level == Lobby::Difficulty::Normal);
    chkDificil->setChecked(level == Lobby::Difficulty::Dificil);
    const pictures::PictureSpec& levelPicture = level == Lobby::Difficulty::Facil     ? pictures::kFacil
                                                : level == Lobby::Difficulty::Dificil ? pictures::kDificil
                                                                                      : pictures::kMedio;
    const pictures::PictureSpec& playPicture =
        lobby_.playButtonPicture() == Lobby::PlayPicture::Hover     ? pictures::kPlayHover
        : lobby_.playButtonPicture() == Lobby::PlayPicture::Pressed ? pictures::kPlayPressed
                                                                    : pictures::kPlayNormal;
    if (shownLevel_ != &levelPicture) {
        imgDificultad->setPictureFile(picture(game_, levelPicture));
        shownLevel_ = &levelPicture;
    }
    if (shownPlay_ != &playPicture) {
        imgPlay->setPictureFile(picture(game_, playPicture));
        shownPlay_ = &playPicture;
    }
    setText(lblDificultad, lobby_.difficultyWord());
    QPalette palette = lblDificultad->palette();
    const QColor colour = QColor::fromRgb(lobby_.difficultyColour());
    if (palette.color(QPalette::WindowText) != colour) {
        palette.setColor(QPalette::WindowText, colour);
        lblDificultad->setPalette(palette);
    }
    setText(lblProgreso, lobby_.progressDots());
    imgPlay->setAccessibleDescription(lobby_.waitingForBot() ? QStringLiteral("Esperando al Bot")
                                                              : QString());
}

QPushButton* frmMain::defaultButton() const {
    switch (lobby_.defaultButton()) {
    case Lobby::DefaultButton::Connect: return cmdConectar;
    case Lobby::DefaultButton::SendInvitation: return cmdEnviar;
    default: return nullptr;
    }
}

bool frmMain::inFront() const {
    return game_.platform.foreground && game_.platform.foreground->isInFront(this);
}

// Focus only moves while the lobby is the window the player works in: a reset never steals it
// from another program.
void frmMain::applyFocus() {
    QWidget* target = nullptr;
    switch (lobby_.takeFocusRequest()) {
    case Lobby::Focus::Nick: target = txtNick; break;
    case Lobby::Focus::InviteTarget: target = txtIpConnect; break;
    case Lobby::Focus::PlayerList: target = lsvUsers; break;
    default: return;
    }
    if (inFront() && target->isVisible() && target->isEnabled()) target->setFocus();
}

// ---- Input ------------------------------------------------------------------------------------------

// Any mouse button pressed on "[Preferencias]" pops the preference menu up at the mouse, unless
// an invitation is under way (invitations tab) or the Bot is awaited (single-player tab). The
// pointer over the cross shows what it means.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && (watched == lblCondiciones || watched == lblPrefBot)) {
        const bool opens = watched == lblCondiciones ? lobby_.invitationPreferencesOpen()
                                                     : lobby_.singlePlayerPreferencesOpen();
        if (opens) mnOpciones->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    }
    if (watched == txtIP && event->type() == QEvent::MouseButtonRelease) {
        txtIP->setSelection(0, txtIP->text().size());
        return true;
    }
    if (watched == imgError && (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)) {
        lblCruz->show();
        lblCruz->raise();
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void frmMain::mouseMoveEvent(QMouseEvent* event) {
    if (!imgError->geometry().contains(event->position().toPoint())) lblCruz->hide();
    lobby_.lobbyMouseMove();
    QWidget::mouseMoveEvent(event);
}

// Enter on a focused button presses that button, as everywhere on the desktop; elsewhere it
// presses the window's default button.
void frmMain::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
        if (qobject_cast<QCheckBox*>(focused)) focused = nullptr;  // a box only switches with Space
        QAbstractButton* target = focused ? focused : defaultButton();
        if (target && target->isVisible() && target->isEnabled()) {
            target->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void frmMain::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (background_.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(rect(), background_);
}

void frmMain::showEvent(QShowEvent* event) {
    shownOnce_ = true;
    QWidget::showEvent(event);
}

void frmMain::closeEvent(QCloseEvent* event) {
    // The program ends here: the music is closed if loaded, nothing else is cleaned or written.
    if (game_.platform.music && game_.platform.music->loaded()) game_.platform.music->close();
    event->accept();
    if (game_.platform.end) game_.platform.end->endNow();
}

}  // namespace zorvan
