// The lobby window's controls and menus, made once and laid out in their places.
#include "game/LobbyLayout.h"
#include "game/PictureCache.h"
#include "game/TransPictureBox.h"
#include "game/frmMain.h"
#include "lobby/RunContext.h"
#include "lobby/Texts.h"
#include "net/MatchConditions.h"
#include "shared/Fonts.h"

#include <QAction>
#include <QBitmap>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace zorvan {

namespace lobby_layout {

// Loads the entry's file from the kResFolder subfolder of game.folder, scaled by
// PictureCache::screenRatio(). A null pixmap, or an entry whose transparency is not ColourKey, is
// returned as it came.
QPixmap picture(const RunContext& game, const pictures::PictureEntry& entry) {
    QPixmap pixmap = PictureCache::load(QDir(game.folder).filePath(QString::fromLatin1(pictures::kResFolder)),
                                        entry.fileName(), PictureCache::screenRatio());
    // The early return on a null pixmap means toImage() and pixel(0, 0) below only ever run on a
    // loaded picture.
    if (pixmap.isNull() || entry.transparency != pictures::Transparency::ColourKey) return pixmap;
    const QImage image = pixmap.toImage();
    // The top-left pixel sets the key colour, and MaskInColor makes every pixel of exactly that
    // colour see-through. For example, if the corner pixel is pure green, all pure-green pixels
    // vanish and every other colour stays opaque.
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, 0), Qt::MaskInColor)));
    return pixmap;
}

}  // namespace lobby_layout

using namespace lobby_layout;

namespace {

// Puts a control in place; controls that show no text of their own get an accessible name.
template <typename W>
W* place(W* w, const QRect& r, const QString& accessible = {}) {
    // The geometry is absolute, in the window's own coordinates. With an empty accessible string
    // the name is left unset, so a control that shows text is read by that text. The same pointer
    // comes back typed as W, so callers can keep configuring it.
    w->setGeometry(r);
    if (!accessible.isEmpty()) w->setAccessibleName(accessible);
    return w;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& r,
               Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool wrap = false) {
    // The label is made with its text and parent, then placed with no accessible name, since it
    // reads as its text.
    auto* l = place(new QLabel(text, parent), r);
    l->setObjectName(QString::fromLatin1(name));
    // Nicks and other texts from other programs show as typed: never read as markup.
    l->setTextFormat(Qt::PlainText);
    // The default alignment is left and vertically centred; word wrap is off unless asked for.
    l->setAlignment(align);
    l->setWordWrap(wrap);
    return l;
}

// "[Preferencias]": opened by any mouse button, or reached with Tab and opened with Enter or
// Space (the window's event filter does both); the focus shows as a dotted frame.
void preferencesLinkLook(QLabel* l) {
    // The pointing cursor marks it as clickable. StrongFocus lets both Tab and a click give it
    // focus, and the style sheet frames it only while it has focus.
    l->setCursor(Qt::PointingHandCursor);
    l->setFocusPolicy(Qt::StrongFocus);
    l->setStyleSheet(QStringLiteral("QLabel:focus { border: 1px dotted white; }"));
}

QLineEdit* textBox(QWidget* parent, const char* name, const QRect& r, const QString& accessible) {
    // The accessible name matters here because a line edit shows no caption of its own.
    auto* e = place(new QLineEdit(parent), r, accessible);
    e->setObjectName(QString::fromLatin1(name));
    // Changing a copy of the palette and setting it back gives a grey base with white text, and
    // leaves the rest of the palette alone.
    QPalette p = e->palette();
    p.setColor(QPalette::Base, kBoxGrey);
    p.setColor(QPalette::Text, Qt::white);
    e->setPalette(p);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& r) {
    auto* b = place(new QPushButton(text, parent), r);
    b->setObjectName(QString::fromLatin1(name));
    // With autoDefault off, moving focus onto a button does not make it the one Enter presses, so
    // the default button stays whichever is set explicitly.
    b->setAutoDefault(false);
    return b;
}

// A box with a caption is read as it shows; one without gets a name of its own.
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text, const QRect& r,
                    const QString& accessible = {}) {
    // The accessible name is passed only when the caption is empty. For example, chkSingle has no
    // text and is named kSinglePlayer, while chkAuto is read by its caption.
    auto* c = place(new QCheckBox(text, parent), r, text.isEmpty() ? accessible : QString());
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// The four lines of a frame drawn around a group of controls.
QList<QFrame*> frameLines(QWidget* parent, const char* prefix, int first, const QRect& r) {
    // The sides are top, right, bottom and left, each 1 px thick. Because QRect::right() is left +
    // width - 1, the lines sit on the rect's own edge pixels. For r = (10, 20, 100, 50), the top
    // line is at y = 20, the right at x = 109, the bottom at y = 69 and the left at x = 10.
    const QRect sides[4] = {{r.left(), r.top(), r.width(), 1},
                            {r.right(), r.top(), 1, r.height()},
                            {r.left(), r.bottom(), r.width(), 1},
                            {r.left(), r.top(), 1, r.height()}};
    QList<QFrame*> lines;
    for (int i = 0; i < 4; ++i) {
        auto* f = new QFrame(parent);
        // Names run from prefix plus first to prefix plus first + 3; for example, "Line" with 5
        // gives Line5 to Line8.
        f->setObjectName(QString::fromLatin1(prefix) + QString::number(first + i));
        f->setGeometry(sides[i]);
        f->setFrameShape(QFrame::NoFrame);
        // Auto-filling with a black Window colour turns each empty 1-px frame into a solid black
        // line.
        f->setAutoFillBackground(true);
        QPalette p = f->palette();
        p.setColor(QPalette::Window, Qt::black);
        f->setPalette(p);
        lines.append(f);
    }
    return lines;
}


}  // namespace

