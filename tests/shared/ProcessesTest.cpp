#include "shared/Processes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace zorvan;

namespace {

// Real processes for MatarProceso: copies of sleep under the names of our programs, some in a
// temporary program folder, some elsewhere. The copies are started, the test ends some, and
// the fixture ends whatever is left.
class MatarProcesoTest : public ::testing::Test {
protected:
    struct Running {
        QString label;
        std::unique_ptr<QProcess> process;
    };

    void SetUp() override {
        ASSERT_TRUE(programFolder.isValid() && elsewhere.isValid());
        ASSERT_TRUE(QDir(programFolder.path()).mkdir(QStringLiteral("sub")));
    }

    void TearDown() override {
        for (Running& r : running) {
            r.process->kill();
            r.process->waitForFinished(5000);
        }
    }

    // Copies sleep to folder/name and starts it; returns its index.
    std::size_t start(const QString& folder, const QString& name) {
        const QString exe = QDir(folder).filePath(name);
        if (!QFile::exists(exe)) {
            EXPECT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), exe)) << exe.toStdString();
            QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner);
        }
        auto p = std::make_unique<QProcess>();
        p->start(exe, {QStringLiteral("60")});
        EXPECT_TRUE(p->waitForStarted(5000)) << exe.toStdString();
        running.push_back({folder + u'/' + name, std::move(p)});
        return running.size() - 1;
    }

    // Whether the process ended by a signal within the wait.
    bool ended(std::size_t i, int waitMs) {
        QProcess& p = *running[i].process;
        return p.state() == QProcess::NotRunning || p.waitForFinished(waitMs);
    }

    void expectOutcome(const std::vector<std::pair<std::size_t, bool>>& expected) {
        for (const auto& [i, dies] : expected) {
            // The ones that must die get time to do so; the ones that must live are checked
            // after the others have been seen dying, so a short look is enough.
            if (dies) {
                EXPECT_TRUE(ended(i, 5000)) << running[i].label.toStdString() << " should have ended";
                EXPECT_EQ(running[i].process->exitStatus(), QProcess::CrashExit);
            }
        }
        for (const auto& [i, dies] : expected) {
            if (!dies) {
                EXPECT_FALSE(ended(i, 200)) << running[i].label.toStdString() << " should still run";
            }
        }
    }

    QTemporaryDir programFolder;
    QTemporaryDir elsewhere;
    std::vector<Running> running;
};

}  // namespace

TEST(executableName, AddsThePlatformSuffix) {
    EXPECT_EQ(executableName(QStringLiteral("Bot")), QStringLiteral("Bot") + QLatin1String(kExecutableSuffix));
#ifndef Q_OS_WIN
    EXPECT_EQ(executableName(QStringLiteral("Zorvan-2")), QStringLiteral("Zorvan-2"));
#endif
}

TEST_F(MatarProcesoTest, EndsOnlyMatchingProgramsOfTheProgramFolder) {
    const QString folder = programFolder.path();
    const std::size_t plain = start(folder, QStringLiteral("Dirvela"));
    const std::size_t upper = start(folder, QStringLiteral("DIRVELA"));
    const std::size_t old = start(folder, QStringLiteral("dirvela.exe.old"));
    const std::size_t shorter = start(folder, QStringLiteral("Dirvel"));
    const std::size_t other = start(folder, QStringLiteral("Bot"));
    const std::size_t outside = start(elsewhere.path(), QStringLiteral("Dirvela"));
    const std::size_t nested = start(folder + QStringLiteral("/sub"), QStringLiteral("Dirvela"));

    MatarProceso(QStringLiteral("Dirvela.exe"), folder);

    expectOutcome({{plain, true}, {upper, true}, {old, true}, {shorter, false},
                   {other, false}, {outside, false}, {nested, false}});
}

TEST_F(MatarProcesoTest, TheNameMatchesWithOrWithoutExeAndInAnyCase) {
    const QString folder = programFolder.path();
    for (const QString& name : {QStringLiteral("Bot"), QStringLiteral("bot.EXE"), QStringLiteral(" BOT ")}) {
        const std::size_t bot = start(folder, QStringLiteral("Bot"));
        const std::size_t zorvan = start(folder, QStringLiteral("Zorvan"));
        MatarProceso(name, folder);
        expectOutcome({{bot, true}, {zorvan, false}});
        running[zorvan].process->kill();
        running[zorvan].process->waitForFinished(5000);
    }
}

TEST_F(MatarProcesoTest, AnEmptyNameOrAMissingFolderEndsNothing) {
    const QString folder = programFolder.path();
    const std::size_t bot = start(folder, QStringLiteral("Bot"));
    MatarProceso(QString(), folder);
    MatarProceso(QStringLiteral(".exe"), folder);
    MatarProceso(QStringLiteral("Bot"), folder + QStringLiteral("/missing"));
    MatarProceso(QStringLiteral("Bot"), QString());  // not the current folder either
    expectOutcome({{bot, false}});
}

TEST_F(MatarProcesoTest, FindsTheFolderThroughLinksAndProgramsWhoseFileWasReplaced) {
    const QString folder = programFolder.path();
    const std::size_t replaced = start(folder, QStringLiteral("Zorvan"));
    // The updater deletes the old file and copies the new one in while the old one still runs.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/Zorvan")));
    const std::size_t current = start(folder, QStringLiteral("Zorvan"));

    const QString link = elsewhere.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(folder, link));
    MatarProceso(QStringLiteral("Zorvan.exe"), link);
    expectOutcome({{replaced, true}, {current, true}});
}
