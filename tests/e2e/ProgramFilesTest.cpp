// The real program with the files of its folder on a full disk, and with odd things in place of
// its files.
#include "e2e/GameProcess.h"

#include <QDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using e2e::GameProcess;

// The load step writes the filtered nick back ("Pepe"). With no room for a single byte more
// the write fails, and the old content must still be there, with no temporary file left over.
TEST(ProgramFiles, AFullDiskKeepsTheOldNick) {
    GameProcess game;
    ASSERT_TRUE(game.copied()) << "no built Zorvan to copy";
    const QByteArray old = "P\xE9p\xE9\r\n";
    game.writeFile(QStringLiteral("nick.dat"), old);
    game.setChildSetup([] {
        // Files may not grow past 1 byte: every write of the program fails with EFBIG, as on a
        // full disk, instead of ending the program.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit full{1, 1};
        ::setrlimit(RLIMIT_FSIZE, &full);
    });
    const QStringList before = QDir(game.folder()).entryList(QDir::Files | QDir::Hidden);
    game.start();

    auto peer = game.connectWhenListening();
    ASSERT_NE(peer, nullptr) << "the game never listened";
    QTest::qWait(300);  // past the load step's write
    EXPECT_TRUE(game.running());
    EXPECT_EQ(game.readFile(QStringLiteral("nick.dat")), old);
    EXPECT_EQ(QDir(game.folder()).entryList(QDir::Files | QDir::Hidden), before);
}

// Whatever stands in place of nick.dat that is not a regular file reads as no nick: the program
// starts and listens (a pipe without a writer once blocked it for good), and leaves the thing
// as it was.
TEST(ProgramFiles, ANickFileThatIsNoRegularFileReadsAsNoNick) {
    struct Case {
        const char* name;
        std::function<bool(const QByteArray& path)> make;
        mode_t kind;
    };
    const Case cases[] = {
        {"a named pipe", [](const QByteArray& p) { return ::mkfifo(p.constData(), 0644) == 0; }, S_IFIFO},
        {"a folder", [](const QByteArray& p) { return ::mkdir(p.constData(), 0755) == 0; }, S_IFDIR},
        {"a link to /dev/zero", [](const QByteArray& p) { return ::symlink("/dev/zero", p.constData()) == 0; },
         S_IFCHR},
        {"a device", [](const QByteArray& p) { return ::mknod(p.constData(), S_IFCHR | 0644, makedev(1, 5)) == 0; },
         S_IFCHR},
    };
    for (const Case& c : cases) {
        GameProcess game;
        ASSERT_TRUE(game.copied()) << "no built Zorvan to copy";
        const QByteArray nick = QFile::encodeName(game.file(QStringLiteral("nick.dat")));
        if (!c.make(nick)) {
            // Making a device takes a privilege the test may lack.
            EXPECT_STREQ(c.name, "a device") << "could not make " << c.name;
            continue;
        }
        game.start();
        auto peer = game.connectWhenListening();
        ASSERT_NE(peer, nullptr) << c.name << ": the game never listened";
        QTest::qWait(300);
        EXPECT_TRUE(game.running()) << c.name;
        struct stat st {};
        ASSERT_EQ(::stat(nick.constData(), &st), 0) << c.name;
        EXPECT_EQ(st.st_mode & S_IFMT, c.kind) << c.name;
    }
}

}  // namespace
