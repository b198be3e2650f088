// Texts that come from other programs (an inviter's nick, the master server's list, a request to be
// invited) show exactly as typed in the lobby window: markup, pictures and entities are never
// read. And the lobby's small mends: the cross's explanation, "[Preferencias]" by keyboard, the
// focus after the single-player tab.
#include "GameLobby.h"
#include "lobby/Texts.h"
#include "net/Socket.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

// A label shows its text as typed: the characters are its text and nothing reads them as markup.
void showsAsTyped(const QLabel* l, const QString& typed, const std::string& where) {
    EXPECT_EQ(l->text(), typed) << where;
    EXPECT_EQ(l->textFormat(), Qt::PlainText) << where;
}

TEST(RemoteText, EveryRemoteStringShowsAsTyped) {
    const QString inputs[] = {QStringLiteral("<b>x</b>"), QStringLiteral("<img src=\"/usr/share/pixmaps/debian-logo.png\">"),
                              QStringLiteral("&amp;"),
                              QStringLiteral("<span style=\"font-size:40pt;color:red\">SOPORTE OFICIAL</span>")};
    for (const QString& typed : inputs) {
        const std::string name = typed.toStdString();
        GameLobby lobby;
        lobby.useDispatcher();
        lobby.open();
        lobby.step();
        frmMain& w = *lobby.main;

        // The invitation box: the inviter's nick.
        auto peer = rawPeer(lobby.port);
        peer->write(framed(QStringLiteral("Ð#%1|8|1|1|1").arg(typed)));
        ASSERT_TRUE(waitFor([&] { return w.lblInvitador->isVisible(); }, {&lobby})) << name;
        showsAsTyped(w.lblInvitador, typed, "invitation box, " + name);
        lobby.lobby->handshake().cmdCancelar_Click();

        // The master server's list: nick and score as announced, and a request to be invited.
        lobby.lobby->nick().set(QStringLiteral("Ana"));
        lobby.lobby->session().setState(MasterSession::State::Connecting);
        lobby.lobby->session().ProcesarServidor(QStringLiteral("-OK-#"));
        lobby.lobby->session().ProcesarServidor(QStringLiteral("-Entro-#%1•8•10.0.0.1•10.0.0.1•%1•+").arg(typed));
        lobby.lobby->chooseTab(Lobby::Tab::Players);
        ASSERT_EQ(w.lsvUsers->topLevelItemCount(), 1) << name;
        EXPECT_EQ(w.lsvUsers->topLevelItem(0)->text(0), typed) << name;  // list items are never markup
        EXPECT_EQ(w.lsvUsers->topLevelItem(0)->text(1), typed) << name;
        lobby.lobby->session().ProcesarServidor(QStringLiteral("-TePiden-#") + typed);
        ASSERT_TRUE(waitFor([&] { return !lobby.fake.boxes.isEmpty(); }, {&lobby})) << name;
        EXPECT_EQ(lobby.fake.boxes.last().text, texts::kAsksToBeInvited.toString().arg(typed)) << name;

        // Every label of the window shows plain text, whatever it holds (the cross is a picture).
        for (const QLabel* l : w.findChildren<QLabel*>()) {
            if (l != w.imgError) EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
        }
    }
}

// The cross's explanation shows while the pointer is on the cross and goes when it moves anywhere
// else, the explanation itself included; a screen reader hears the explanation as the cross's
// description.
TEST(LobbyMends, TheCrossExplainsItselfAndItsExplanationGoesOnItsOwnMove) {
    GameLobby lobby;
    lobby.open();
    frmMain& w = *lobby.main;
    lobby.lobby->address().markPortClosed();
    w.refresh();
    ASSERT_TRUE(w.imgError->isVisible());
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w.imgError);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Error"));
    EXPECT_EQ(a->text(QAccessible::Description), lobby.lobby->address().crossText());
    EXPECT_FALSE(a->text(QAccessible::Description).isEmpty());

    QTest::mouseMove(w.imgError, QPoint(4, 4));
    QMouseEvent onCross(QEvent::MouseMove, QPointF(4, 4), w.imgError->mapToGlobal(QPointF(4, 4)), Qt::NoButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.imgError, &onCross);
    ASSERT_TRUE(w.lblCruz->isVisible());
    QMouseEvent onExplanation(QEvent::MouseMove, QPointF(20, 10), w.lblCruz->mapToGlobal(QPointF(20, 10)),
                              Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.lblCruz, &onExplanation);
    EXPECT_FALSE(w.lblCruz->isVisible());
}