// Builds every lobby control: the header, the three tab groups and the bottom strip. Each control
// is wired to a lobby_ handler through a lambda. mnMenu is only used inside the context-menu
// lambda, so it may be created later by createMenus.
void frmMain::createControls() {
    // tmrState_Timer splits this text on '|' and reads fields 1 to 3 as the last seen socket
    // states. "|0|0|0|" splits into "", "0", "0", "0", "", so all three states start at zero.
    lblState = label(this, "lblState", QStringLiteral("|0|0|0|"), kState);
    QFont small = font();
    small.setPointSize(7);
    lblState->setFont(small);
    lblInstrucciones = label(this, "lblInstrucciones", texts::kInstructions.toString(), kInstrucciones,
                             Qt::AlignCenter, true);
    QFont bold = font();
    bold.setBold(true);
    lblInstrucciones->setFont(bold);
    lblCredito = label(this, "lblCredito", texts::kCredit.toString(), kCredito, Qt::AlignRight | Qt::AlignVCenter);
    // A picture only: named for screen readers, and a button that Tab reaches and Space presses.
    imgAyuda = place(new QToolButton(this), kAyuda, texts::kHelp.toString());
    imgAyuda->setObjectName(QStringLiteral("imgAyuda"));
    imgAyuda->setAutoRaise(true);
    imgAyuda->setIcon(QIcon(picture(game_, pictures::kAyuda)));
    imgAyuda->setIconSize(kAyuda.size());
    imgAyuda->setCursor(Qt::PointingHandCursor);
    connect(imgAyuda, &QToolButton::clicked, this, [this] {
        // showHelp may be empty, so it is tested before being called.
        if (showHelp) showHelp();
    });

    chkAuto = checkBox(this, "chkAuto", texts::kPlayers.toString(), kAuto);
    lblSingleIzq = label(this, "lblSingleIzq", QStringLiteral(">>"), kSingleIzq, Qt::AlignCenter);
    chkSingle = checkBox(this, "chkSingle", {}, kSingle, texts::kSinglePlayer.toString());
    lblSingleDer = label(this, "lblSingleDer", QStringLiteral("<<"), kSingleDer, Qt::AlignCenter);
    chkManual = checkBox(this, "chkManual", texts::kInvitations.toString(), kManual);
    // "Jugadores" and "Invitaciones" are one two-way switch: a click on either flips both.
    connect(chkAuto, &QCheckBox::clicked, this, [this](bool on) {
        lobby_.chooseTab(on ? Lobby::Tab::Players : Lobby::Tab::Invitations);
    });
    connect(chkManual, &QCheckBox::clicked, this, [this](bool on) {
        lobby_.chooseTab(on ? Lobby::Tab::Invitations : Lobby::Tab::Players);
    });
    connect(chkSingle, &QCheckBox::clicked, this, [this](bool on) { lobby_.chkSingle_Click(on); });
    lblInstrucciones2 = label(this, "lblInstrucciones2", texts::kPlayersInstructions.toString(), kInstrucciones2,
                              Qt::AlignCenter, true);
    // The message line: plain text (it holds nicks and addresses), in yellow.
    lblNotice = label(this, "lblNotice", {}, kNotice, Qt::AlignCenter);
    lblNotice->setTextFormat(Qt::PlainText);
    QPalette noticeColours = lblNotice->palette();
    // The text colour is pure yellow, RGB (255, 255, 0).
    noticeColours.setColor(QPalette::WindowText, QColor(255, 255, 0));
    lblNotice->setPalette(noticeColours);

    // Players tab.
    Line5to8 = frameLines(this, "Line", 5, kConnectFrame);
    cmdConectar = button(this, "cmdConectar", texts::kConnect.toString(), kConectar);
    QFont ten = font();
    ten.setPointSize(10);
    cmdConectar->setFont(ten);
    connect(cmdConectar, &QPushButton::clicked, this, [this] { lobby_.session().cmdConectar_Click(); });
    lsvUsers = place(new QTreeWidget(this), kUsers, texts::kPlayers.toString());
    lsvUsers->setObjectName(QStringLiteral("lsvUsers"));
    const QStringList columns{texts::kNickColumn.toString(), texts::kScoreColumn.toString(),
                              texts::kConnectivityColumn.toString()};
    lsvUsers->setHeaderLabels(columns);
    lsvUsers->setRootIsDecorated(false);
    // The nick and score columns get fixed widths of 220 and 80 px. The connectivity column is the
    // header's last section, which stretches by default.
    lsvUsers->setColumnWidth(0, 220);
    lsvUsers->setColumnWidth(1, 80);
    lsvUsers->setContextMenuPolicy(Qt::CustomContextMenu);
    // Maps an item to its top-level row, or to -1 for a null item. A click on empty space, or the
    // current item becoming none, therefore reaches the session as -1.
    auto row = [this](QTreeWidgetItem* item) { return item ? lsvUsers->indexOfTopLevelItem(item) : -1; };
    connect(lsvUsers, &QTreeWidget::itemClicked, this,
            [this, row](QTreeWidgetItem* i) { lobby_.session().lsvUsers_Click(row(i)); });
    connect(lsvUsers, &QTreeWidget::itemDoubleClicked, this,
            [this, row](QTreeWidgetItem* i) { lobby_.session().lsvUsers_DblClick(row(i)); });
    // The position comes in viewport coordinates, hence the mapping through viewport(). The menu
    // pops up only when the session accepts the row under the pointer, which may be -1.
    connect(lsvUsers, &QTreeWidget::customContextMenuRequested, this, [this, row](const QPoint& at) {
        if (lobby_.session().lsvUsers_MenuOpens(row(lsvUsers->itemAt(at))))
            mnMenu->popup(lsvUsers->viewport()->mapToGlobal(at));
    });
    // Keys move the selection too: the menu entries follow it as they follow a click.
    connect(lsvUsers, &QTreeWidget::currentItemChanged, this,
            [this, row](QTreeWidgetItem* i) { lobby_.session().lsvUsers_Click(row(i)); });
    // The caption's placeholder starts at 0.
    lblUsersConnected = label(this, "lblUsersConnected", texts::kUsersConnected.toString().arg(0), kUsersConnected,
                              Qt::AlignRight | Qt::AlignVCenter);
    // The games of the local network, with the master list's columns; a double click invites.
    lblLan = label(this, "lblLan", texts::kLocalNetwork.toString(), kLanCaption);
    lsvLan = place(new QTreeWidget(this), kLan, texts::kLocalNetwork.toString());
    lsvLan->setObjectName(QStringLiteral("lsvLan"));
    // This list reuses the player list's three headers and the same column widths.
    lsvLan->setHeaderLabels(columns);
    lsvLan->setRootIsDecorated(false);
    lsvLan->setColumnWidth(0, 220);
    lsvLan->setColumnWidth(1, 80);
    connect(lsvLan, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* i) {
        // indexOfTopLevelItem gives -1 for an item that is not top-level.
        lobby_.lsvLan_DblClick(lsvLan->indexOfTopLevelItem(i));
    });

    // Invitations tab.
    Line1to4 = frameLines(this, "Line", 1, kSendFrame);
    lblConectarA = label(this, "lblConectarA", texts::kConnectTo.toString(), kConectarA);
    txtIpConnect = textBox(this, "txtIpConnect", kIpConnect, texts::kConnectTo.toString());
    // Every keystroke, and every programmatic setText, passes the whole current text on as the
    // invite target.
    connect(txtIpConnect, &QLineEdit::textChanged, this,
            [this](const QString& t) { lobby_.handshake().setInviteTarget(t); });
    lblCondiciones = label(this, "lblCondiciones", texts::kPreferences.toString(), kCondiciones, Qt::AlignCenter);
    preferencesLinkLook(lblCondiciones);
    // The window's event filter turns clicks and Enter or Space on this label into opening the
    // preferences.
    lblCondiciones->installEventFilter(this);
    cmdEnviar = button(this, "cmdEnviar", texts::kSendInvitation.toString(), kEnviar);
    connect(cmdEnviar, &QPushButton::clicked, this, [this] { lobby_.handshake().cmdEnviar_Click(); });
    Linea1to4 = frameLines(this, "Linea", 1, kInvitationFrame);
    // This label stays empty until an invitation arrives; Restart treats a non-empty text as an
    // invitation on display.
    lblInvitador = label(this, "lblInvitador", {}, kInvitador, Qt::AlignCenter);
    lblInvitador->setFont(bold);
    lblTeInvita = label(this, "lblTeInvita", texts::kInvitesYou.toString(), kTeInvita, Qt::AlignCenter);
    lblCondicionesDadas = label(this, "lblCondicionesDadas", {}, kCondicionesDadas, Qt::AlignCenter);
    cmdAceptar = button(this, "cmdAceptar", texts::kAcceptInvitation.toString(), kAceptar);
    cmdCancelar = button(this, "cmdCancelar", texts::kCancelInvitation.toString(), kCancelar);
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { lobby_.handshake().cmdAceptar_Click(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { lobby_.handshake().cmdCancelar_Click(); });

    // Single-player tab.
    imgDificultad = place(new TransPictureBox(this), kImgDificultad, texts::kDifficulty.toString());
    imgDificultad->setObjectName(QStringLiteral("imgDificultad"));
    imgDificultad->setFocusPolicy(Qt::NoFocus);
    imgDificultad->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblDificultad = label(this, "lblDificultad", texts::kNormal.toString(), kDificultad, Qt::AlignCenter);
    lblDificultad->setFont(bold);
    chkFacil = checkBox(this, "chkFacil", {}, kFacil, texts::kEasy.toString());
    chkMedio = checkBox(this, "chkMedio", {}, kMedio, texts::kNormal.toString());
    chkDificil = checkBox(this, "chkDificil", {}, kDificil, texts::kHard.toString());
    using Level = SinglePlayerWait::Difficulty;
    const std::pair<QCheckBox*, Level> levels[] = {
        {chkFacil, Level::Easy}, {chkMedio, Level::Normal}, {chkDificil, Level::Hard}};
    for (const auto& [box, level] : levels) {
        // The level is copied into a local, so each lambda captures its own value.
        const SinglePlayerWait::Difficulty chosen = level;
        connect(box, &QCheckBox::clicked, this, [this, chosen] {
            lobby_.single().chooseDifficulty(chosen);
            // For example, if Normal is checked and chkMedio is clicked, Qt unchecks it,
            // chooseDifficulty(Normal) runs, and refresh() checks it again from the lobby's state.
            refresh();  // a click on the checked box leaves it checked
        });
    }
    imgPlay = place(new TransPictureBox(this), kPlay, texts::kPlay.toString());
    imgPlay->setObjectName(QStringLiteral("imgPlay"));
    imgPlay->setCursor(Qt::PointingHandCursor);
    connect(imgPlay, &TransPictureBox::mouseMoved, this, [this] { lobby_.single().imgPlay_MouseMove(); });
    connect(imgPlay, &TransPictureBox::mouseDown, this, [this](Qt::MouseButton button) {
        // Left maps to 1 and right to 2; any other button, such as the middle one, maps to 4.
        lobby_.single().imgPlay_MouseDown(button == Qt::LeftButton ? 1 : button == Qt::RightButton ? 2 : 4);
    });
    // Activation without the mouse is passed on as a left press, code 1.
    connect(imgPlay, &TransPictureBox::activated, this, [this] { lobby_.single().imgPlay_MouseDown(1); });
    lblProgreso = label(this, "lblProgreso", {}, kProgreso, Qt::AlignCenter);
    lblPrefBot = label(this, "lblPrefBot", texts::kPreferences.toString(), kPrefBot, Qt::AlignCenter);
    preferencesLinkLook(lblPrefBot);
    lblPrefBot->installEventFilter(this);

    // Bottom strip.
    lblCruz = label(this, "lblCruz", {}, kCruz, Qt::AlignLeft | Qt::AlignVCenter, true);
    QPalette red = lblCruz->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblCruz->setPalette(red);
    // The red explanation starts hidden.
    lblCruz->hide();
    // The explanation goes as soon as the pointer moves over it (it stands apart from the cross).
    lblCruz->setMouseTracking(true);
    lblCruz->installEventFilter(this);
    imgError = place(new QLabel(this), kError, texts::kErrorCross.toString());
    imgError->setObjectName(QStringLiteral("imgError"));
    imgError->setPixmap(picture(game_, pictures::kErrorCross));
    imgError->installEventFilter(this);
    lblIP = label(this, "lblIP", texts::kIP.toString(), kIPLabel);
    txtIP = textBox(this, "txtIP", kIP, texts::kIP.toString());
    // The address box is read-only: it shows the address to copy and cannot be edited.
    txtIP->setReadOnly(true);
    txtIP->setAlignment(Qt::AlignCenter);
    txtIP->installEventFilter(this);  // a click selects the whole address, to copy it
    lblIPRed = label(this, "lblIPRed", {}, kIPRed);
    lblNick = label(this, "lblNick", texts::kNick.toString(), kNickLabel);
    txtNick = textBox(this, "txtNick", kNickBox, texts::kNick.toString());
    // kMaxNick caps what can be typed or set. Each change, including setText from code, calls
    // lobby_.nick().set.
    txtNick->setMaxLength(kMaxNick);
    connect(txtNick, &QLineEdit::textChanged, this, [this](const QString& t) { lobby_.nick().set(t); });
    lblPuntaje = label(this, "lblPuntaje", {}, kScore, Qt::AlignRight | Qt::AlignVCenter);
}

