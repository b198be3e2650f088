// Start-up of the lobby: refusals, the load step, the nick file, the red flash, the end.
#include "LobbyFixture.h"
#include "net/Socket.h"
#include "shared/Cp1252.h"
#include "shared/CoreServices.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

using Icon = MessageBoxes::Icon;

// The real lock of the program folder: a second copy in the same folder is refused with its
// message, a copy in another folder starts, and the folder is free again once the first ends.
TEST(Startup, OneCopyPerProgramFolder) {
    QTemporaryDir shared, other;
    // Wraps one lock in a Platform, so each lobby gets its own LockFileInstance.
    auto lockOf = [](LockFileInstance& lock) {
        Platform p;
        p.instance = &lock;
        return p;
    };
    // Kept on the heap so it can be destroyed partway through the test, which stands for the first
    // copy ending.
    auto qt1 = std::make_unique<LockFileInstance>(QStringLiteral("Zorvan"));
    // Every lock has the same name, so only the folder decides whether a copy is refused.
    LockFileInstance qt2(QStringLiteral("Zorvan")), qt3(QStringLiteral("Zorvan")), qt4(QStringLiteral("Zorvan"));
    TestLobby first(shared.path(), lockOf(*qt1));
    ASSERT_TRUE(first.initialize());
    TestLobby second(shared.path(), lockOf(qt2));
    EXPECT_FALSE(second.initialize());
    ASSERT_EQ(second.fake.boxes.size(), 1);
    EXPECT_EQ(second.fake.boxes[0].icon, Icon::Critical);
    EXPECT_EQ(second.fake.boxes[0].title, QStringLiteral("Zorvan"));
    EXPECT_EQ(second.fake.boxes[0].text, QStringLiteral("Zorvan ya está abierto"));
    TestLobby elsewhere(other.path(), lockOf(qt3));
    EXPECT_TRUE(elsewhere.initialize());
    EXPECT_TRUE(elsewhere.fake.boxes.isEmpty());
    // Once the first copy has ended, the folder is free again.
    qt1.reset();
    // qt1 is gone while `first` still exists, so the lock alone frees the folder.
    TestLobby again(shared.path(), lockOf(qt4));
    EXPECT_TRUE(again.initialize());
}

TEST(Startup, TheScreenMustBeLargerThan800x600) {
    struct Case {
        QSize screen;
        bool opens;
    };
    // Both sides must exceed the limit: 801x600 and 800x601 are refused and 801x601 opens.
    for (const Case c : {Case{{800, 600}, false}, {{801, 601}, true}, {{801, 600}, false},
                         {{800, 601}, false}, {{640, 480}, false}, {{1920, 1080}, true}}) {
        TestLobby lobby;
        lobby.fake.screen = c.screen;
        EXPECT_EQ(lobby.initialize(), c.opens) << c.screen.width() << "x" << c.screen.height();
        if (c.opens) {
            EXPECT_TRUE(lobby.fake.boxes.isEmpty());
        } else {
            ASSERT_EQ(lobby.fake.boxes.size(), 1);
            EXPECT_EQ(lobby.fake.boxes[0].icon, Icon::Critical);
            EXPECT_EQ(lobby.fake.boxes[0].text,
                      QStringLiteral("Para poder jugar necesitás una resolución mayor a 800x600"));
        }
    }
}

TEST(Startup, LowConsumptionOnlyForExactlyLow) {
    // Only a line equal to "low" byte for byte selects the low-consumption mode and its one
    // information box. Other case, blanks, extra words or an empty line give the normal mode and
    // no box.
    for (const char* line : {"low", "LOW", "Low", "low ", " low", "low low", "-low", ""}) {
        TestLobby lobby;
        ASSERT_TRUE(lobby.initialize(QString::fromLatin1(line)));
        const bool low = QByteArray(line) == "low";
        EXPECT_EQ(lobby.game.BajoConsumo(), low) << '"' << line << '"';
        ASSERT_EQ(lobby.fake.boxes.size(), low ? 1 : 0) << '"' << line << '"';
        if (low) {
            EXPECT_EQ(lobby.fake.boxes[0].icon, Icon::Information);
            EXPECT_EQ(lobby.fake.boxes[0].text,
                      QStringLiteral("El juego está en modo 'bajo consumo'. Eso significa que los gráficos "
                                     "no estarán al 100%, y solo vas a poder jugar contra la computadora. "
                                     "Es triste pero es verdad..."));
        }
    }
}

