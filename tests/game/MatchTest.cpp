// A match between two lobbies in one process, over real sockets on two loopback addresses: the
// invitation by address, the invitation box, accepting, both battle windows, the cursors, and
// closing the window. The clicks are made on the real widgets.
#include "GameLobby.h"
#include "battle/Battle.h"
#include "game/GameBattle.h"
#include "game/frmGame.h"
#include "net/Socket.h"
#include "shared/Cp1252.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

const QString kEnviar = QStringLiteral("Enviar invitación");
const QString kEsperando = QStringLiteral("Esperando respuesta...");

GameBattle& battleOf(GameLobby& l) {
    auto* b = dynamic_cast<GameBattle*>(l.lobby->battle());
    EXPECT_NE(b, nullptr);
    return *b;
}

void choose(frmMain& w, const QString& caption) {
    for (QAction* a : w.mnOpciones->findChildren<QAction*>())
        if (a->text() == caption) a->trigger();
}

int count(const QStringList& pieces, const QString& piece) {
    return int(std::count(pieces.begin(), pieces.end(), piece));
}

// Two players on two machines: A at one loopback address, B at another, both on one port, each
// with the whole game, the nick typed in and the invitations tab on.
struct TwoPlayers {
    std::pair<Link, Link> links = twoMachines();
    GameLobby a{{}, {}, links.first};
    GameLobby b{{}, {}, links.second};

    TwoPlayers(const QString& nickA = QStringLiteral("A"), const QString& nickB = QStringLiteral("B")) {
        for (GameLobby* l : {&a, &b}) {
            l->useGame();
            l->open();
            l->step();
            QTest::mouseClick(l->main->chkManual, Qt::LeftButton);
        }
        // Typed in (insert() is what typing does; the test keyboard has no "ð").
        a.main->txtNick->insert(nickA);
        b.main->txtNick->insert(nickB);
    }

    // A types B's address and clicks "Enviar invitación"; B shows the invitation.
    bool invite() {
        a.main->txtIpConnect->clear();
        QTest::keyClicks(a.main->txtIpConnect, b.address);
        QTest::mouseClick(a.main->cmdEnviar, Qt::LeftButton);
        return waitFor([&] { return a.main->cmdEnviar->text() == kEsperando && b.main->cmdAceptar->isVisible(); },
                       {&a, &b});
    }
    bool bothOpen() {
        return waitFor([&] { return battleOf(a).isShown() && battleOf(b).isShown(); }, {&a, &b});
    }
};

TEST(Match, AInvitesBByAddressBAcceptsAndBothWindowsOpenAlike) {
    TwoPlayers p;
    frmMain& a = *p.a.main;
    frmMain& b = *p.b.main;
    choose(a, QStringLiteral("200 HP"));
    choose(a, QStringLiteral("cada 1 minuto"));
    choose(a, QStringLiteral("Desactivados"));
    // B's own choice plays no part.
    choose(b, QStringLiteral("300 HP"));

    QTest::keyClicks(a.txtIpConnect, p.b.address);
    QTest::mouseClick(a.cmdEnviar, Qt::LeftButton);
    EXPECT_EQ(a.cmdEnviar->text(), QStringLiteral("Conectando..."));
    EXPECT_TRUE(a.cmdEnviar->isEnabled());  // a click cancels
    EXPECT_FALSE(a.txtIpConnect->isEnabled());
    EXPECT_FALSE(a.txtNick->isEnabled());
    ASSERT_TRUE(waitFor([&] { return b.cmdAceptar->isVisible(); }, {&p.a, &p.b}));
    EXPECT_EQ(a.cmdEnviar->text(), kEsperando);
    EXPECT_TRUE(a.cmdEnviar->isEnabled());
    EXPECT_EQ(p.b.received, QStringList{QStringLiteral("Ð#A|8|2|4|2")});

    EXPECT_EQ(b.lblInvitador->text(), QStringLiteral("A"));
    EXPECT_TRUE(b.lblTeInvita->isVisible());
    EXPECT_EQ(b.lblTeInvita->text(), QStringLiteral("...te está invitando a jugar:"));
    EXPECT_TRUE(b.lblCondicionesDadas->isVisible());
    EXPECT_EQ(b.lblCondicionesDadas->text(), QStringLiteral("Vida: 200 | Cambio: 1min (Poderes extra desactivados)"));
    EXPECT_EQ(p.b.lobby->handshake().invitation()->codes, (net::MatchCodes{2, 4, 2}));
    EXPECT_TRUE(b.cmdCancelar->isVisible());
    for (QFrame* f : b.Linea1to4) EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(battleOf(p.b).isShown());

    QTest::mouseClick(b.cmdAceptar, Qt::LeftButton);
    ASSERT_TRUE(p.bothOpen());
    EXPECT_EQ(p.a.received, QStringList{QStringLiteral("Ê#B")});
    const std::array<QString, 3> condiciones{QStringLiteral("200"), QStringLiteral("60"), QStringLiteral("0")};
    EXPECT_EQ(p.a.game.state.Condiciones, condiciones);
    EXPECT_EQ(p.b.game.state.Condiciones, condiciones);
    p.a.step();
    p.b.step();
    EXPECT_EQ(battleOf(p.a).view().windowTitle(), QStringLiteral("Zorvan: A [0] Vs B [0]"));
    EXPECT_EQ(battleOf(p.b).view().windowTitle(), QStringLiteral("Zorvan: B [0] Vs A [0]"));
    EXPECT_TRUE(battleOf(p.a).view().isVisible());
    EXPECT_TRUE(battleOf(p.b).view().isVisible());
    EXPECT_FALSE(a.isVisible());
    EXPECT_FALSE(b.isVisible());
    EXPECT_FALSE(p.a.lobby->address().tmrIPCheck.enabled());
    EXPECT_FALSE(p.b.lobby->address().tmrIPCheck.enabled());
    EXPECT_EQ(battleOf(p.a).battle().maxHealth(), 200);
    EXPECT_EQ(battleOf(p.b).battle().field().lblTime.caption, QStringLiteral("[60]"));
    // The invited player's menus keep their own checks.
    EXPECT_TRUE(p.b.lobby->preferences().isChecked(net::ConditionGroup::MaxHealth, 3));
    EXPECT_TRUE(p.b.lobby->preferences().isChecked(net::ConditionGroup::AttackInterval, 1));
    // The connection stays: the inviter's wsC, the invited side's wsS.
    EXPECT_EQ(p.a.wsC()->state(), net::Connected);
    EXPECT_EQ(p.b.wsS()->state(), net::Connected);
}

