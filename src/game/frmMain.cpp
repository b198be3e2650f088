/*
 * The lobby window's behaviour: the constructor builds a fixed-size window with its background,
 * controls and menus, then ties the lobby model's changed signal to refresh. refresh redraws the
 * whole view from the model in one pass. It delegates to refreshTabs for layout, to
 * refreshPlayers, refreshLan and refreshSinglePlayer for content, and ends with the default
 * button, visibility and focus. Writes are guarded by comparisons, version counters and remembered
 * picture entries, so a redraw changes only what differs. Mouse and key handlers turn input into
 * model calls or pop-up menus, and closing the window ends the program.
 */
#include "game/frmMain.h"

#include "game/LobbyLayout.h"
#include "game/GameBattle.h"
#include "game/TransPictureBox.h"
#include "game/frmHelp.h"
#include "lobby/RunContext.h"
#include "lobby/Texts.h"
#include "net/MatchConditions.h"
#include "net/Socket.h"
#include "shared/Fonts.h"
#include "shared/Pictures.h"

#include <QAccessible>
#include <QApplication>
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

using namespace lobby_layout;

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

    // Controls and menus are made before the connection and the first refresh, because refresh
    // dereferences every control pointer and each of them starts as null.
    createControls();
    createMenus();
    // The default shows help as a stack-local modal dialog, and exec blocks until it closes; the
    // member is a public std::function, so callers may swap it.
    showHelp = [this] {
        frmHelp help(game_.folder, this);
        help.exec();
    };
    // Every model change redraws the whole view; the guarded setters below keep that cheap.
    connect(&lobby_, &Lobby::changed, this, &frmMain::refresh);
    // A screen reader hears the invitation as it appears.
    connect(&lobby_, &Lobby::invitationArrived, this, [this] {
        QAccessibleEvent alert(lblInvitador, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
        // The desktop marks the lobby (the taskbar) when it is not the window in front.
        if (!isActiveWindow()) QApplication::alert(this);
    });
    // A first draw, so the window matches the model before anything shows it.
    refresh();

    // Centred on the screen.
    if (game_.platform.screen) {
        const QSize s = game_.platform.screen->sizeInPixels();
        // Example: a 1024-pixel-wide screen and a 600-wide window give x = 212; a screen narrower
        // than the window gives a negative half, which max clamps to 0.
        move(std::max(0, (s.width() - kWidth) / 2), std::max(0, (s.height() - kHeight) / 2));
    }
}

frmMain::~frmMain() = default;

void frmMain::useGameBattle() {
    // Each call of the factory makes a new GameBattle from the lobby's own RunContext and the
    // lobby; the unique_ptr hands ownership to the caller.
    lobby_.setBattleFactory([](Lobby& l) -> std::unique_ptr<BattleSeat> {
        return std::make_unique<GameBattle>(l.game(), l);
    });
}

// The list is drawn again only when the model's list changed.
void frmMain::refreshPlayers() {
    // The two menu actions are updated before the version check, so they follow the session even
    // when the list is not rebuilt.
    mnInvitar->setEnabled(lobby_.session().mnInvitarEnabled());
    mnPedir->setEnabled(lobby_.session().mnPedirEnabled());
    // playersDrawn_ starts at -1, so a first call with any other version always rebuilds.
    if (playersDrawn_ == lobby_.session().playersVersion()) return;
    playersDrawn_ = lobby_.session().playersVersion();
    // While blocked, clear and setCurrentItem emit no selection signals that could be taken for
    // the player's clicks; signals return at the end of the scope.
    const QSignalBlocker quiet(lsvUsers);
    lsvUsers->clear();
    const QIcon icon(picture(game_, pictures::kPlayerIcon));
    for (const ListedPlayer& p : lobby_.session().players.entries()) {
        // The tree widget owns each item through the parent constructor; the three columns are
        // nick, score and connectivity.
        auto* item = new QTreeWidgetItem(lsvUsers, {p.nick, p.score, p.connectivity});
        item->setIcon(0, icon);
        // A refused player stays listed but greyed, so it cannot be picked.
        if (p.refused) item->setDisabled(true);
    }
    // The selection stays on its entry (quiet: no click is made of it).
    if (QTreeWidgetItem* selected = lsvUsers->topLevelItem(lobby_.session().selectedPlayer()))
        lsvUsers->setCurrentItem(selected);
    lblUsersConnected->setText(texts::kUsersConnected.toString().arg(lobby_.session().players.size()));
}

void frmMain::refreshLan() {
    const LanPlayers* lan = lobby_.lan();
    // With no local-network list nothing is redrawn; whether the list shows is decided in
    // refreshTabs.
    if (!lan || lanDrawn_ == lan->version()) return;
    lanDrawn_ = lan->version();
    const QSignalBlocker quiet(lsvLan);
    lsvLan->clear();
    const QIcon icon(picture(game_, pictures::kPlayerIcon));
    for (const LanPlayer& p : lan->entries()) {
        auto* item = new QTreeWidgetItem(lsvLan, {p.nick, p.score, p.connectivity});
        item->setIcon(0, icon);
    }
}