TEST(Startup, TheNickComesBackFilteredAndIsWrittenBack) {
    struct Case {
        const char* name;
        QByteArray file;  // Windows-1252 bytes; empty: no file
        QString nick;
        QByteArray after;
    };
    // The file is Windows-1252. At start, lower-case accented letters map to plain ones, while
    // upper-case accented letters and separators are dropped. The filtered nick is written back
    // with CR LF, and no file is created when there was none.
    const Case cases[] = {
        {"accents mapped, line end dropped", "P\xE9p\xE9\r\n", QStringLiteral("Pepe"), "Pepe\r\n"},
        {"upper-case accents dropped", "\xC1na\r\n", QStringLiteral("na"), "na\r\n"},
        {"separators dropped", "a#b|c\xF0" "d\r\n", QStringLiteral("abcd"), "abcd\r\n"},
        {"only a line end", "\r\n", QString(), "\r\n"},
        {"no file", QByteArray(), QString(), QByteArray()},
    };
    for (const Case& c : cases) {
        TestLobby lobby;
        if (!c.file.isEmpty()) lobby.writeFile(QStringLiteral("nick.dat"), c.file);
        lobby.open();
        EXPECT_EQ(lobby.lobby->nick().text(), c.nick) << c.name;
        EXPECT_EQ(lobby.readFile(QStringLiteral("nick.dat")), c.after) << c.name;
    }
}

TEST(Startup, EveryChangeOfTheNickBoxReplacesTheFile) {
    QTemporaryDir folder;
    {
        TestLobby lobby(folder.path());
        lobby.open();
        QString typed;
        // Each prefix is written unfiltered as Windows-1252 plus CR LF. The box does not filter
        // while typing.
        for (const QChar c : QStringLiteral("Ñoño#1")) {  // typed key by key
            typed += c;
            lobby.lobby->nick().set(typed);
            EXPECT_EQ(lobby.readFile(QStringLiteral("nick.dat")), cp1252::encode(typed) + "\r\n");  // unfiltered
        }
        // Clearing the box leaves a file holding only CR LF, which the next start reads as an
        // empty nick.
        lobby.lobby->nick().set({});
        EXPECT_EQ(lobby.readFile(QStringLiteral("nick.dat")), QByteArray("\r\n"));
    }
    TestLobby next(folder.path());
    next.open();
    EXPECT_EQ(next.lobby->nick().text(), QString());
}