TEST(Match, CursorsCrossTheLinkAndClosingOneWindowBringsBothLobbiesBack) {
    TwoPlayers p;
    ASSERT_TRUE(p.invite());
    QTest::mouseClick(p.b.main->cmdAceptar, Qt::LeftButton);
    ASSERT_TRUE(p.bothOpen());
    const Battle& enB = battleOf(p.b).battle();

    // A's pointer over A's field: B's Remote follows, in twips.
    p.a.fake.front = true;
    frmGame& vistaA = battleOf(p.a).view();
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 50), vistaA.mapToGlobal(QPointF(100, 50)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&vistaA, &move);
    ASSERT_TRUE(waitFor([&] { return enB.field().Remote.left == 1500; }, {&p.a, &p.b}));
    EXPECT_EQ(enB.field().Remote.top, 750);
    EXPECT_EQ(count(p.b.received, QStringLiteral("Þ#100|50")), 1);

    // A's window loses the front: A's cursor is parked off the field on B's side, once.
    p.a.fake.front = false;
    ASSERT_TRUE(waitFor([&] { return enB.field().Remote.left == -555; }, {&p.a, &p.b}));
    EXPECT_EQ(enB.field().Remote.top, -555);
    for (int i = 0; i < 20; ++i) {
        QTest::qWait(2);
        p.a.step();
        p.b.step();
    }
    EXPECT_EQ(count(p.b.received, QStringLiteral("Þ#-37|-37")), 1);

    // A closes the window: A's lobby comes back at once, B's when it sees the connection close.
    battleOf(p.a).view().close();
    EXPECT_TRUE(p.a.main->isVisible());
    EXPECT_FALSE(battleOf(p.a).isShown());
    EXPECT_TRUE(p.a.lobby->address().tmrIPCheck.enabled());
    ASSERT_TRUE(waitFor([&] { return p.b.main->isVisible() && !battleOf(p.b).isShown(); }, {&p.a, &p.b}));
    p.a.step(2);
    p.b.step(2);
    for (GameLobby* l : {&p.a, &p.b}) {
        EXPECT_EQ(l->state(), QStringLiteral("|2|0|0| - Versión: 8"));
        EXPECT_FALSE(battleOf(*l).view().isVisible());
        EXPECT_EQ(l->game.state.Condiciones, (std::array<QString, 3>{}));
        EXPECT_TRUE(l->lobby->address().tmrIPCheck.enabled());
    }
    EXPECT_EQ(p.a.main->cmdEnviar->text(), kEnviar);
    EXPECT_TRUE(p.a.main->cmdEnviar->isEnabled());
    EXPECT_TRUE(p.b.main->lblInvitador->text().isEmpty());
    EXPECT_FALSE(p.b.main->cmdAceptar->isVisible());

    // And they can play again, the other way round.
    QTest::keyClicks(p.b.main->txtIpConnect, p.a.address);
    QTest::mouseClick(p.b.main->cmdEnviar, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return p.a.main->cmdAceptar->isVisible(); }, {&p.a, &p.b}));
    QTest::mouseClick(p.a.main->cmdAceptar, Qt::LeftButton);
    ASSERT_TRUE(p.bothOpen());
    p.a.step();
    EXPECT_EQ(battleOf(p.a).view().windowTitle(), QStringLiteral("Zorvan: A [0] Vs B [0]"));
}

