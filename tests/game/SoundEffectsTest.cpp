// The sound effects in the game: the setting's file, what the battle window and the lobby ask of
// the player (over a recording double), the Qt player over the generated files, and the battle
// window's text input for the accented letters.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QTemporaryDir>

#include <vector>

#include "GameLobby.h"
#include "battle/Battle.h"
#include "battle/Keyboard.h"
#include "game/GameBattle.h"
#include "game/SoundEffects.h"
#include "game/frmGame.h"
#include "lobby/FakePlatform.h"
#include "lobby/RunContext.h"
#include "shared/Files.h"
#include "shared/Pictures.h"
#include "support/MatchRecorder.h"

namespace zorvan::testing {
namespace {

// Records what is asked of it; plays only while loaded, as the real player does.
struct RecordingSounds final : SoundPlayer {
    QStringList calls;
    std::vector<Sound> plays;
    bool isLoaded = false;
    void load(const QString& folder) override {
        calls << QStringLiteral("load ") + folder;
        isLoaded = true;
    }
    void unload() override {
        calls << QStringLiteral("unload");
        isLoaded = false;
    }
    bool loaded() const override { return isLoaded; }
    void play(Sound s) override {
        if (isLoaded) plays.push_back(s);
    }
};

TEST(SoundSetting, OnUnlessTheFileSaysOff) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QString::fromLatin1(kSoundSetting));
    EXPECT_TRUE(soundSettingOn(file));  // a first run
    struct Case { const char* content; bool on; };
    for (const Case& c : {Case{"0", false}, {"1", true}, {"", true}, {"x", true}, {" 0 ", false}}) {
        ASSERT_TRUE(EscribirArchivo(QString::fromLatin1(c.content), file));
        EXPECT_EQ(soundSettingOn(file), c.on) << c.content;
    }
    saveSoundSetting(file, false);
    EXPECT_FALSE(soundSettingOn(file));
    EXPECT_EQ(LeerArchivo(file), QStringLiteral("0\r\n"));
    saveSoundSetting(file, true);
    EXPECT_TRUE(soundSettingOn(file));
}

// The game's battle window over a program folder and the recording player.
struct SoundBattle : ::testing::Test {
    const bool application = (ensureApplication(), true);
    QTemporaryDir folder;
    Clock clock;
    FakePlatform fake;
    RecordingSounds sounds;
    RunContext game{folder.path(), Settings{}, clock, withSounds(fake.services(), &sounds)};
    MatchRecorder lobby{[this] { window.closeWindow(); }};  // the lobby's reset
    GameBattle window{game, lobby};
    Battle& battle = window.battle();
    const QString res = QDir(folder.path()).filePath(QString::fromLatin1(pictures::kResFolder));

    static Platform withSounds(Platform p, SoundPlayer* s) {
        p.sounds = s;
        return p;
    }
    void open() {
        game.state.Condiciones = {"100", "30", "1"};
        battle.AbrirBatalla(QStringLiteral("Ana"), QStringLiteral("Beto"));
    }
    QString setting() const { return game.file(QString::fromLatin1(kSoundSetting)); }
};

TEST_F(SoundBattle, TheBoxLoadsPlaysAndSavesTheSetting) {
    open();
    EXPECT_TRUE(battle.field().chkSound.value);
    EXPECT_EQ(sounds.calls, QStringList{QStringLiteral("load ") + res});
    battle.receiveChat(QStringLiteral("hola"));
    EXPECT_EQ(sounds.plays, std::vector<Sound>{Sound::ChatLine});

    battle.chkSoundMouseUp();
    EXPECT_FALSE(soundSettingOn(setting()));
    EXPECT_EQ(sounds.calls.last(), QStringLiteral("unload"));
    battle.receiveChat(QStringLiteral("chau"));
    battle.AplicarDanio(5);
    EXPECT_EQ(sounds.plays.size(), 1u);

    // The next match starts with the box unticked and nothing loaded.
    sounds.calls.clear();
    battle.close();
    open();
    EXPECT_FALSE(battle.field().chkSound.value);
    EXPECT_TRUE(sounds.calls.isEmpty());
    battle.chkSoundMouseUp();
    EXPECT_TRUE(soundSettingOn(setting()));
    EXPECT_EQ(sounds.calls, QStringList{QStringLiteral("load ") + res});
}

// An input method's composed text (an accent's dead key, then the vowel) reaches the chat line.
TEST_F(SoundBattle, ComposedLettersReachTheChatLine) {
    open();
    for (const QString& text : {QStringLiteral("é"), QStringLiteral("Ñ"), QStringLiteral("[")}) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(&window.view(), &event);
    }
    EXPECT_EQ(battle.field().lblChat.caption, QStringLiteral(">> éÑ"));
    EXPECT_TRUE(window.view().testAttribute(Qt::WA_InputMethodEnabled));
}