// "[Preferencias]" is reached with Tab and opens with Enter or Space, on both tabs that have it.
TEST(LobbyMends, PreferencesOpenFromTheKeyboard) {
    GameLobby lobby;
    lobby.fake.front = true;
    lobby.open();
    frmMain& w = *lobby.main;
    w.activateWindow();
    lobby.lobby->chooseTab(Lobby::Tab::Invitations);
    lobby.step();
    EXPECT_EQ(w.lblCondiciones->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    w.txtIpConnect->setFocus();
    QTest::keyClick(w.txtIpConnect, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.lblCondiciones);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        QMenu* menu = w.mnOpciones;
        w.lblCondiciones->setFocus();
        QTest::keyClick(w.lblCondiciones, key);
        EXPECT_TRUE(waitFor([&] { return menu->isVisible(); }, {&lobby}, 1000)) << int(key);
        menu->hide();
    }
    EXPECT_EQ(w.lblPrefBot->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
}

// Leaving the single-player tab puts the focus where the tab that shows again puts it.
TEST(LobbyMends, LeavingSinglePlayerAppliesTheTabsFocus) {
    GameLobby lobby;
    lobby.fake.front = true;
    lobby.open();
    frmMain& w = *lobby.main;
    w.activateWindow();
    struct Case {
        const char* name;
        Lobby::Tab tab;
        QWidget* focus;
    };
    const Case cases[] = {{"players, offline", Lobby::Tab::Players, w.txtNick},
                          {"invitations", Lobby::Tab::Invitations, w.txtIpConnect}};
    for (const Case& c : cases) {
        lobby.lobby->chooseTab(c.tab);
        lobby.step();
        w.chkSingle->click();
        ASSERT_TRUE(lobby.lobby->singlePlayer()) << c.name;
        w.chkSingle->setFocus();
        w.chkSingle->click();
        lobby.step();
        ASSERT_FALSE(lobby.lobby->singlePlayer()) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), c.focus) << c.name;
    }
}

// The list keeps its selection on its entry as players come and go.
TEST(LobbyMends, TheListKeepsItsSelectionAcrossChanges) {
    GameLobby lobby;
    lobby.open();
    frmMain& w = *lobby.main;
    MasterSession& s = lobby.lobby->session();
    lobby.lobby->nick().set(QStringLiteral("Ana"));
    s.setState(MasterSession::State::Connecting);
    s.ProcesarServidor(QStringLiteral("-OK-#"));
    for (const char* nick : {"Juan", "Pepe"})
        s.ProcesarServidor(QStringLiteral("-Entro-#%1•8•10.0.0.1•10.0.0.1•0•+").arg(QLatin1String(nick)));
    QTest::mouseClick(w.lsvUsers->viewport(), Qt::LeftButton, {},
                      w.lsvUsers->visualItemRect(w.lsvUsers->topLevelItem(1)).center());
    ASSERT_EQ(s.selectedPlayer(), 1);
    ASSERT_TRUE(w.mnInvitar->isEnabled());
    s.ProcesarServidor(QStringLiteral("-Salio-#Juan"));
    s.ProcesarServidor(QStringLiteral("-Entro-#Lola•8•10.0.0.2•10.0.0.2•0•+"));
    ASSERT_TRUE(w.lsvUsers->currentItem());
    EXPECT_EQ(w.lsvUsers->currentItem()->text(0), QStringLiteral("Pepe"));
    EXPECT_TRUE(w.lsvUsers->currentItem()->isSelected());
    EXPECT_TRUE(w.mnInvitar->isEnabled());
}

}  // namespace
}  // namespace zorvan::testing
