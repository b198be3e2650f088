// The battle music: what the battle window asks of the music player at each step (over the
// recording double), and the Qt player itself on a machine without a sound device.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>

#include "lobby/FakePlatform.h"
#include "GameLobby.h"
#include "battle/Battle.h"
#include "game/GameBattle.h"
#include "support/MatchRecorder.h"
#include "lobby/RunContext.h"
#include "game/QtMusic.h"
#include "game/frmGame.h"
#include "shared/Clock.h"
#include "shared/Pictures.h"

namespace zorvan::testing {
namespace {

constexpr int kSecond = 64;  // quanta

// The game's battle window over a program folder without "#res" and a given music player.
struct MusicBattle {
    explicit MusicBattle(MusicPlayer* player, const QString& res = {}) : player(player), res(res) {}

    const bool application = (ensureApplication(), true);  // before the window is made
    MusicPlayer* player;
    QString res;
    QTemporaryDir folder;
    Clock clock;
    FakePlatform fake;
    RunContext game{folder.path(), Settings{}, clock, withMusic(fake.services(), player)};
    MatchRecorder lobby{[this] { window.closeWindow(); }};  // the lobby's reset
    GameBattle window{game, lobby, res};
    Battle& battle = window.battle();

    static Platform withMusic(Platform p, MusicPlayer* m) {
        p.music = m;
        return p;
    }
    void open() {
        game.state.Condiciones = {"100", "30", "1"};
        battle.AbrirBatalla(QStringLiteral("Ana"), QStringLiteral("Beto"));
    }
    QString setting() const { return QDir(folder.path()).filePath(QStringLiteral("music.dat")); }
    void settingOn() const {
        QFile f(setting());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString track() const {
        const QString dir = res.isEmpty() ? QDir(folder.path()).filePath(QString::fromLatin1(pictures::kResFolder)) : res;
        return QStringLiteral("open ") + QDir(dir).filePath(QString::fromLatin1(pictures::kMusicFile));
    }
};

// The battle window over the recording player.
struct RecordedMusic : ::testing::Test {
    FakePlatform player;
    MusicBattle b{&player};
    QStringList& calls = player.music;
};

TEST(RecordedMusicAtMatchStart, OpensTheTrackAndPlaysItOnlyWhenTheSettingIsOn) {
    struct Case {
        const char* what;
        bool settingOn;
        bool loadedBefore;  // a track was still open from before
        QStringList calls;  // "open" stands for opening the track
        bool ticked;
    };
    const Case cases[] = {
        {"first run, no music.dat", false, false, {"open"}, false},
        {"music.dat present", true, false, {"open", "play"}, true},
        {"open track, setting on", true, true, {"stop", "open", "play"}, true},
        {"open track, setting off", false, true, {"stop", "open"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform p;
        MusicBattle m(&p);
        if (c.settingOn) m.settingOn();
        p.musicLoaded = c.loadedBefore;
        m.open();
        QStringList expected;
        for (const QString& call : c.calls) expected << (call == QStringLiteral("open") ? m.track() : call);
        EXPECT_EQ(p.music, expected);
        EXPECT_EQ(m.battle.field().chkMusica.value, c.ticked);
        EXPECT_EQ(p.playing(), c.settingOn);
    }
}

TEST_F(RecordedMusic, TickingPlaysAndWritesTheSettingUntickingStopsAndDeletesIt) {
    b.open();  // no music.dat: unticked, silent
    calls.clear();

    b.battle.chkMusicaMouseUp();
    EXPECT_TRUE(b.battle.field().chkMusica.value);
    EXPECT_EQ(calls, QStringList{"play"});
    QFile f(b.setting());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(" \r\n"));  // one blank line
    f.close();

    b.battle.chkMusicaMouseUp();
    EXPECT_FALSE(b.battle.field().chkMusica.value);
    EXPECT_EQ(calls, (QStringList{"play", "stop"}));  // the stop rewinds too
    EXPECT_FALSE(QFile::exists(b.setting()));

    // Unticking a track that is not playing stops nothing; ticking a playing one plays nothing.
    calls.clear();
    b.battle.chkMusicaMouseUp();
    b.battle.chkMusicaMouseUp();
    b.battle.chkMusicaMouseUp();
    EXPECT_EQ(calls, (QStringList{"play", "stop", "play"}));
    player.musicPlaying = false;
    b.battle.chkMusicaMouseUp();
    EXPECT_EQ(calls, (QStringList{"play", "stop", "play"}));
    EXPECT_FALSE(QFile::exists(b.setting()));

    // The next match of the run starts as the box was left.
    b.battle.chkMusicaMouseUp();
    b.window.closeWindow();
    calls.clear();
    b.open();
    EXPECT_EQ(calls, (QStringList{b.track(), "play"}));
}

TEST_F(RecordedMusic, AnEndedTrackStartsAgainWithinASecond) {
    b.settingOn();
    b.open();
    calls.clear();
    b.clock.advance(3 * kSecond);  // still playing: left alone
    EXPECT_TRUE(calls.isEmpty());

    player.musicPlaying = false;  // the track reached its end
    b.clock.advance(kSecond);
    EXPECT_EQ(calls, (QStringList{"close", b.track(), "play"}));
    EXPECT_TRUE(player.playing());
}

TEST_F(RecordedMusic, TheLoopRestsWhileTheBoxIsUntickedTheWindowHiddenOrTheTrackFailed) {
    struct Case {
        const char* what;
        std::function<void(MusicBattle&, FakePlatform&)> arrange;
    };
    const Case cases[] = {
        {"window hidden, before the first match",
         [](MusicBattle&, FakePlatform& p) { p.musicLoaded = true; }},
        {"box unticked", [](MusicBattle& m, FakePlatform&) { m.open(); }},
        {"track missing or unplayable",
         [](MusicBattle& m, FakePlatform& p) {
             m.settingOn();
             p.musicOpens = false;
             m.open();
         }},
        {"window closed",
         [](MusicBattle& m, FakePlatform&) {
             m.settingOn();
             m.open();
             m.window.closeWindow();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform p;
        MusicBattle m(&p);
        c.arrange(m, p);
        p.musicPlaying = false;
        p.music.clear();
        m.clock.advance(3 * kSecond);
        EXPECT_TRUE(p.music.isEmpty()) << p.music.join(u',').toStdString();
    }
}

TEST_F(RecordedMusic, ClosingTheBattleWindowClosesAnOpenTrackOnly) {
    b.settingOn();
    b.open();
    calls.clear();
    b.window.view().close();  // the close box
    EXPECT_EQ(calls, QStringList{"close"});

    player.musicOpens = false;  // a track that could not be opened is not closed
    b.open();
    calls.clear();
    b.window.closeWindow();
    EXPECT_TRUE(calls.isEmpty());
}

TEST(ProgramEnd, ClosesTheMusicOnlyWhenATrackIsOpen) {
    for (const bool loaded : {true, false}) {
        SCOPED_TRACE(loaded);
        GameLobby lobby;
        lobby.open();
        lobby.fake.musicLoaded = loaded;
        lobby.main->close();
        EXPECT_EQ(lobby.fake.music, loaded ? QStringList{"close"} : QStringList{});
        EXPECT_EQ(lobby.fake.ends, 1);
    }
}

// ---- The Qt player, offscreen and without a sound device --------------------------------------

QString shippedTrack() {
    return QDir(QStringLiteral(ZORVAN_SOURCE_DIR "/assets/res")).filePath(QString::fromLatin1(pictures::kMusicFile));
}

// Runs the event loop (the media service's messages arrive there) until done() holds or the
// time is up.
bool runUntil(const std::function<bool()>& done, int limitMs) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    poll.start(10);
    loop.exec();
    return done();
}

// Whether this process has the file open (Linux: its descriptors in /proc).
bool holdsOpen(const QString& file) {
    const QString target = QFileInfo(file).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target) return true;
    return false;
}

bool mediaBackEnd() {
    ensureApplication();
    return QMediaPlayer().isAvailable();
}

TEST(QtMusicPlayer, PlaysStopsRewindsAndClosesTheShippedTrack) {
    if (!mediaBackEnd()) GTEST_SKIP() << "no Qt Multimedia back end here";
    ASSERT_TRUE(QFile::exists(shippedTrack()));
    QtMusic music;
    EXPECT_FALSE(music.loaded());
    music.play();  // nothing open: nothing happens
    music.stop();
    music.close();

    music.open(shippedTrack());
    EXPECT_TRUE(music.loaded());
    EXPECT_FALSE(music.playing());
    music.play();
    EXPECT_TRUE(music.playing());
    // The decoded sound goes to whatever output there is, or nowhere; the track stays open.
    runUntil([] { return false; }, 500);
    EXPECT_TRUE(music.loaded());
    EXPECT_TRUE(music.playing());
    EXPECT_TRUE(holdsOpen(shippedTrack()));
    music.stop();
    EXPECT_FALSE(music.playing());
    EXPECT_TRUE(music.loaded());
    music.play();
    EXPECT_TRUE(music.playing());
    music.close();
    EXPECT_FALSE(music.loaded());
    EXPECT_FALSE(music.playing());
    EXPECT_TRUE(runUntil([] { return !holdsOpen(shippedTrack()); }, 5000));
    music.open(shippedTrack());  // open again after a close, as the loop does
    music.play();
    EXPECT_TRUE(music.playing());
}

TEST(QtMusicPlayer, AMissingOrUnplayableFileIsSilenceAndTheNextOpenPlays) {
    if (!mediaBackEnd()) GTEST_SKIP() << "no Qt Multimedia back end here";
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("Music.mp3"));
    const QString garbage = dir.filePath(QStringLiteral("garbage.mp3"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, '\x5a'));
    }
    QtMusic music;

