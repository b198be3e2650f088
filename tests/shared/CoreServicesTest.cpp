// The single-copy lock: only a copy that really runs refuses another. Where the local files live.
#include "shared/CoreServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>
#include <vector>

namespace zorvan {
namespace {

struct LockCase {
    const char* what;
    bool usableFolder;   // the lock folder can hold a lock file
    bool otherCopyRuns;  // a live copy of the same program holds the folder
    bool claims;
};

TEST(SingleCopy, OnlyALiveCopyRefusesTheClaim) {
    for (const LockCase c : {LockCase{"alone", true, false, true},
                             {"second copy", true, true, false},
                             // A folder where no lock can be made (a file in the way, a full
                             // or read-only temporary folder) says nothing about other copies.
                             {"no lock possible", false, false, true}}) {
        QTemporaryDir programs, locks;
        const QString lockFolder = c.usableFolder ? locks.path() : locks.filePath("file/sub");
        if (!c.usableFolder) {
            QFile blocker(locks.filePath("file"));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        LockFileInstance first(QStringLiteral("Zorvan"));
        first.lockFolders = {lockFolder};
        if (c.otherCopyRuns) {
            ASSERT_TRUE(first.claim(programs.path()));
        }
        LockFileInstance second(QStringLiteral("Zorvan"));
        second.lockFolders = {lockFolder};
        EXPECT_EQ(second.claim(programs.path()), c.claims) << c.what;
    }
}

TEST(SingleCopy, ProgramsAndFoldersClaimApart) {
    QTemporaryDir programs, other, locks;
    auto claim = [&](const char* program, const QString& folder) {
        auto lock = std::make_unique<LockFileInstance>(QString::fromLatin1(program));
        lock->lockFolders = {locks.path()};
        EXPECT_TRUE(lock->claim(folder)) << program;
        return lock;
    };
    auto game = claim("Zorvan", programs.path());
    auto updater = claim("Updater", programs.path());
    auto elsewhere = claim("Zorvan", other.path());
    // Once the first copy has ended, its folder is free again.
    game.reset();
    auto again = claim("Zorvan", programs.path());
}

// An unpacked archive or a checkout keeps its files beside the programs; an installed game, whose
// folder the player may not write into (or that lies under /usr, where not even root should
// write), keeps them in the user's data folder, which is made when missing.
TEST(LocalFiles, BesideTheProgramsOnlyWhereThePlayerMayWrite) {
    QTemporaryDir home, programs, readOnly;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    const QString data = home.filePath("data/Zorvan");
    QFile::setPermissions(readOnly.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    struct Case {
        const char* what;
        QString folder;
        QString expected;
    };
    std::vector<Case> cases = {{"writable folder", programs.path(), programs.path()},
                               {"system folder", QStringLiteral("/usr/lib"), data},
                               {"missing folder", programs.filePath("gone"), data}};
    // The superuser may write anywhere: a read-only folder says nothing then.
    if (::geteuid() != 0) cases.push_back({"read-only folder", readOnly.path(), data});
    for (const Case& c : cases) {
        QDir(data).removeRecursively();
        EXPECT_EQ(localFilesFolder(c.folder), c.expected) << c.what;
        EXPECT_EQ(QFileInfo(c.expected).isDir(), true) << c.what;
    }
    // The game's own AppDataLocation, whichever program asks.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Zorvan"));
    EXPECT_EQ(userDataFolder(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    QCoreApplication::setApplicationName(name);
    QFile::setPermissions(readOnly.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (oldData.isNull()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", oldData);
}

}  // namespace
}  // namespace zorvan
