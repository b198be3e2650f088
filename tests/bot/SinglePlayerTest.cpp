// The single-player tab of a real lobby window: the play button starts the Bot with its level and
// the match conditions, the lobby waits for it with the dots, accepts its invitation on its own
// and refuses everyone else meanwhile. The real Bot plays on loopback.
#include "bot/BotProcess.h"
#include "battle/Battle.h"
#include "game/GameBattle.h"
#include "game/GameLobby.h"
#include "game/TransPictureBox.h"
#include "net/MatchConditions.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

// Starts programs as the game would, but the Bot from a folder of its own (the real program,
// with the lobby's port and address in its environment), and records every start.
struct BotLauncher final : ProgramLauncher {
    bool start(const QString&, const QString& program, const QStringList& arguments, bool minimised) override {
        launches.append({program, arguments, minimised});
        if (program == u"Bot" && run) bots.push_back(folder.start(arguments, port, address));
        return true;
    }
    ~BotLauncher() override {
        for (auto& b : bots) stop(*b);
    }
    struct Launch {
        QString program;
        QStringList arguments;
        bool minimised;
    };
    bool run = true;
    quint16 port = 0;
    QString address;
    BotFolder folder;
    QList<Launch> launches;
    std::vector<std::unique_ptr<QProcess>> bots;
};