void frmMain::refreshPreferences() {
    // Each preference action is checked to match the stored preference for its group and code.
    for (const PreferenceEntry& e : preferenceEntries_)
        e.action->setChecked(lobby_.preferences().isChecked(e.group, e.code));
}

// ---- Drawing the model ------------------------------------------------------------------------------

namespace {

// These setters write only on a change, so redrawing after every model change leaves untouched
// widgets as they are.
void setText(QLabel* l, const QString& text) {
    if (l->text() != text) l->setText(text);
}

void setText(QAbstractButton* b, const QString& text) {
    if (b->text() != text) b->setText(text);
}

void setShown(const QList<QFrame*>& lines, bool visible) {
    for (QFrame* f : lines) f->setVisible(visible);
}

void paintBox(QLineEdit* box, const QColor& colour) {
    // The base colour is compared first; an unchanged box gets no new palette.
    if (box->palette().color(QPalette::Base) == colour) return;
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}

}  // namespace

void frmMain::refresh() {
    setText(lblState, lobby_.stateLine());
    // Layout comes first, so the later visibility and focus checks see the current tab.
    refreshTabs();

    setText(cmdEnviar, lobby_.handshake().inviteButtonCaption());
    // While connecting and while waiting for the answer, a click cancels.
    cmdEnviar->setEnabled(true);
    // The comparison makes the alert fire only when the notice changes; an emptied notice clears
    // without an alert.
    if (lblNotice->text() != lobby_.notice().text()) {
        lblNotice->setText(lobby_.notice().text());
        // A screen reader hears the line as it appears.
        if (!lblNotice->text().isEmpty()) {
            QAccessibleEvent alert(lblNotice, QAccessible::Alert);
            QAccessible::updateAccessibility(&alert);
        }
    }
    txtIpConnect->setEnabled(lobby_.handshake().inviteTargetEditable());
    // The list's "Invitar" and a granted request write the target too.
    const QString& target = lobby_.handshake().inviteTarget();
    // Set only on a difference, so the player's cursor and selection are not reset while the text
    // already matches.
    if (txtIpConnect->text() != target) txtIpConnect->setText(target);
    if (const auto& invitation = lobby_.handshake().invitation()) {
        setText(lblInvitador, invitation->nick);
        setText(lblCondicionesDadas, invitation->conditions);
    } else {
        setText(lblInvitador, {});
        setText(lblCondicionesDadas, {});
    }
    setText(cmdConectar, lobby_.session().connectButtonCaption());
    cmdConectar->setEnabled(lobby_.session().connectButtonEnabled());
    // Logged in, the button shrinks to a small "Desconectar" above the list.
    const bool small = lobby_.session().state() == MasterSession::State::LoggedIn;
    // Geometry and font follow the login state; the small button uses 8 points and the large one
    // 10.
    cmdConectar->setGeometry(small ? kDisconnect : kConectar);
    if (cmdConectar->font().pointSize() != (small ? 8 : 10)) {
        QFont f = cmdConectar->font();
        f.setPointSize(small ? 8 : 10);
        cmdConectar->setFont(f);
    }
    refreshPlayers();
    refreshLan();
    refreshSinglePlayer();

    // Only a new text from the model is written, and it is then selected whole, ready to be typed
    // over.
    if (txtNick->text() != lobby_.nick().text()) {
        txtNick->setText(lobby_.nick().text());
        txtNick->setSelection(0, txtNick->text().size());
    }
    txtNick->setEnabled(lobby_.nickEditable());
    // A flashing nick paints the box red, otherwise kBoxGrey.
    paintBox(txtNick, lobby_.nick().flashing() ? QColor(Qt::red) : kBoxGrey);
    setText(lblPuntaje, texts::kScore.toString().arg(lobby_.score().value()));

    if (txtIP->text() != lobby_.address().publicAddress()) txtIP->setText(lobby_.address().publicAddress());
    setText(lblIPRed, lobby_.address().networkAddressLine());
    imgError->setVisible(lobby_.address().crossShown());
    setText(lblCruz, lobby_.address().crossText());
    // A screen reader hears what the cross means, not only its name.
    if (imgError->accessibleDescription() != lblCruz->text()) imgError->setAccessibleDescription(lblCruz->text());
    // Without the cross its explanation is hidden as well; with the cross, the label stays as it
    // is until the pointer shows or hides it in eventFilter.
    if (!lobby_.address().crossShown()) lblCruz->hide();

    QPushButton* byDefault = defaultButton();
    // One button at most is the default; cmdAceptar and cmdCancelar never are, because
    // defaultButton returns only cmdConectar, cmdEnviar or null.
    for (QPushButton* b : {cmdConectar, cmdEnviar, cmdAceptar, cmdCancelar}) b->setDefault(b == byDefault);

    // Before the first show the model cannot reveal the window; afterwards lobbyShown decides its
    // visibility.
    if (shownOnce_ && isVisible() != lobby_.lobbyShown()) setVisible(lobby_.lobbyShown());
    // Focus comes last, once visibility and enabled state are final.
    applyFocus();
}

