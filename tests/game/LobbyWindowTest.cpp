// The lobby window as the player finds it, its tabs, and what Restart puts back.
#include "GameLobby.h"
#include "net/Socket.h"
#include "shared/Cp1252.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

// What a screen reader reads as the control's name.
QString spoken(QWidget* w) {
    // Widgets with no accessible interface read as an empty name.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

// Any other widget type yields an empty caption, so rows for such controls expect an empty string.
QString caption(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    return {};
}

// Instruction line expected on the players tab; the three texts must match exactly, runs of spaces
// included.
const QString kJugadoresTexto = QStringLiteral(
    "Para jugar con alguien escribí un nick, y conectáte para ver la lista de usuarios y poder invitar a "
    "quien quieras. Para más información sobre cómo jugar podés ver la ayuda, haciendo click arriba a la "
    "derecha...");
// Instruction line expected on the invitations tab.
const QString kInvitacionesTexto = QStringLiteral(
    "Para jugar con alguien pasale tu IP para que te invite, o pedile que te pase la suya así lo invitás "
    "vos.        Para más información sobre cómo jugar podés ver la ayuda, haciendo click arriba a la "
    "derecha...");
// Instruction line expected on the single-player tab.
const QString kUnJugadorTexto = QStringLiteral(
    "[Modo un jugador] Para empezar a jugar elegí el nivel de dificultad que necesitás y apretá el botón "
    "rojo.   Para más información sobre cómo jugar podés ver la ayuda, haciendo click arriba a la "
    "derecha...");

// The window is shown after initialize() alone, so it is checked before any clock step has run.
TEST(LobbyWindow, EveryControlWithItsCaptionAndFirstState) {
    GameLobby lobby;
    lobby.initialize();
    lobby.main->show();
    frmMain& w = *lobby.main;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Zorvan"));
    // At 15 twips per pixel, 9585 / 15 = 639 and 7185 / 15 = 479.
    EXPECT_EQ(w.size(), QSize(639, 479));  // 9585 x 7185 twips
    EXPECT_EQ(w.cmdConectar->height(), 25);  // 375 twips

    // One control: its object name, the text it should show and whether it is visible on the first
    // tab.
    struct Row {
        const char* name;
        QString caption;
        bool visible;
    };
    // Controls expected hidden here belong to other tabs or to states that have not happened yet.
    const Row rows[] = {
        {"lblState", QStringLiteral("|0|0|0|"), true},
        {"lblInstrucciones",
         QStringLiteral("El juego consiste en una guerra de cursores, aparecerán las flechitas del mouse de "
                        "ambos jugadores en el campo de batalla y deberán pelear usando los poderes que se les "
                        "asignan aleatoriamente cada 30 segs."),
         true},
        {"lblInstrucciones2", kJugadoresTexto, true},
        {"lblCredito", QStringLiteral("by [v]elnor"), true},
        {"chkAuto", QStringLiteral("Jugadores"), true},
        {"lblSingleIzq", QStringLiteral(">>"), true},
        {"lblSingleDer", QStringLiteral("<<"), true},
        {"chkManual", QStringLiteral("Invitaciones"), true},
        {"lblIP", QStringLiteral("IP:"), true},
        {"txtIP", QStringLiteral("Cargando IP..."), true},
        {"lblIPRed", QStringLiteral("(Red: 127.0.0.1)"), true},
        {"lblNick", QStringLiteral("Nick:"), true},
        {"txtNick", QString(), true},
        {"lblCruz",  // the port the game really listens on
         QStringLiteral("Esta cruz significa que no tenés abierto el puerto que usa el juego (%1), y que "
                        "sólo vas a poder jugar invitando a otros (mirar ayuda)...")
             .arg(lobby.port),
         false},
        {"cmdConectar", QStringLiteral("Conectar"), true},
        {"lblUsersConnected", QStringLiteral("0 usuarios conectados..."), false},
        {"lblConectarA", QStringLiteral("Conectar a..."), false},
        {"txtIpConnect", QString(), false},
        {"lblCondiciones", QStringLiteral("[Preferencias]"), false},
        {"cmdEnviar", QStringLiteral("Enviar invitación"), false},
        {"lblInvitador", QString(), false},
        {"lblTeInvita", QStringLiteral("...te está invitando a jugar:"), false},
        {"cmdAceptar", QStringLiteral("Aceptar invitación"), false},
        {"cmdCancelar", QStringLiteral("Cancelar invitación"), false},
        {"lblDificultad", QStringLiteral("Normal"), false},
        {"lblPrefBot", QStringLiteral("[Preferencias]"), false},
        {"lblProgreso", QString(), false},
    };
    // Each control is looked up by object name; ASSERT stops the test as soon as one is missing.
    for (const Row& r : rows) {
        auto* c = w.findChild<QWidget*>(QString::fromLatin1(r.name));
        ASSERT_NE(c, nullptr) << r.name;
        EXPECT_EQ(caption(c), r.caption) << r.name;
        EXPECT_EQ(c->isVisible(), r.visible) << r.name;
        // Qt does not give a line edit's text as its accessible name, so only labels and buttons
        // are checked for it.
        if (qobject_cast<const QLineEdit*>(c) == nullptr) {
            EXPECT_EQ(spoken(c), r.caption) << r.name;
        }
    }
    // First state: players tab selected, medium difficulty, and the connect button as the default.
    EXPECT_TRUE(w.chkAuto->isChecked());
    EXPECT_FALSE(w.chkManual->isChecked());
    EXPECT_FALSE(w.chkSingle->isChecked());
    EXPECT_TRUE(w.chkMedio->isChecked());
    EXPECT_FALSE(w.chkFacil->isChecked() || w.chkDificil->isChecked());
    EXPECT_EQ(w.txtNick->maxLength(), 20);
    EXPECT_TRUE(w.txtIP->isReadOnly());
    EXPECT_EQ(w.defaultButton(), w.cmdConectar);
    EXPECT_FALSE(w.imgError->isVisible());
    EXPECT_FALSE(w.lsvUsers->isVisible());
    EXPECT_EQ(w.lsvUsers->headerItem()->text(2), QStringLiteral("Conectividad"));
    // With no user list yet, the invite and request menu entries stay disabled.
    EXPECT_FALSE(w.mnInvitar->isEnabled());
    EXPECT_FALSE(w.mnPedir->isEnabled());

    // Lobby timers: load on (1 ms), watchdog off, address check on (1000 ms), flash and Bot wait off.
    const Lobby& m = *lobby.lobby;
    EXPECT_TRUE(m.loadTimer().enabled());
    EXPECT_FALSE(m.link().watching());
    EXPECT_TRUE(m.address().tmrIPCheck.enabled());
    EXPECT_EQ(m.address().tmrIPCheck.interval(), 1000);
    EXPECT_EQ(m.address().tmrIPCheckTag, 0);
    EXPECT_FALSE(m.nick().timer().enabled());
    EXPECT_EQ(m.nick().timer().interval(), 300);
    EXPECT_FALSE(m.single().tmrEsperarBot.enabled());
}

// The preference menus exist twice, the second copy's actions ending in "_2"; choosing in one copy
// must show in both.
TEST(LobbyWindow, BothCopiesOfThePreferencesShowOneChoice) {
    GameLobby lobby;
    lobby.initialize();
    const QList<QAction*> all = lobby.main->findChildren<QAction*>();
    int checked = 0;
    for (QAction* a : all) checked += a->isChecked();
    // Six checked actions across two copies means three groups in each.
    EXPECT_EQ(checked, 6);  // one per group in each copy
    QAction* twin = nullptr;
    // If several actions match, the last one is kept.
    for (QAction* a : all)
        if (a->text() == QStringLiteral("200 HP") && a->objectName().endsWith(QStringLiteral("_2"))) twin = a;
    ASSERT_NE(twin, nullptr);
    twin->trigger();
    // Only the health group is checked: the chosen text in both copies, every other HP entry off.
    for (QAction* a : all) {
        if (a->text().endsWith(QStringLiteral(" HP"))) {
            EXPECT_EQ(a->isChecked(), a->text() == QStringLiteral("200 HP")) << a->objectName().toStdString();
        }
    }
    // Choosing "200 HP" stores the health code 2.
    EXPECT_EQ(lobby.lobby->preferences().codes().health, 2);
}

// Tabs change through real mouse clicks on the check boxes, which act as tab selectors.
TEST(LobbyWindow, TheTabsSwitchByClicks) {
    GameLobby lobby;
    lobby.open();
    frmMain& w = *lobby.main;
    QTest::mouseClick(w.chkManual, Qt::LeftButton);
    EXPECT_TRUE(w.chkManual->isChecked());
    EXPECT_FALSE(w.chkAuto->isChecked());
    EXPECT_EQ(w.lblInstrucciones2->text(), kInvitacionesTexto);
    EXPECT_TRUE(w.txtIpConnect->isVisible());
    EXPECT_TRUE(w.cmdEnviar->isVisible());
    EXPECT_FALSE(w.cmdConectar->isVisible());
    EXPECT_FALSE(w.cmdAceptar->isVisible());  // no invitation on display
    // Enter now sends an invitation instead of connecting.
    EXPECT_EQ(w.defaultButton(), w.cmdEnviar);

    // While the single-player tab is on, the other two tab selectors are disabled.
    QTest::mouseClick(w.chkSingle, Qt::LeftButton);
    EXPECT_EQ(w.lblInstrucciones2->text(), kUnJugadorTexto);
    EXPECT_FALSE(w.chkAuto->isEnabled());
    EXPECT_FALSE(w.chkManual->isEnabled());
    EXPECT_FALSE(w.txtIpConnect->isVisible());
    for (QWidget* c : {static_cast<QWidget*>(w.chkFacil), static_cast<QWidget*>(w.chkMedio),
                       static_cast<QWidget*>(w.chkDificil), static_cast<QWidget*>(w.imgPlay),
                       static_cast<QWidget*>(w.lblDificultad), static_cast<QWidget*>(w.lblPrefBot)})
        EXPECT_TRUE(c->isVisible()) << c->objectName().toStdString();

    // Leaving the single-player tab returns to the tab that was on before.
    QTest::mouseClick(w.chkSingle, Qt::LeftButton);
    EXPECT_EQ(w.lblInstrucciones2->text(), kInvitacionesTexto);
    EXPECT_TRUE(w.chkAuto->isEnabled());
    EXPECT_TRUE(w.txtIpConnect->isVisible());
    EXPECT_FALSE(w.chkFacil->isVisible());

    QTest::mouseClick(w.chkAuto, Qt::LeftButton);
    EXPECT_EQ(w.lblInstrucciones2->text(), kJugadoresTexto);
    EXPECT_TRUE(w.cmdConectar->isVisible());
    EXPECT_EQ(w.defaultButton(), w.cmdConectar);
}

}  // namespace
}  // namespace zorvan::testing

