// Start-up of the lobby: refusals, the load step, the nick file, the red flash, the end.
#include "LobbyFixture.h"
#include "game/QtPlatform.h"
#include "net/Socket.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

using Icon = MessageBoxes::Icon;

// The real lock of the program folder: a second copy in the same folder is refused with its
// message, a copy in another folder starts, and the folder is free again once the first ends.
TEST(Startup, OneCopyPerProgramFolder) {
    // The two copies that clash share one temporary folder; the copy that must start anyway gets a
    // folder of its own.
    QTemporaryDir shared, other;
    // Only the real platform's instance lock is taken over; every other member of the Platform
    // stays default-constructed.
    auto lockOf = [](QtPlatform& qt) {
        Platform p;
        p.instance = qt.services().instance;
        return p;
    };
    // The first platform is held through a pointer so that it can be destroyed halfway through the
    // test, while its TestLobby still exists. Each of the other lobbies gets a platform of its
    // own, so the lock is held by separate holders.
    auto qt1 = std::make_unique<QtPlatform>();
    QtPlatform qt2, qt3, qt4;
    TestLobby first(shared.path(), lockOf(*qt1));
    ASSERT_TRUE(first.inicializar());
    TestLobby second(shared.path(), lockOf(qt2));
    // The refusal is reported through exactly one critical box with the program's title.
    EXPECT_FALSE(second.inicializar());
    ASSERT_EQ(second.fake.boxes.size(), 1);
    EXPECT_EQ(second.fake.boxes[0].icon, Icon::Critical);
    EXPECT_EQ(second.fake.boxes[0].title, QStringLiteral("Zorvan"));
    EXPECT_EQ(second.fake.boxes[0].text, QStringLiteral("Zorvan ya está abierto"));
    // A different folder is a different lock, so this copy starts and shows no box.
    TestLobby elsewhere(other.path(), lockOf(qt3));
    EXPECT_TRUE(elsewhere.inicializar());
    EXPECT_TRUE(elsewhere.fake.boxes.isEmpty());
    // Once the first copy has ended, the folder is free again.
    qt1.reset();
    // Destroying qt1 frees the folder even though `first` is still alive, so the lock's life
    // follows the platform and not the lobby.
    TestLobby again(shared.path(), lockOf(qt4));
    EXPECT_TRUE(again.inicializar());
}