// The layout of the tab that is on: players (the connect button, or the list once logged in),
// invitations (the target box, and the invitation box while one is on display), or one player.
void frmMain::refreshTabs() {
    const bool single = lobby_.singlePlayer();
    // In single-player mode both tab flags are false, whatever the tab.
    const bool players = !single && lobby_.tab() == Lobby::Tab::Players;
    const bool invitations = !single && lobby_.tab() == Lobby::Tab::Invitations;
    const bool loggedIn = lobby_.session().state() == MasterSession::State::LoggedIn;

    chkSingle->setChecked(single);
    // The tab boxes still mirror the tab in single-player mode, but they are disabled.
    chkAuto->setChecked(lobby_.tab() == Lobby::Tab::Players);
    chkManual->setChecked(lobby_.tab() == Lobby::Tab::Invitations);
    chkAuto->setEnabled(!single);
    chkManual->setEnabled(!single);
    setText(lblInstrucciones2, single        ? texts::kSinglePlayerInstructions.toString()
                               : players     ? texts::kPlayersInstructions.toString()
                                             : texts::kInvitationsInstructions.toString());

    setShown(Line5to8, players && !loggedIn);
    cmdConectar->setVisible(players);
    lsvUsers->setVisible(players && loggedIn);
    lblUsersConnected->setVisible(players && loggedIn);
    // The local list shows only on the players tab when it has entries; lsvUsers then takes the
    // shorter kUsersAboveLan space.
    const bool lan = players && lobby_.lan() && !lobby_.lan()->entries().isEmpty();
    lsvUsers->setGeometry(lan ? kUsersAboveLan : kUsers);
    // The local list's place follows the login state even while it is hidden.
    lblLan->setGeometry(loggedIn ? kLanCaptionLoggedIn : kLanCaption);
    lsvLan->setGeometry(loggedIn ? kLanLoggedIn : kLan);
    lblLan->setVisible(lan);
    lsvLan->setVisible(lan);

    setShown(Line1to4, invitations);
    for (QWidget* w : std::initializer_list<QWidget*>{lblConectarA, txtIpConnect, lblCondiciones, cmdEnviar})
        w->setVisible(invitations);
    // The invitation box needs both the invitations tab and a pending invitation.
    const bool box = invitations && lobby_.handshake().invitation().has_value();
    setShown(Linea1to4, box);
    for (QWidget* w : std::initializer_list<QWidget*>{lblInvitador, lblTeInvita, lblCondicionesDadas,
                                                      cmdAceptar, cmdCancelar})
        w->setVisible(box);

    for (QWidget* w : std::initializer_list<QWidget*>{imgDificultad, lblDificultad, chkFacil, chkMedio,
                                                      chkDificil, imgPlay, lblProgreso, lblPrefBot})
        w->setVisible(single);
}

// The level boxes, its picture and word, the play button's picture and the waiting dots.
void frmMain::refreshSinglePlayer() {
    const SinglePlayerWait::Difficulty level = lobby_.single().difficulty();
    chkFacil->setChecked(level == SinglePlayerWait::Difficulty::Easy);
    chkMedio->setChecked(level == SinglePlayerWait::Difficulty::Normal);
    chkDificil->setChecked(level == SinglePlayerWait::Difficulty::Hard);
    // Easy maps to kFacil and Hard to kDificil; Normal and any other value map to kMedio.
    const pictures::PictureEntry& levelPicture = level == SinglePlayerWait::Difficulty::Easy     ? pictures::kFacil
                                                : level == SinglePlayerWait::Difficulty::Hard ? pictures::kDificil
                                                                                      : pictures::kMedio;
    const pictures::PictureEntry& playPicture =
        lobby_.single().playButtonPicture() == SinglePlayerWait::PlayPicture::Hover     ? pictures::kPlayHover
        : lobby_.single().playButtonPicture() == SinglePlayerWait::PlayPicture::Pressed ? pictures::kPlayPressed
                                                                    : pictures::kPlayNormal;
    // Entries are compared by address, so a picture file is loaded again only when a different
    // entry is chosen.
    if (shownLevel_ != &levelPicture) {
        imgDificultad->setPictureFile(picture(game_, levelPicture));
        shownLevel_ = &levelPicture;
    }
    if (shownPlay_ != &playPicture) {
        imgPlay->setPictureFile(picture(game_, playPicture));
        shownPlay_ = &playPicture;
    }
    setText(lblDificultad, lobby_.single().difficultyWord());
    QPalette palette = lblDificultad->palette();
    // The model gives the colour as an RGB value; the palette is replaced only when it differs.
    const QColor colour = QColor::fromRgb(lobby_.single().difficultyColour());
    if (palette.color(QPalette::WindowText) != colour) {
        palette.setColor(QPalette::WindowText, colour);
        lblDificultad->setPalette(palette);
    }
    setText(lblProgreso, lobby_.single().progressDots());
    // The description is empty unless the game waits for the Bot.
    imgPlay->setAccessibleDescription(lobby_.single().waiting() ? texts::kWaitingForBot.toString()
                                                              : QString());
}

