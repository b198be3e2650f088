// The lobby under an English system: its window shows the English translation, while every
// message it sends stays as the protocol spells it.
#include "GameLobby.h"
#include "shared/Language.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>
#include <QTranslator>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

// The system's language for the test's span, and the translation it chooses; both put back after.
struct EnglishSystem {
    // Calls app() first so the application object exists before a translator goes onto it, then
    // saves all four variables before touching any, so the destructor can put back exactly what
    // was there.
    EnglishSystem() {
        app();
        // qgetenv gives a null array for an unset variable, which the destructor reads as "unset
        // it again" rather than "set it empty".
        for (const char* name : {"LANG", "LC_ALL", "LC_MESSAGES", "ZORVAN_LANG"}) saved.emplace_back(name, qgetenv(name));
        // With LC_ALL, LC_MESSAGES and ZORVAN_LANG cleared, LANG is the only one of the four left
        // set, so the environment handed to language::choose names English alone.
        qunsetenv("LC_ALL");
        qunsetenv("LC_MESSAGES");
        qunsetenv("ZORVAN_LANG");
        qputenv("LANG", "en_US.UTF-8");
        // Kept for each test to assert first: without the translation every English comparison
        // below would fail against the untranslated texts and hide the cause.
        installed = language::install(app(), language::choose(QProcessEnvironment::systemEnvironment()),
                                      QStringLiteral(ZORVAN_BUILD_DIR "/translations"));
    }
    ~EnglishSystem() {
        // Removes and deletes every QTranslator child of the application, so a later test in the
        // same process sees the untranslated texts again.
        for (QTranslator* t : app().findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        // A null saved value means the variable was unset on entry.
        for (const auto& [name, value] : saved) {
            if (value.isNull()) qunsetenv(name);
            else qputenv(name, value);
        }
    }
    std::vector<std::pair<const char*, QByteArray>> saved;
    bool installed = false;
};

// An English system's lobby, opened with its dispatcher, and a second machine's address.
struct EnglishLobby : ::testing::Test {
    EnglishLobby() { a.useDispatcher(); a.open(); }

    // Members are built in declaration order and destroyed in reverse: english comes before the
    // lobby, so its window is built with the translation in place, and the lobby is gone before
    // the translators are removed.
    EnglishSystem english;
    std::pair<Link, Link> links = twoMachines();
    // References into links, valid because links is declared just above them.
    const Link& linkA = links.first;
    const Link& linkB = links.second;
    GameLobby a{{}, {}, linkA};
};

// The accessible name Qt reports for a widget, or empty when it has no accessible interface; used
// for the controls checked by name rather than by their visible text.
QString spoken(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

TEST_F(EnglishLobby, ShowsEnglishWhileTheWireKeepsItsCodes) {
    ASSERT_TRUE(english.installed);
    frmMain& w = *a.main;

    struct Row {
        QWidget* control;
        QString text;
    };
    const Row rows[] = {
        {w.lblInstrucciones,
         QStringLiteral("A war of cursors: both players' mouse pointers appear on the battlefield and fight with "
                        "the powers they are given at random every 30 secs.")},
        {w.chkAuto, QStringLiteral("Players")},
        {w.chkManual, QStringLiteral("Invitations")},
        {w.cmdConectar, QStringLiteral("Connect")},
        {w.txtIP, QStringLiteral("Loading IP...")},
        {w.lblIPRed, QStringLiteral("(Network: %1)").arg(linkA.address)},
        {w.lblUsersConnected, QStringLiteral("0 players online...")},
        {w.lblLan, QStringLiteral("Local network")},
        {w.cmdEnviar, QStringLiteral("Send invitation")},
        {w.lblCondiciones, QStringLiteral("[Preferences]")},
    };
    // QCheckBox and QPushButton both pass the QAbstractButton branch; a control of any other kind
    // leaves shown empty, so its row fails and the object name says which one.
    for (const Row& r : rows) {
        QString shown;
        if (auto* l = qobject_cast<QLabel*>(r.control)) shown = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(r.control)) shown = b->text();
        else if (auto* e = qobject_cast<QLineEdit*>(r.control)) shown = e->text();
        EXPECT_EQ(shown, r.text) << r.control->objectName().toStdString();
    }
    EXPECT_EQ(w.lsvUsers->headerItem()->text(1), QStringLiteral("Score"));
    EXPECT_EQ(spoken(w.imgAyuda), QStringLiteral("Help"));
    EXPECT_EQ(spoken(w.chkSingle), QStringLiteral("Single player"));
    EXPECT_EQ(w.mnInvitar->text(), QStringLiteral("Invite"));

    // The log-in line and the invitation go out as they always do.
    a.lobby->nick().set(QStringLiteral("Ana"));
    a.lobby->address().setPublicAddress(QStringLiteral("200.1.2.3"));
    EXPECT_EQ(a.lobby->session().logInMessage(), QStringLiteral("-LogIn-#Ana•8•200.1.2.3•%1•0•+").arg(linkA.address));
    // A bare server on the second machine's address and port plays the invited lobby, so the
    // invitation's raw bytes can be read.
    QTcpServer b;
    ASSERT_TRUE(b.listen(QHostAddress(linkB.address), linkB.port));
    // Health preference 2, extras 2 and the untouched interval give the codes 2|1|2 read back at
    // the end.
    a.lobby->choosePreference(net::ConditionGroup::MaxHealth, 2);
    a.lobby->choosePreference(net::ConditionGroup::ExtraPowers, 2);
    a.lobby->chooseTab(Lobby::Tab::Invitations);
    a.lobby->handshake().setInviteTarget(linkB.address);
    a.lobby->handshake().cmdEnviar_Click();
    ASSERT_TRUE(waitFor([&] { return b.hasPendingConnections() && w.cmdEnviar->text() == u"Waiting for answer..."; }, {&a}));
    // The preferences stay shut while the invitation is under way, whatever the button reads.
    EXPECT_FALSE(a.lobby->handshake().invitationPreferencesOpen());
    std::unique_ptr<QTcpSocket> peer(b.nextPendingConnection());
    ASSERT_TRUE(waitFor([&] { return peer->bytesAvailable() > 0; }, {&a}));
    EXPECT_EQ(peer->readAll(), framed(QStringLiteral("Ð#Ana|8|2|1|2")));
}

// An invitation arriving shows its conditions in English; its codes are read as they come.
TEST_F(EnglishLobby, AnInvitationsConditionsReadInEnglish) {
    ASSERT_TRUE(english.installed);
    QTcpSocket peer;
    // Binding to linkB's address makes the connection come from the second machine.
    peer.bind(QHostAddress(linkB.address));
    peer.connectToHost(QHostAddress(linkA.address), linkA.port);
    // The invitation is written only once the lobby holds the connection as its one waiting peer.
    ASSERT_TRUE(waitFor([&] { return a.lobby->link().waitingCount() == 1; }, {&a}));
    // Codes 2, 4 and 2 read as 200 health, new powers every minute and extras off, which the label
    // below shows in English.
    peer.write(framed(QStringLiteral("Ð#Juan|8|2|4|2")));
    ASSERT_TRUE(waitFor([&] { return a.lobby->handshake().invitation().has_value(); }, {&a}));
    EXPECT_EQ(a.main->lblTeInvita->text(), QStringLiteral("...is inviting you to play:"));
    EXPECT_EQ(a.main->lblCondicionesDadas->text(), QStringLiteral("Health: 200 | New powers: 1 min (extra powers off)"));
    EXPECT_EQ(a.main->cmdAceptar->text(), QStringLiteral("Accept invitation"));
}

}  // namespace
}  // namespace zorvan::testing