// The names a screen reader finds on the battle window's accessible children, shown ones only.
QStringList accessibleNames(QWidget& w) {
    QStringList names;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&w);
    for (int i = 0; face && i < face->childCount(); ++i)
        if (QAccessibleInterface* child = face->child(i); child && !child->state().invisible)
            names << child->text(QAccessible::Name);
    return names;
}

TEST_F(SoundBattle, AScreenReaderFollowsTheBattle) {
    open();
    battle.ElegirPoderes(QStringLiteral("0"), QStringLiteral("1"));
    frmGame& view = window.view();
    view.afterQuantum();
    EXPECT_EQ(accessibleNames(view),
              (QStringList{"Salud de Ana: 100", "Salud de Beto: 100", "Ataque 1: Pum Pum", "Ataque 2: Dale Dale",
                           "Poder extra (F1): Invisibilidad", "Chat: >> ", "Ping: -"}));

    battle.AplicarDanio(10);
    battle.receiveHealth(87);
    battle.TypeText(QStringLiteral("ho"));
    battle.receiveChat(QStringLiteral("¡Qué partida!"));
    view.afterQuantum();
    EXPECT_EQ(accessibleNames(view),
              (QStringList{"Salud de Ana: 90", "Salud de Beto: 87", "Ataque 1: Pum Pum", "Ataque 2: Dale Dale",
                           "Poder extra (F1): Invisibilidad", "¡Qué partida!", "Chat: >> ho", "Ping: -"}));

    battle.KeyDown(vk::kEnter, 0);  // Enter: the own line moves up
    battle.Perder();
    view.afterQuantum();
    EXPECT_EQ(accessibleNames(view),
              (QStringList{"Salud de Ana: 0", "Salud de Beto: 87", "Ataque 1: Pum Pum", "Ataque 2: Dale Dale",
                           "Poder extra (F1): ninguno", "Perdiste :( - Partida nueva en 5...", "¡Qué partida!", "ho",
                           "Chat: >> ", "Ping: -"}));
    clock.advance(64);
    view.afterQuantum();
    EXPECT_TRUE(accessibleNames(view).contains(QStringLiteral("Perdiste :( - Partida nueva en 4...")));
}

TEST(LobbySounds, AnInvitationIsHeardWhenTheSoundIsOn) {
    for (const bool on : {true, false}) {
        RecordingSounds sounds;
        Platform withSounds;
        withSounds.sounds = &sounds;
        GameLobby t({}, withSounds);
        if (!on) saveSoundSetting(t.game.file(QString::fromLatin1(kSoundSetting)), false);
        startLobbySounds(t.game, *t.lobby);
        EXPECT_EQ(sounds.isLoaded, on);
        emit t.lobby->invitationArrived();
        EXPECT_EQ(sounds.plays, on ? std::vector<Sound>{Sound::Invitation} : std::vector<Sound>{}) << on;
    }
}

bool mapped(const char* library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// What the program writes through Qt's messages while it lives.
struct Diagnostics {
    static inline QStringList lines;
    QtMessageHandler previous;
    Diagnostics() : previous(qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        lines << m;
    })) { lines.clear(); }
    ~Diagnostics() { qInstallMessageHandler(previous); }
};

// The Qt player over the generated effects: nothing of the media back end before the first
// load; once loaded, every effect plays (or, without a sound device, stays silent) and unloads,
// and neither a missing device nor anything else writes a diagnostic.
TEST(QtSoundEffects, LoadsTheBackEndOnlyWhenLoadedAndPlaysEveryEffect) {
    ensureApplication();
    // Only what this player loads counts: when the whole test program runs in one process, an
    // earlier test (the music's) may have loaded a media plugin already.
    const bool loadedBefore = mapped("multimedia/lib");
    const Diagnostics diagnostics;
    QtSoundEffects effects;
    effects.play(Sound::Win);
    EXPECT_FALSE(effects.loaded());
    if (!loadedBefore) EXPECT_FALSE(mapped("multimedia/lib")) << "a media plugin was loaded with the sound off";

    effects.load(QStringLiteral(ZORVAN_SOURCE_DIR "/assets/res"));
    EXPECT_TRUE(effects.loaded());
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < sounds::kCount; ++i) effects.play(static_cast<Sound>(i));
    QCoreApplication::processEvents();
    effects.unload();
    effects.play(Sound::Win);  // ignored
    EXPECT_FALSE(effects.loaded());
    EXPECT_EQ(Diagnostics::lines, QStringList());
}

}  // namespace
}  // namespace zorvan::testing