QPushButton* frmMain::defaultButton() const {
    // Any other model value returns null, and then Enter presses nothing unless a button has the
    // focus.
    switch (lobby_.defaultButton()) {
    case Lobby::DefaultButton::Connect: return cmdConectar;
    case Lobby::DefaultButton::SendInvitation: return cmdEnviar;
    default: return nullptr;
    }
}

bool frmMain::inFront() const {
    // Without a foreground service this is false, so applyFocus never moves the focus.
    return game_.platform.foreground && game_.platform.foreground->isInFront(this);
}

// Focus only moves while the lobby is the window the player works in: a reset never steals it
// from another program.
void frmMain::applyFocus() {
    QWidget* target = nullptr;
    // No request, or any other value, returns without touching the focus.
    switch (lobby_.takeFocusRequest()) {
    case Lobby::Focus::Nick: target = txtNick; break;
    case Lobby::Focus::InviteTarget: target = txtIpConnect; break;
    case Lobby::Focus::PlayerList: target = lsvUsers; break;
    default: return;
    }
    // A hidden or disabled target keeps the focus where it is.
    if (inFront() && target->isVisible() && target->isEnabled()) target->setFocus();
}

// ---- Input ------------------------------------------------------------------------------------------

// Any mouse button pressed on "[Preferencias]" pops the preference menu up at the mouse, unless
// an invitation is under way (invitations tab) or the Bot is awaited (single-player tab). The
// pointer over the cross shows what it means.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    // Both links open the same mnOpciones menu; each has its own model test for whether it may
    // open.
    if (watched == lblCondiciones || watched == lblPrefBot) {
        const bool opens = watched == lblCondiciones ? lobby_.handshake().invitationPreferencesOpen()
                                                     : lobby_.single().singlePlayerPreferencesOpen();
        if (event->type() == QEvent::MouseButtonPress) {
            if (opens) mnOpciones->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            // The press is consumed even when the menu may not open, so the label never handles
            // it.
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // From the keyboard the menu opens below the link's bottom-left corner rather than at
            // the mouse.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                auto* link = static_cast<QWidget*>(watched);
                if (opens) mnOpciones->popup(link->mapToGlobal(QPoint(0, link->height())));
                return true;
            }
        }
    }
    // Returning false lets the label still receive the event after it is hidden.
    if (watched == lblCruz && (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)) {
        lblCruz->hide();
        return false;
    }
    // On release the whole address is selected, and the event is consumed so the box does not move
    // the cursor and drop that selection.
    if (watched == txtIP && event->type() == QEvent::MouseButtonRelease) {
        txtIP->setSelection(0, txtIP->text().size());
        return true;
    }
    if (watched == imgError && (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)) {
        // raise puts the explanation above any control it overlaps.
        lblCruz->show();
        lblCruz->raise();
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void frmMain::mouseMoveEvent(QMouseEvent* event) {
    // A move anywhere outside the cross hides its explanation, and every move goes to the
    // single-player model, which drives the play button's picture.
    if (!imgError->geometry().contains(event->position().toPoint())) lblCruz->hide();
    lobby_.single().lobbyMouseMove();
    QWidget::mouseMoveEvent(event);
}

// Enter on a focused button presses that button, as everywhere on the desktop; elsewhere it
// presses the window's default button.
void frmMain::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
        // Example: with the focus on cmdAceptar, Enter clicks it; with the focus on txtNick or a
        // check box, it clicks the default button.
        if (qobject_cast<QCheckBox*>(focused)) focused = nullptr;  // a box only switches with Space
        QAbstractButton* target = focused ? focused : defaultButton();
        // A hidden or disabled target lets the key go on to the base class.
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
    // The background is stretched over the whole window, on top of the palette fill.
    painter.drawPixmap(rect(), background_);
}

void frmMain::showEvent(QShowEvent* event) {
    // Marks the first show; refresh only then starts to apply lobbyShown.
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