struct SinglePlayer : ::testing::Test {
    void open(bool realBot, const QString& commandLine = {}) {
        // The checkout's pictures, so the play button has its round shape.
        QFile::link(QStringLiteral(ZORVAN_SOURCE_DIR "/assets/res"), QDir(folder.path()).filePath(QStringLiteral("#res")));
        lobby = std::make_unique<GameLobby>(folder.path(), Platform{nullptr, nullptr, nullptr, &launcher});
        launcher.run = realBot;
        launcher.port = lobby->port;
        launcher.address = lobby->address;
        lobby->useGame();
        lobby->fake.front = true;
        lobby->initialize(commandLine);
        lobby->main->show();
        lobby->step();
        lobby->lobby->nick().set(QStringLiteral("Tester"));
        QTest::mouseClick(lobby->main->chkSingle, Qt::LeftButton);
        ASSERT_TRUE(lobby->lobby->singlePlayer());
    }
    Lobby& model() { return *lobby->lobby; }
    frmMain& window() { return *lobby->main; }
    // A press on the play button's middle, where the picture is opaque.
    void press(Qt::MouseButton button = Qt::LeftButton) {
        TransPictureBox* play = window().imgPlay;
        QTest::mouseClick(play, button, {}, play->rect().center());
    }
    // The pointer moves over a control with no button down.
    static void move(QWidget* w, QPoint at) {
        QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    QStringList botStarts() const {
        QStringList args;
        for (const auto& l : launcher.launches)
            if (l.program == u"Bot") args << l.arguments.join(u' ');
        return args;
    }
    Battle& battle() { return dynamic_cast<GameBattle&>(*model().battle()).battle(); }

    QTemporaryDir folder;
    BotLauncher launcher;
    std::unique_ptr<GameLobby> lobby;
};

TEST_F(SinglePlayer, PlayStartsTheBotWhichIsAcceptedAndMoves) {
    open(true, QStringLiteral("low"));
    QTest::mouseClick(window().chkDificil, Qt::LeftButton);
    model().choosePreference(net::ConditionGroup::MaxHealth, 3);
    model().choosePreference(net::ConditionGroup::AttackInterval, 4);
    EXPECT_EQ(window().lblDificultad->text(), QStringLiteral("Difícil"));
    press();
    EXPECT_EQ(botStarts(), QStringList{QStringLiteral("3|3|4|1")});
    EXPECT_TRUE(launcher.launches.last().minimised);
    EXPECT_TRUE(model().single().waiting());
    EXPECT_EQ(window().lblProgreso->text(), QStringLiteral("."));
    EXPECT_FALSE(window().txtNick->isEnabled());

    // The Bot connects and invites; the lobby accepts on its own and both battles open.
    ASSERT_TRUE(waitFor([&] { return battle().shown(); }, {lobby.get()}, 8000));
    EXPECT_FALSE(model().single().waiting());
    EXPECT_TRUE(battle().Bot);
    EXPECT_EQ(battle().field().barRemote.Tag, QStringLiteral("Bot"));
    EXPECT_EQ(battle().state().Condiciones, (std::array<QString, 3>{"300", "60", "0"}));

    // The player shows up on the field; the Bot's cursor comes onto it and moves.
    const auto& remote = battle().field().Remote;
    ASSERT_TRUE(waitFor([&] { return remote.left != PosFuera; }, {lobby.get()}));
    battle().MandarPos(3000, 3000);
    const double x0 = remote.left, y0 = remote.top;
    EXPECT_TRUE(waitFor([&] { return remote.left != x0 || remote.top != y0; }, {lobby.get()}));

    // The player is beaten: the Bot hears of it, both count down, and a new match starts in
    // which the Bot moves again.
    battle().AplicarDanio(300);
    EXPECT_TRUE(battle().restartRunning());
    ASSERT_TRUE(waitFor([&] { return !battle().restartRunning(); }, {lobby.get()}));
    EXPECT_EQ(battle().lblPlayer().caption(), 300);
    EXPECT_EQ(battle().field().lblRemote.Tag, 1);  // the Bot's win, in the score line
    EXPECT_EQ(model().score().value(), 0);          // a match against the Bot does not count
    // The player moves on (the Bot sees it again once its own countdown is over).
    const double x1 = remote.left, y1 = remote.top;
    int wiggle = 0;
    EXPECT_TRUE(waitFor(
        [&] {
            battle().MandarPos(6000 + (++wiggle % 2) * 15, 4000);
            return remote.left != x1 || remote.top != y1;
        },
        {lobby.get()}, 10000));

    // The lobby closes the match: the Bot ends.
    model().battleWindowClosed();
    ASSERT_EQ(launcher.bots.size(), 1u);
    EXPECT_TRUE(launcher.bots[0]->waitForFinished(5000));
    EXPECT_EQ(launcher.folder.files(), QStringList{QStringLiteral("Bot")});
}

TEST_F(SinglePlayer, TheDotsRunOutWhenNoBotComes) {
    open(false);
    press();
    ASSERT_EQ(botStarts(), QStringList{QStringLiteral("2|1|1|0")});
    EXPECT_EQ(model().single().playButtonPicture(), SinglePlayerWait::PlayPicture::Pressed);
    QStringList dots;
    for (int second = 0; second < 4; ++second) {
        dots << window().lblProgreso->text();
        lobby->step(64);
    }
    EXPECT_EQ(dots, (QStringList{".", "..", "...", ""}));
    EXPECT_FALSE(model().single().waiting());
    EXPECT_EQ(model().single().playButtonPicture(), SinglePlayerWait::PlayPicture::Normal);
    EXPECT_TRUE(window().txtNick->isEnabled());
    // Ready again.
    press();
    EXPECT_EQ(botStarts().size(), 2);
}

TEST_F(SinglePlayer, RefusesAPersonWhileWaitingAndKeepsTheTab) {
    open(false);
    press();
    QTest::mouseClick(window().chkSingle, Qt::LeftButton);
    EXPECT_TRUE(model().singlePlayer());
    auto peer = rawPeer(lobby->port);
    ASSERT_TRUE(peer->waitForConnected(3000));
    peer->write(QByteArray("\xD0#Pepe|8|1|1|1\xF0"));
    peer->flush();
    EXPECT_TRUE(waitFor([&] { return peer->state() == QAbstractSocket::UnconnectedState; }, {lobby.get()}));
    EXPECT_FALSE(model().handshake().invitation());
    EXPECT_TRUE(model().singlePlayer());
    EXPECT_TRUE(model().single().waiting());
}

// Only the left button starts; a nick the filter empties flashes the nick box instead.
TEST_F(SinglePlayer, WhatDoesNotStartTheBot) {
    open(false);
    press(Qt::RightButton);
    press(Qt::MiddleButton);
    EXPECT_TRUE(botStarts().isEmpty());
    EXPECT_FALSE(model().single().waiting());

    model().nick().set(QStringLiteral("###"));
    press();
    EXPECT_TRUE(botStarts().isEmpty());
    EXPECT_TRUE(model().nick().flashing());
    EXPECT_FALSE(model().single().waiting());

    // A press on the see-through corner of the round button is no press.
    model().nick().set(QStringLiteral("Tester"));
    QTest::mouseClick(window().imgPlay, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(botStarts().isEmpty());
}

TEST_F(SinglePlayer, TheKeyboardPressesPlay) {
    open(false);
    TransPictureBox* play = window().imgPlay;
    EXPECT_EQ(play->accessibleName(), QStringLiteral("Jugar"));
    EXPECT_EQ(play->focusPolicy(), Qt::StrongFocus);
    QTest::keyClick(play, Qt::Key_Space);
    EXPECT_EQ(botStarts().size(), 1);
    lobby->step(64 * 4);
    QTest::keyClick(play, Qt::Key_Return);
    EXPECT_EQ(botStarts().size(), 2);
}

TEST_F(SinglePlayer, HoverAndLevels) {
    open(false);
    move(window().imgPlay, window().imgPlay->rect().center());
    EXPECT_EQ(model().single().playButtonPicture(), SinglePlayerWait::PlayPicture::Hover);
    move(&window(), QPoint(5, 5));
    EXPECT_EQ(model().single().playButtonPicture(), SinglePlayerWait::PlayPicture::Normal);

    const struct {
        QCheckBox* box;
        const char* word;
        QRgb colour;
    } levels[] = {{window().chkFacil, "Fácil", 0x00FF00}, {window().chkDificil, "Difícil", 0xFF0000},
                  {window().chkMedio, "Normal", 0xFF8000}};
    for (const auto& l : levels) {
        QTest::mouseClick(l.box, Qt::LeftButton);
        QTest::mouseClick(l.box, Qt::LeftButton);  // a checked box stays checked
        EXPECT_TRUE(l.box->isChecked());
        EXPECT_EQ(window().lblDificultad->text(), QString::fromUtf8(l.word));
        EXPECT_EQ(window().lblDificultad->palette().color(QPalette::WindowText).rgb() & 0xFFFFFF, l.colour);
        EXPECT_EQ(int(window().chkFacil->isChecked()) + int(window().chkMedio->isChecked()) +
                      int(window().chkDificil->isChecked()),
                  1);
    }
}

}  // namespace
}  // namespace zorvan::testing
