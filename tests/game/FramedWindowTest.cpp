#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "lobby/FakePlatform.h"
#include "battle/Battle.h"
#include "game/GameBattle.h"
#include "support/MatchRecorder.h"
#include "lobby/RunContext.h"
#include "game/frmGame.h"

#include "GameLobby.h"

namespace zorvan::testing {
namespace {

// Set in the copy of this program that runs on the desktop the framed-window test starts.
constexpr char kOnDesktop[] = "ZORVAN_TEST_ON_DESKTOP";

// A desktop of its own: Xvfb on a free display and openbox managing it; stopped at the end.
class Desktop {
public:
    bool start() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString wm = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || wm.isEmpty()) return false;
        // Xvfb picks a free display and writes its number.
        server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
        if (!server_.waitForStarted(5000)) return false;
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(10000)) number += server_.readAllStandardOutput();
        display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        if (display_.size() < 2) return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        wm_.setProcessEnvironment(env);
        // A window mapped before the window manager holds the screen may never be framed: openbox
        // runs its start-up command once it manages the screen, and the desktop is ready then.
        const QString ready = folder_.filePath(QStringLiteral("ready"));
        wm_.start(wm, {QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
        if (!wm_.waitForStarted(5000)) return false;
        return QTest::qWaitFor([&] { return QFile::exists(ready); }, 20000);
    }
    ~Desktop() {
        for (QProcess* p : {&wm_, &server_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }
    const QString& display() const { return display_; }

private:
    QTemporaryDir folder_;
    QProcess server_;
    QProcess wm_;
    QString display_;
};

// The model's outer size is the window manager's framed window, measured once it is framed; the
// framed window stands in the middle of the screen. The part on the desktop runs in a copy of
// this program started on a display of its own.
TEST(FramedBattleWindow, TheModelHasTheOuterSizeOfTheFramedWindow) {
    if (qEnvironmentVariableIsSet(kOnDesktop)) GTEST_SKIP() << "this copy runs the desktop part";
    ensureApplication();
    Desktop desktop;
    if (!desktop.start()) GTEST_SKIP() << "no Xvfb or no openbox";
    QProcess copy;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), desktop.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(kOnDesktop), QStringLiteral("1"));
    copy.setProcessEnvironment(env);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=FramedBattleWindowOnDesktop.*")});
    ASSERT_TRUE(copy.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(copy.readAll());
    EXPECT_EQ(copy.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test."))) << out.toStdString();
}

TEST(FramedBattleWindowOnDesktop, OpenedWindow) {
    if (!qEnvironmentVariableIsSet(kOnDesktop)) GTEST_SKIP() << "runs on the desktop of FramedBattleWindow";
    ensureApplication();
    QTemporaryDir folder;
    Clock clock;
    FakePlatform platform;
    RunContext game{folder.path(), Settings{}, clock, platform.services()};
    MatchRecorder lobby;
    GameBattle window{game, lobby};
    game.state.Condiciones = {"200", "30", "1"};
    window.AbrirBatalla(QStringLiteral("Ana"), QStringLiteral("Beto"));
    frmGame& view = window.view();
    const Window& model = window.battle().field().frmGame;
    const QRect screen = view.screen()->availableGeometry();

    // The clock's quanta go on while the window manager frames and places the window.
    const auto framedAndCentred = [&] {
        window.afterQuantum();
        const QRect outer = view.frameGeometry();
        return outer.size() != view.size() && std::abs(outer.center().x() - screen.center().x()) <= 1 &&
               std::abs(outer.center().y() - screen.center().y()) <= 1;
    };
    EXPECT_TRUE(QTest::qWaitFor(framedAndCentred, 15000))
        << "outer " << view.frameGeometry().x() << "," << view.frameGeometry().y() << " "
        << view.frameGeometry().width() << "x" << view.frameGeometry().height();
    const QRect outer = view.frameGeometry();
    EXPECT_GT(outer.height(), view.height());  // a caption at least
    EXPECT_EQ(model.Width, outer.width() * 15.0);
    EXPECT_EQ(model.Height, outer.height() * 15.0);
    EXPECT_EQ(model.ScaleWidth, 12000);
    EXPECT_EQ(model.ScaleHeight, 9000);
}

}  // namespace
}  // namespace zorvan::testing
