#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QWindow>

#include "lobby/FakePlatform.h"
#include "battle/Battle.h"
#include "battle/Keyboard.h"
#include "game/GameBattle.h"
#include "lobby/RunContext.h"
#include "game/frmGame.h"
#include "net/Messages.h"
#include "shared/Clock.h"

#include "GameLobby.h"
#include "support/MatchRecorder.h"

namespace zorvan::testing {
namespace {

QApplication& application() {
    ensureApplication();
    return *qApp;
}

// The game's battle window as the lobby makes it, over a platform double and a program folder
// without "#res".
class GameBattleWindow : public ::testing::Test {
protected:
    QApplication& app = application();
    QTemporaryDir folder;
    Clock clock;
    FakePlatform platform;
    RunContext game{folder.path(), Settings{}, clock, platform.services()};
    MatchRecorder lobby{[this] { window.closeWindow(); }};  // the lobby's reset
    QStringList& sent = lobby.sent;
    GameBattle window{game, lobby};
    Battle& battle = window.battle();

    void open() {
        game.state.Condiciones = {"200", "30", "1"};
        battle.AbrirBatalla(QStringLiteral("Ana"), QStringLiteral("Beto"));
    }
    QString musicFile() const { return QDir(folder.path()).filePath(QStringLiteral("music.dat")); }
};

TEST_F(GameBattleWindow, OpeningAMatchShowsTheWindowWithTheScoreLine) {
    EXPECT_FALSE(window.isShown());
    EXPECT_FALSE(window.view().isVisible());
    open();
    EXPECT_TRUE(window.isShown());
    EXPECT_TRUE(window.view().isVisible());
    EXPECT_EQ(window.view().windowTitle(), QStringLiteral("Zorvan: Ana [0] Vs Beto [0]"));
    EXPECT_EQ(window.view().size(), QSize(800, 600));
    EXPECT_FALSE(battle.restartRunning());
    battle.Ganar();
    EXPECT_TRUE(battle.restartRunning());
    EXPECT_EQ(lobby.results, std::vector<int>{1});
}

// The enemy's nick in the title bar and his chat lines show as typed: "[*]" is no mark of
// unsaved changes, and markup is never read.
TEST_F(GameBattleWindow, TheEnemysNickAndChatShowAsTyped) {
    game.state.Condiciones = {"200", "30", "1"};
    const QString typed = QStringLiteral("<b>x</b> [*] &amp; <img src=\"/usr/share/pixmaps/debian-logo.png\">");
    battle.AbrirBatalla(QStringLiteral("Ana"), typed);
    ASSERT_TRUE(window.view().windowHandle());
    EXPECT_EQ(window.view().windowHandle()->title(), QStringLiteral("Zorvan: Ana [0] Vs %1 [0]").arg(typed));
    window.dispatch(net::parsePiece(QStringLiteral("±#") + typed));
    EXPECT_EQ(battle.field().lblChatBox.caption, typed);
}

// The battle's own rule, the one the link needs: once a match has ended only chat goes out.
TEST_F(GameBattleWindow, OnlyChatLeavesDuringTheRestartCountdown) {
    open();
    battle.Ganar();
    sent.clear();
    battle.MandarPos(1500, 750);
    battle.AplicarDanio(5);
    battle.field().lblChat.caption = QStringLiteral(">> gg");
    battle.KeyDown(vk::kEnter, 0);
    battle.send(QStringLiteral("¶#1"));
    EXPECT_EQ(sent, QStringList{QStringLiteral("±#gg")});
}

TEST_F(GameBattleWindow, PositionsGoToThePeerInPixelsOnlyWhileTheWindowIsInFront) {
    open();
    platform.front = false;
    battle.MandarPos(1500, 750);
    EXPECT_TRUE(sent.isEmpty());
    platform.front = true;
    battle.MandarPos(1500, 750);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].endsWith(QStringLiteral("100|50"))) << sent[0].toStdString();
}

TEST_F(GameBattleWindow, TheMusicBoxFollowsAndKeepsTheMusicSetting) {
    open();  // no music.dat: the box starts unticked
    EXPECT_FALSE(battle.field().chkMusica.value);
    battle.chkMusicaMouseUp();
    EXPECT_TRUE(QFile::exists(musicFile()));
    battle.chkMusicaMouseUp();
    EXPECT_FALSE(QFile::exists(musicFile()));
    battle.chkMusicaMouseUp();
    window.closeWindow();
    open();  // music.dat exists: the next match starts ticked
    EXPECT_TRUE(battle.field().chkMusica.value);
}

// The close box tells the lobby, which ends the match; the lobby ending it first tells nobody.
TEST_F(GameBattleWindow, ClosingHandsOverToTheLobbyOnceWhicheverSideStartsIt) {
    open();
    window.view().close();  // the close box: the lobby ends the match from inside
    EXPECT_EQ(lobby.closes, 1);
    EXPECT_FALSE(window.isShown());
    EXPECT_FALSE(window.view().isVisible());

    open();
    window.closeWindow();  // the lobby ends the match
    EXPECT_EQ(lobby.closes, 1);
    EXPECT_FALSE(window.isShown());
    EXPECT_FALSE(window.view().isVisible());
}

TEST_F(GameBattleWindow, AfterEachQuantumTheViewFollowsTheModel) {
    open();
    clock.setAfterQuantum([this] { window.afterQuantum(); });
    battle.receiveHealth(0);  // the enemy lost
    clock.advance(1);
    EXPECT_EQ(window.view().windowTitle(), QStringLiteral("Zorvan: Ana [1] Vs Beto [0]"));
    battle.close();
    clock.advance(1);
    EXPECT_FALSE(window.view().isVisible());
    clock.setAfterQuantum(nullptr);
}

}  // namespace
}  // namespace zorvan::testing