TEST(Startup, TheScreenMustBeLargerThan800x600) {
    struct Case {
        QSize screen;
        bool opens;
    };
    // Both sides must be strictly larger: 801 x 600 and 800 x 601 fail because one side only
    // equals its bound.
    for (const Case c : {Case{{800, 600}, false}, {{801, 601}, true}, {{801, 600}, false},
                         {{800, 601}, false}, {{640, 480}, false}, {{1920, 1080}, true}}) {
        TestLobby lobby;
        lobby.fake.screen = c.screen;
        EXPECT_EQ(lobby.inicializar(), c.opens) << c.screen.width() << "x" << c.screen.height();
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
    // Case changes, surrounding spaces, a repeated word, a prefix and an empty line all start the
    // game normally.
    for (const char* line : {"low", "LOW", "Low", "low ", " low", "low low", "-low", ""}) {
        TestLobby lobby;
        ASSERT_TRUE(lobby.inicializar(QString::fromLatin1(line)));
        // An exact byte comparison, so only the three bytes of "low" with nothing around them turn
        // the mode on.
        const bool low = QByteArray(line) == "low";
        EXPECT_EQ(lobby.juego.BajoConsumo(), low) << '"' << line << '"';
        // The low mode shows one information box; any other line shows none.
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
    // Traced through the table: each 0xE9 becomes 'e' and gives "Pepe", the 0xC1 byte is removed
    // and leaves "na", and '#', '|' and the 0xF0 byte are removed to give "abcd". The filtered
    // nick is what gets written back.
    const Case cases[] = {
        {"accents mapped, line end dropped", "P\xE9p\xE9\r\n", QStringLiteral("Pepe"), "Pepe\r\n"},
        {"upper-case accents dropped", "\xC1na\r\n", QStringLiteral("na"), "na\r\n"},
        {"separators dropped", "a#b|c\xF0" "d\r\n", QStringLiteral("abcd"), "abcd\r\n"},
        {"only a line end", "\r\n", QString(), "\r\n"},
        {"no file", QByteArray(), QString(), QByteArray()},
    };
    for (const Case& c : cases) {
        TestLobby lobby;
        // An empty byte array stands for "no file", so the last case writes nothing and reading
        // the file afterwards returns empty bytes.
        if (!c.file.isEmpty()) lobby.writeFile(QStringLiteral("nick.dat"), c.file);
        lobby.abrir();
        EXPECT_EQ(lobby.main->txtNick->text(), c.nick) << c.name;
        // The restored nick comes back fully selected.
        EXPECT_EQ(lobby.main->txtNick->selectedText(), c.nick) << c.name;
        EXPECT_EQ(lobby.readFile(QStringLiteral("nick.dat")), c.after) << c.name;
    }
}

TEST(Startup, EveryChangeOfTheNickBoxReplacesTheFile) {
    QTemporaryDir folder;
    {
        TestLobby lobby(folder.path());
        lobby.abrir();
        // Keys are sent one at a time so that each change rewrites the file. The expected bytes
        // show the file holding the typed text unfiltered, in single-byte form (0xD1, 0xF1), with
        // '#' kept.
        for (const QChar c : QStringLiteral("Ñoño#1"))  // typed key by key
            QTest::sendKeyEvent(QTest::Click, lobby.main->txtNick, Qt::Key_unknown, QString(c), Qt::NoModifier);
        EXPECT_EQ(lobby.readFile(QStringLiteral("nick.dat")), QByteArray("\xD1o\xF1o#1\r\n"));  // unfiltered
        lobby.main->txtNick->selectAll();
        QTest::keyClick(lobby.main->txtNick, Qt::Key_Backspace);
        EXPECT_EQ(lobby.readFile(QStringLiteral("nick.dat")), QByteArray("\r\n"));
    }
    // A fresh lobby over the same folder reads back the emptied file as an empty nick.
    TestLobby next(folder.path());
    next.abrir();
    EXPECT_EQ(next.main->txtNick->text(), QString());
}

TEST(Startup, TheLoadStepDeletesLeftoversAndStartsTheSidePrograms) {
    TestLobby lobby;
    const QStringList leftovers{"ip.dat", "updater.dat", "Zorvan-2", "Dirvela-2", "Bot-2"};
    const QStringList kept{"stats.dat", "music.dat", "Zorvan", "Bot"};
    for (const QString& f : leftovers + kept) lobby.writeFile(f, "x");
    lobby.abrir();
    for (const QString& f : leftovers) EXPECT_FALSE(QFile::exists(lobby.file(f))) << f.toStdString();
    for (const QString& f : kept) EXPECT_TRUE(QFile::exists(lobby.file(f))) << f.toStdString();

    // The order is checked as well. Dirvela is launched minimised with no arguments, and Updater
    // is launched normally with "8", the same number the state line reports as the version.
    ASSERT_EQ(lobby.fake.launches.size(), 2);
    EXPECT_EQ(lobby.fake.launches[0].program, QStringLiteral("Dirvela"));
    EXPECT_TRUE(lobby.fake.launches[0].arguments.isEmpty());
    EXPECT_TRUE(lobby.fake.launches[0].minimised);
    EXPECT_EQ(lobby.fake.launches[1].program, QStringLiteral("Updater"));
    EXPECT_EQ(lobby.fake.launches[1].arguments, QStringList{QStringLiteral("8")});
    EXPECT_FALSE(lobby.fake.launches[1].minimised);

    // The load step ran once; the watchdog took over and wsS listens.
    EXPECT_FALSE(lobby.main->tmrLoad.enabled());
    EXPECT_TRUE(lobby.main->tmrState.enabled());
    EXPECT_EQ(lobby.main->wsS->state(), net::Listening);
    // The state reads "|0|0|0|" before any step and changes only after the first watchdog step.
    EXPECT_EQ(lobby.state(), QStringLiteral("|0|0|0|"));
    lobby.step();
    EXPECT_EQ(lobby.state(), QStringLiteral("|2|0|0| - Versión: 8"));
    // 64 more quanta launch nothing, so the side programs start only once.
    lobby.step(64);
    EXPECT_EQ(lobby.fake.launches.size(), 2);
    EXPECT_TRUE(lobby.main->lblIPRed->text().startsWith(QStringLiteral("(Red: ")));
}

// The real launcher: programs that are missing are skipped; present ones start from the
// program folder with their arguments, also in the low-consumption mode.
TEST(Startup, SideProgramsRunWhenPresentAndAreSkippedWhenMissing) {
    QtPlatform qt;
    Platform real;
    real.launcher = qt.services().launcher;
    {
        TestLobby lobby({}, real);
        lobby.abrir();
        EXPECT_TRUE(lobby.main->tmrState.enabled());
    }
    TestLobby lobby({}, real);
    for (const char* name : {"Dirvela", "Updater"}) {
        const QString path = lobby.file(QString::fromLatin1(name));
        // Each script writes its physical working directory, its argument count and its arguments
        // into "<name>.ran" in that directory. This proves both the starting folder and the
        // arguments.
        lobby.writeFile(QString::fromLatin1(name),
                        QByteArray("#!/bin/sh\necho \"$(pwd -P)|$#|$*\" > \"$(pwd -P)/") + name + ".ran\"\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ASSERT_TRUE(lobby.inicializar(QStringLiteral("low")));
    lobby.step();
    // Compared canonically because pwd -P resolves symbolic links, which the temporary folder's
    // path may contain.
    const QString folder = QFileInfo(lobby.folder).canonicalFilePath();
    ASSERT_TRUE(waitFor([&] { return QFile::exists(lobby.file("Dirvela.ran")) && QFile::exists(lobby.file("Updater.ran")); },
                        {&lobby}));
    // The shell's redirection creates the .ran file before echo writes into it, so its existence
    // alone does not mean the content is there.
    QTest::qWait(50);  // the scripts finish their line
    // Dirvela received zero arguments, and Updater received one argument, "8".
    EXPECT_EQ(lobby.readFile(QStringLiteral("Dirvela.ran")).trimmed(), (folder + "|0|").toUtf8());
    EXPECT_EQ(lobby.readFile(QStringLiteral("Updater.ran")).trimmed(), (folder + "|1|8").toUtf8());
}

TEST(Startup, MarcarNickFlashesRedFor300Milliseconds) {
    TestLobby lobby;
    lobby.abrir();
    auto base = [&] { return lobby.main->txtNick->palette().color(QPalette::Base); };
    lobby.main->MarcarNick();
    EXPECT_EQ(base(), QColor(255, 0, 0));
    // Traced: the second call at 10 quanta restarts the count. Nineteen more quanta (29 in all)
    // still show red, and the 20th quantum after the restart brings back grey, so one quantum is
    // 15 ms.
    lobby.step(10);
    lobby.main->MarcarNick();  // starts the 300 ms again
    lobby.step(19);
    EXPECT_EQ(base(), QColor(255, 0, 0));
    lobby.step(1);  // 300 ms are 20 quanta
    EXPECT_EQ(base(), QColor(0x80, 0x80, 0x80));
    EXPECT_TRUE(lobby.main->tmrNickRojo.enabled());
}

TEST(Startup, ClosingTheLobbyEndsTheProgram) {
    TestLobby lobby;
    lobby.abrir();
    // Marking the music as loaded makes the close path close it; the test expects exactly one
    // close and one program end.
    lobby.fake.musicLoaded = true;
    lobby.main->close();
    EXPECT_EQ(lobby.fake.music, QStringList{QStringLiteral("close")});
    EXPECT_EQ(lobby.fake.ends, 1);
}

}  // namespace
}  // namespace zorvan::testing