namespace zorvan::testing {
namespace {

// Every label and button a screen reader meets reads as it shows, after every change; controls
// that show only a picture have names of their own.
TEST(LobbyWindow, AScreenReaderReadsEveryCaptionAsItShows) {
    // The real dispatcher is used so that the incoming invitation below reaches the window.
    GameLobby lobby;
    lobby.useDispatcher();
    lobby.open();
    frmMain& w = *lobby.main;
    // Checks every visible label and button with a non-empty text; hidden or blank controls are
    // skipped.
    auto readsAsShown = [&](const char* when) {
        for (QWidget* c : w.findChildren<QWidget*>()) {
            QString shown;
            if (auto* l = qobject_cast<QLabel*>(c)) shown = l->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(c)) shown = b->text();
            if (shown.isEmpty() || !c->isVisible()) continue;
            EXPECT_EQ(spoken(c), shown) << when << ": " << c->objectName().toStdString();
        }
    };
    readsAsShown("at start");
    // Two quanta are needed before the state line shows listening numbers.
    lobby.step(2);  // the state line shows the watchdog's numbers
    readsAsShown("listening");
    lobby.lobby->chooseTab(Lobby::Tab::Invitations);
    readsAsShown("invitations tab");
    lobby.lobby->nick().set(QStringLiteral("Ana"));
    lobby.lobby->handshake().setInviteTarget(QStringLiteral("127.0.0.1"));
    lobby.lobby->handshake().cmdEnviar_Click();
    readsAsShown("connecting out");
    lobby.lobby->handshake().cmdEnviar_Click();  // cancels
    readsAsShown("cancelled");
    // A plain socket plays the other player; the invitation is written only once the lobby counts
    // it as waiting, otherwise the bytes could arrive before the lobby has taken the connection.
    auto peer = rawPeer(lobby.port);
    ASSERT_TRUE(waitFor([&] { return lobby.lobby->link().waitingCount() == 1; }, {&lobby}));
    // The piece goes out as CP-1252 bytes, the encoding the lobby reads from peers.
    peer->write(cp1252::encode(QStringLiteral("Ð#Juan|8|2|1|1ð")));
    ASSERT_TRUE(waitFor([&] { return w.cmdAceptar->isVisible(); }, {&lobby}));
    readsAsShown("an invitation on display");
    EXPECT_EQ(spoken(w.lblInvitador), QStringLiteral("Juan"));
    // Switching to single player while an invitation is on display must still leave every caption
    // readable.
    lobby.lobby->chkSingle_Click(true);
    readsAsShown("single-player tab");