TEST(Startup, TheLoadStepDeletesLeftoversAndStartsTheSidePrograms) {
    TestLobby lobby;
    // Only the leftovers are deleted. The kept names, including programs the lobby starts,
    // survive.
    const QStringList leftovers{"ip.dat", "updater.dat", "Zorvan-2", "Dirvela-2", "Bot-2"};
    const QStringList kept{"stats.dat", "music.dat", "Zorvan", "Bot"};
    for (const QString& f : leftovers + kept) lobby.writeFile(f, "x");
    lobby.open();
    for (const QString& f : leftovers) EXPECT_FALSE(QFile::exists(lobby.file(f))) << f.toStdString();
    for (const QString& f : kept) EXPECT_TRUE(QFile::exists(lobby.file(f))) << f.toStdString();

    // Exactly two launches, in this order: Dirvela minimised with no arguments, then Updater with
    // "8", not minimised.
    ASSERT_EQ(lobby.fake.launches.size(), 2);
    EXPECT_EQ(lobby.fake.launches[0].program, QStringLiteral("Dirvela"));
    EXPECT_TRUE(lobby.fake.launches[0].arguments.isEmpty());
    EXPECT_TRUE(lobby.fake.launches[0].minimised);
    EXPECT_EQ(lobby.fake.launches[1].program, QStringLiteral("Updater"));
    EXPECT_EQ(lobby.fake.launches[1].arguments, QStringList{QStringLiteral("8")});
    EXPECT_FALSE(lobby.fake.launches[1].minimised);

    // The load step ran once; the watchdog took over and wsS listens.
    EXPECT_FALSE(lobby.lobby->loadTimer().enabled());
    EXPECT_TRUE(lobby.lobby->link().watching());
    EXPECT_EQ(lobby.wsS()->state(), net::Listening);
    // The state line changes only after one step of the clock.
    EXPECT_EQ(lobby.state(), QStringLiteral("|0|0|0|"));
    lobby.step();
    EXPECT_EQ(lobby.state(), QStringLiteral("|2|0|0| - Versión: 8"));
    // 64 more steps start no further programs, so the load step does not run again.
    lobby.step(64);
    EXPECT_EQ(lobby.fake.launches.size(), 2);
    // The address the game listens on.
    EXPECT_EQ(lobby.lobby->address().networkAddressLine(), QStringLiteral("(Red: 127.0.0.1)"));
}

// The real launcher: programs that are missing are skipped; present ones start from the
// program folder with their arguments, also in the low-consumption mode.
TEST(Startup, SideProgramsRunWhenPresentAndAreSkippedWhenMissing) {
    CoreLauncher launcher;
    Platform real;
    real.launcher = &launcher;
    {
        // With neither script in the folder, start-up still completes and the watchdog runs.
        TestLobby lobby({}, real);
        lobby.open();
        EXPECT_TRUE(lobby.lobby->link().watching());
    }
    TestLobby lobby({}, real);
    for (const char* name : {"Dirvela", "Updater"}) {
        const QString path = lobby.file(QString::fromLatin1(name));
        // Each script writes its physical working directory, its argument count and its arguments
        // to "<name>.ran".
        lobby.writeFile(QString::fromLatin1(name),
                        QByteArray("#!/bin/sh\necho \"$(pwd -P)|$#|$*\" > \"$(pwd -P)/") + name + ".ran\"\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ASSERT_TRUE(lobby.initialize(QStringLiteral("low")));
    lobby.step();
    // Canonical path, because pwd -P resolves symbolic links and the comparison must match that.
    const QString folder = QFileInfo(lobby.folder).canonicalFilePath();
    ASSERT_TRUE(waitFor([&] { return QFile::exists(lobby.file("Dirvela.ran")) && QFile::exists(lobby.file("Updater.ran")); },
                        {&lobby}));
    QTest::qWait(50);  // the scripts finish their line
    // Dirvela gets no arguments and Updater gets the single argument "8", both run from the
    // program folder.
    EXPECT_EQ(lobby.readFile(QStringLiteral("Dirvela.ran")).trimmed(), (folder + "|0|").toUtf8());
    EXPECT_EQ(lobby.readFile(QStringLiteral("Updater.ran")).trimmed(), (folder + "|1|8").toUtf8());
}

TEST(Startup, MarcarNickFlashesRedFor300Milliseconds) {
    TestLobby lobby;
    lobby.open();
    lobby.lobby->nick().MarcarNick();
    EXPECT_TRUE(lobby.lobby->nick().flashing());
    lobby.step(10);
    lobby.lobby->nick().MarcarNick();  // starts the 300 ms again
    // Counted from the second MarcarNick: 19 quanta are short of the 20 that make 300 ms, so the
    // nick still flashes.
    lobby.step(19);
    EXPECT_TRUE(lobby.lobby->nick().flashing());
    lobby.step(1);  // 300 ms are 20 quanta
    EXPECT_FALSE(lobby.lobby->nick().flashing());
    EXPECT_TRUE(lobby.lobby->nick().timer().enabled());
}

}  // namespace
}  // namespace zorvan::testing
