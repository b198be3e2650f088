// The swap stopped dead between any two of its steps: the next start of the Updater leaves the
// old release or the new one, whole, and nothing else.
#include "ProgramRunner.h"
#include "UpdaterFixture.h"
#include "updater/Swap.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

class SwapTest : public UpdaterTest {
public:
    void SetUp() override {
        UpdaterTest::SetUp();
        // The Updater runs from the program folder, as installed.
        ASSERT_TRUE(QFile::copy(builtProgram("src/updater/Updater"), folder.filePath("Updater")));
        QFile::setPermissions(folder.filePath("Updater"), QFile::permissions(builtProgram("src/updater/Updater")));
    }

    // The verified downloads, as the Updater leaves them before it swaps.
    void placeDownloads() {
        for (int i = 0; i < 3; ++i) {
            QFile file(folder.filePath(kPrograms[i] + "-2"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(release.files[i]);
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        }
    }

    // Runs the swap in a helper process killed right after the step (0: not killed); true when
    // it died there.
    bool swapKilledAfter(int step) {
        QProcess child;
        if (!runToEnd(child, builtProgram("tests/updater/swapchild/updater_swap_child"),
                      {folder.path(), QString::number(step)}, QProcessEnvironment::systemEnvironment()))
            return false;
        return step == 0 ? child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                         : child.exitStatus() == QProcess::CrashExit;
    }

    // The next start of the Updater, as the game makes it (with its version), with no update
    // list to be had.
    void nextStart() {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        const QString url = QStringLiteral("http://127.0.0.1:%1/-Zorvan/Zorvan.txt").arg(closed.serverPort());
        closed.close();
        QProcess updater;
        ASSERT_TRUE(runToEnd(updater, folder.filePath("Updater"), {"8"}, updaterEnvironment(url)));
        EXPECT_EQ(updater.exitCode(), 0);
    }

    // "old", "new", or what is wrong: a mix, or files that should not be there.
    QString state() const {
        QMap<QString, QByteArray> files = folderFiles();
        files.remove("Updater");
        QStringList found;
        for (int i = 0; i < 3; ++i) {
            if (!files.contains(kPrograms[i])) {
                // A program the folder did not have before is as it was when it is still missing.
                found << (absentBefore.contains(kPrograms[i]) ? "old" : "missing");
                continue;
            }
            const QByteArray content = files.take(kPrograms[i]);
            found << (content == "old " + kPrograms[i].toUtf8() ? "old"
                      : content == release.files[i]            ? "new"
                                                               : "other");
        }
        found.removeDuplicates();
        if (!files.isEmpty()) return "left over: " + QStringList(files.keys()).join(' ');
        return found.size() == 1 ? found[0] : "mixed: " + found.join(' ');
    }

    Release release;
    QStringList absentBefore;
};

TEST_F(SwapTest, AKilledSwapIsFinishedOrUndoneByTheNextStart) {
    const int steps = updater::Swap::stepCount(3);
    // The journal is written after staging and keeping the three programs; from there on the
    // swap goes forward.
    const int journalStep = 2 * 3 + 1;
    for (int step = 0; step <= steps; ++step) {
        SCOPED_TRACE("killed after step " + std::to_string(step));
        installOld();
        placeDownloads();
        ASSERT_TRUE(swapKilledAfter(step));
        nextStart();
        EXPECT_EQ(state(), QString(step == 0 || step >= journalStep ? "new" : "old"));
        for (const QString& program : kPrograms)
            EXPECT_TRUE(QFile::permissions(folder.filePath(program)) & QFileDevice::ExeOwner) << program.toStdString();
    }
}

// When the new files cannot all be put in place any more, the next start brings the old ones
// back, even those already replaced.
TEST_F(SwapTest, AFinishThatCannotCompleteRollsBack) {
    struct Case {
        const char* name;
        int killedAfter;
        QString notInstalled;  // a program the folder did not have before the update
        std::function<void(SwapTest&)> damage;
    };
    const Case cases[] = {
        {"a staged file gone", 8, {}, [](SwapTest& t) { QFile::remove(t.folder.filePath("Dirvela.new")); }},
        {"a staged file changed", 9, {},
         [](SwapTest& t) {
             QFile file(t.folder.filePath("Bot.new"));
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.write("X");
         }},
        {"a journal that is not ours", 9, {},
         [](SwapTest& t) {
             QFile file(t.folder.filePath(updater::Swap::kJournal));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("zorvan-swap 1\n../../etc/passwd 00 -\n");
         }},
        {"a program new to the folder", 8, "Dirvela",
         [](SwapTest& t) { QFile::remove(t.folder.filePath("Bot.new")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installOld();
        absentBefore.clear();
        if (!c.notInstalled.isEmpty()) {
            QFile::remove(folder.filePath(c.notInstalled));
            absentBefore << c.notInstalled;
        }
        placeDownloads();
        ASSERT_TRUE(swapKilledAfter(c.killedAfter));
        EXPECT_TRUE(state().startsWith("mixed") || state().startsWith("left over")) << state().toStdString();
        c.damage(*this);
        nextStart();
        EXPECT_EQ(state(), QString("old"));
        for (const QString& program : absentBefore) EXPECT_FALSE(QFile::exists(folder.filePath(program)));
    }
}

}  // namespace
}  // namespace zorvan::testing