// Builds the standalone preferences menu and the list's context menu. The context menu holds
// Invite, Ask for invitation and a second copy of the preferences. Both copies record their
// actions in preferenceEntries_, and refreshPreferences sets their check marks from the lobby's
// choice.
void frmMain::createMenus() {
    using net::ConditionGroup;
    // Both copies of the preferences show the one choice of the lobby.
    auto copy = [this](QMenu* menu, const QString& suffix) {
        // Three submenus are made, in this fixed order: max health, attack interval, extra powers.
        for (ConditionGroup g : {ConditionGroup::MaxHealth, ConditionGroup::AttackInterval,
                                 ConditionGroup::ExtraPowers}) {
            QMenu* sub = menu->addMenu(net::groupCaption(g));
            // The full option list is scanned once per group, and options of other groups are
            // skipped. Each submenu keeps the list's order.
            for (const net::ConditionOption& o : net::conditionOptions()) {
                if (o.group != g) continue;
                QAction* a = sub->addAction(net::optionCaption(o));
                // The second copy adds the suffix "_2", so each action's object name stays unique
                // across the two menus.
                a->setObjectName(QString::fromLatin1(o.menuName) + suffix);
                a->setCheckable(true);
                // The group and code are captured by value, so each entry reports its own option.
                connect(a, &QAction::triggered, this, [this, g, code = o.code] {
                    lobby_.choosePreference(g, code);
                    refreshPreferences();  // a click on the checked entry unchecks it: check it again
                });
                // Each action is stored with its group and code. refreshPreferences can then check
                // the matching entry in both copies at once.
                preferenceEntries_.append({a, g, o.code});
            }
        }
    };
    mnOpciones = new QMenu(texts::kPreferencesMenu.toString(), this);
    mnOpciones->setObjectName(QStringLiteral("mnOpciones"));
    copy(mnOpciones, {});
    mnMenu = new QMenu(texts::kMenu.toString(), this);
    mnMenu->setObjectName(QStringLiteral("mnMenu"));
    mnInvitar = mnMenu->addAction(texts::kInvite.toString());
    mnInvitar->setObjectName(QStringLiteral("mnInvitar"));
    // Invite starts disabled.
    mnInvitar->setEnabled(false);
    mnPedir = mnMenu->addAction(texts::kAskForInvitation.toString());
    mnPedir->setObjectName(QStringLiteral("mnPedir"));
    // Ask for invitation also starts disabled.
    mnPedir->setEnabled(false);
    connect(mnInvitar, &QAction::triggered, this, [this] { lobby_.session().mnInvitar_Click(); });
    connect(mnPedir, &QAction::triggered, this, [this] { lobby_.session().mnPedir_Click(); });
    copy(mnMenu->addMenu(texts::kPreferencesMenu.toString()), QStringLiteral("_2"));
    // The check marks are set only after both copies exist, so they match the lobby's current
    // choice from the start.
    refreshPreferences();
}

}  // namespace zorvan