    music.open(missing);  // known at once
    EXPECT_FALSE(music.loaded());
    music.play();
    EXPECT_FALSE(music.playing());

    music.open(garbage);  // known when the media service reports its error
    music.play();
    EXPECT_TRUE(runUntil([&] { return !music.loaded(); }, 10000));
    EXPECT_FALSE(music.playing());
    // The failed player is let go soon after, and the file with it.
    EXPECT_TRUE(runUntil([&] { return !holdsOpen(garbage); }, 5000));
    music.stop();  // a failed track takes no command
    music.play();
    EXPECT_FALSE(music.playing());

    music.open(shippedTrack());  // a fresh player, unharmed by the failed one
    EXPECT_TRUE(music.loaded());
    music.play();
    EXPECT_TRUE(music.playing());
    runUntil([] { return false; }, 300);
    EXPECT_TRUE(music.playing());
    music.close();
    EXPECT_FALSE(music.loaded());
}

// Where GStreamer has no plugins, Qt's back end cannot make a player at all (Qt 6.4 crashes
// trying): the music is silence. Run in a fresh copy of this program whose GStreamer looks for
// its plugins in an empty place.
TEST(QtMusicPlayerDeathTest, WithoutGStreamerPluginsTheMusicIsSilence) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const QString registry = QDir::temp().filePath(
                QStringLiteral("zorvan-no-plugins-%1.bin").arg(QCoreApplication::applicationPid()));
            qputenv("GST_PLUGIN_SYSTEM_PATH_1_0", "/nonexistent");
            qputenv("GST_PLUGIN_PATH_1_0", "/nonexistent");
            qputenv("GST_REGISTRY_1_0", registry.toLocal8Bit());
            qunsetenv("QT_MEDIA_BACKEND");
            ensureApplication();
            int silent = 0;
            {
                QtMusic music;
                music.open(shippedTrack());
                music.play();
                runUntil([] { return false; }, 300);
                silent = !music.loaded() && !music.playing();
                music.close();
            }
            QFile::remove(registry);
            std::exit(silent ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A whole match with the real player: the shipped track and a "#res" without it.
TEST(QtMusicPlayer, AMatchPlaysLoopsAndClosesWithoutASoundDevice) {
    if (!mediaBackEnd()) GTEST_SKIP() << "no Qt Multimedia back end here";
    for (const bool shipped : {true, false}) {
        SCOPED_TRACE(shipped);
        QTemporaryDir emptyRes;
        QtMusic music;
        MusicBattle m(&music, shipped ? QStringLiteral(ZORVAN_SOURCE_DIR "/assets/res") : emptyRes.path());
        m.settingOn();
        m.open();
        EXPECT_TRUE(m.battle.field().chkMusica.value);
        EXPECT_EQ(music.playing(), shipped);
        for (int s = 0; s < 2; ++s) {
            runUntil([] { return false; }, 100);
            m.clock.advance(kSecond);
        }
        EXPECT_EQ(music.playing(), shipped);
        m.battle.chkMusicaMouseUp();  // off
        EXPECT_FALSE(music.playing());
        m.battle.chkMusicaMouseUp();  // on again, from the start
        EXPECT_EQ(music.playing(), shipped);
        m.window.view().close();
        EXPECT_FALSE(music.loaded());
    }
}

}  // namespace
}  // namespace zorvan::testing
