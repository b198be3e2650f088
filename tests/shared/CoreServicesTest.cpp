// The single-copy lock: only a copy that really runs refuses another.
#include "shared/CoreServices.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zorvan