    // These controls show only a picture, so their names come from their accessible names, not
    // from text.
    EXPECT_EQ(spoken(w.imgAyuda), QStringLiteral("Ayuda"));
    EXPECT_EQ(spoken(w.imgPlay), QStringLiteral("Jugar"));
    EXPECT_EQ(spoken(w.chkSingle), QStringLiteral("Un jugador"));
}

// Enter presses the focused button (here: accepting the invitation); with no button focused it
// presses the window's default button.
TEST(LobbyWindow, EnterPressesTheFocusedButton) {
    // The incoming invitation makes both the accept button and the default button visible, so the
    // test can tell which one Enter presses.
    GameLobby lobby;
    lobby.useDispatcher();
    lobby.open();
    frmMain& w = *lobby.main;
    lobby.lobby->nick().set(QStringLiteral("Beto"));
    auto peer = rawPeer(lobby.port);
    ASSERT_TRUE(waitFor([&] { return lobby.lobby->link().waitingCount() == 1; }, {&lobby}));
    peer->write(cp1252::encode(QStringLiteral("Ð#Juan|8|1|1|1ð")));
    ASSERT_TRUE(waitFor([&] { return w.cmdAceptar->isVisible(); }, {&lobby}));
    EXPECT_EQ(w.defaultButton(), w.cmdEnviar);  // which would cancel
    // The window must be active for the focus to land on the accept button and for the key press
    // to reach it.
    w.activateWindow();
    w.cmdAceptar->setFocus();
    QTest::keyClick(w.cmdAceptar, Qt::Key_Return);
    // Accepting opens the battle stub against the inviter named in the piece.
    EXPECT_TRUE(lobby.stub()->isShown());
    EXPECT_EQ(lobby.stub()->enemy, QStringLiteral("Juan"));
}

}  // namespace
}  // namespace zorvan::testing