// Nothing typed into a nick box breaks the handshake: both sides send and show the filtered nick.
TEST(Match, NicksWithTheWireSeparatorsStillOpenBothWindows) {
    TwoPlayers p(QStringLiteral("Jo#sé|"), QStringLiteral("Ma#ría|ð"));
    ASSERT_TRUE(p.invite());
    EXPECT_EQ(p.b.main->lblInvitador->text(), QStringLiteral("Jose"));
    QTest::mouseClick(p.b.main->cmdAceptar, Qt::LeftButton);
    ASSERT_TRUE(p.bothOpen());
    EXPECT_EQ(p.a.received, QStringList{QStringLiteral("Ê#Maria")});
    p.a.step();
    p.b.step();
    EXPECT_EQ(battleOf(p.a).view().windowTitle(), QStringLiteral("Zorvan: Jose [0] Vs Maria [0]"));
    EXPECT_EQ(battleOf(p.b).view().windowTitle(), QStringLiteral("Zorvan: Maria [0] Vs Jose [0]"));
    EXPECT_EQ(p.b.main->txtNick->text(), QStringLiteral("Maria"));
}

TEST(Match, CancellingTheInvitationClosesTheInvitersConnection) {
    TwoPlayers p;
    ASSERT_TRUE(p.invite());
    QTest::mouseClick(p.b.main->cmdCancelar, Qt::LeftButton);
    EXPECT_FALSE(p.b.main->cmdAceptar->isVisible());
    EXPECT_TRUE(p.b.main->lblInvitador->text().isEmpty());
    ASSERT_TRUE(waitFor([&] { return p.a.main->cmdEnviar->text() == kEnviar; }, {&p.a, &p.b}));
    EXPECT_TRUE(p.a.main->cmdEnviar->isEnabled());
    EXPECT_TRUE(p.a.main->txtIpConnect->isEnabled());
    EXPECT_TRUE(p.a.main->txtNick->isEnabled());
    p.a.step(2);
    p.b.step(2);
    EXPECT_EQ(p.a.state(), QStringLiteral("|2|0|0| - Versión: 8"));
    EXPECT_EQ(p.b.state(), QStringLiteral("|2|0|0| - Versión: 8"));
    EXPECT_FALSE(battleOf(p.a).isShown());
    EXPECT_FALSE(battleOf(p.b).isShown());
}

// While an invitation is under way a second click cancels it; the inviter's menus stay shut.
TEST(Match, TheInviteButtonCancelsAndThePreferencesStayShutWhileWaiting) {
    TwoPlayers p;
    ASSERT_TRUE(p.invite());
    frmMain& a = *p.a.main;
    QTest::mousePress(a.lblCondiciones, Qt::LeftButton);
    EXPECT_FALSE(a.mnOpciones->isVisible());
    // The button is disabled while waiting; the list's "Invitar" and a granted request click it.
    p.a.lobby->handshake().cmdEnviar_Click();
    EXPECT_EQ(a.cmdEnviar->text(), kEnviar);
    EXPECT_EQ(p.a.wsC()->state(), net::Closed);
    ASSERT_TRUE(waitFor([&] { return !p.b.main->cmdAceptar->isVisible(); }, {&p.a, &p.b}));
    QTest::mousePress(a.lblCondiciones, Qt::RightButton);
    EXPECT_TRUE(a.mnOpciones->isVisible());
    a.mnOpciones->hide();
}

TEST(Match, TheBattleWindowShownTakesEveryMessageAndIgnoresInvitations) {
    TwoPlayers p;
    ASSERT_TRUE(p.invite());
    QTest::mouseClick(p.b.main->cmdAceptar, Qt::LeftButton);
    ASSERT_TRUE(p.bothOpen());
    p.a.lobby->link().Send(QStringLiteral("Ð#C|8|1|1|1"), false);
    p.a.lobby->link().Send(QStringLiteral("±#hola"), false);
    ASSERT_TRUE(waitFor([&] { return battleOf(p.b).battle().field().lblChatBox.caption == QStringLiteral("hola"); },
                        {&p.a, &p.b}));
    EXPECT_TRUE(battleOf(p.b).isShown());
    EXPECT_EQ(p.b.wsS()->state(), net::Connected);
}

}  // namespace
}  // namespace zorvan::testing
