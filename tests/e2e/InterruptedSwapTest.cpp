// A swap of the Updater stopped dead halfway: the game finishes it before it starts anything
// from the program folder, so the Dirvela it starts is the new one.
#include "e2e/GameProcess.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace e2e {
namespace {

// A side program that notes which release it belongs to in started.txt (it runs in the
// program folder).
QByteArray notingScript(const char* release) {
    return QByteArray("#!/bin/sh\necho ") + release + " >> started.txt\n";
}

void writeExecutable(const GameProcess& game, const QString& name, const QByteArray& bytes) {
    game.writeFile(name, bytes);
    QFile::setPermissions(game.file(name), QFile::permissions(game.file(name)) | QFileDevice::ExeOwner);
}

TEST(InterruptedSwap, IsFinishedBeforeTheGameStartsDirvela) {
    GameProcess game;
    ASSERT_TRUE(game.copied());
    // The old release and the verified downloads of the new one; the new game is the same game.
    writeExecutable(game, "Dirvela", notingScript("old"));
    writeExecutable(game, "Bot", "#!/bin/sh\n# old\n");
    writeExecutable(game, "Dirvela-2", notingScript("new"));
    writeExecutable(game, "Bot-2", "#!/bin/sh\n# new\n");
    ASSERT_TRUE(QFile::copy(game.file("Zorvan"), game.file("Zorvan-2")));

    // Killed once the journal is written and the game replaced, before Dirvela.
    QProcess swap;
    swap.start(QStringLiteral(ZORVAN_SWAP_CHILD), {game.folder(), QStringLiteral("8")});
    ASSERT_TRUE(swap.waitForFinished(20000));
    ASSERT_EQ(swap.exitStatus(), QProcess::CrashExit);
    ASSERT_EQ(game.readFile("Dirvela"), notingScript("old"));

    game.start();
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(game.file("started.txt")) && waited.elapsed() < 15000) QTest::qWait(50);
    EXPECT_EQ(game.readFile("started.txt").split('\n').value(0), "new");
    EXPECT_EQ(game.readFile("Dirvela"), notingScript("new"));
    EXPECT_EQ(game.readFile("Bot"), "#!/bin/sh\n# new\n");
    EXPECT_FALSE(QFile::exists(game.file("updater-swap.dat")));
}

}  // namespace
}  // namespace e2e
