// The battle asks for a sound effect at each event a player should hear, only while the sound
// box is ticked; the box follows the setting at match start and switches it when clicked.
#include "battle/BattleFixture.h"
#include "battle/Keyboard.h"
#include "battle/harness/LinkedBattles.h"
#include "powers/AttackFrame.h"

#include <functional>
#include <set>

namespace zorvan::testing {
namespace {

class Sounds : public OneBattle {
protected:
    // The sounds asked for by `event`.
    std::vector<Sound> heard(const std::function<void()>& event) {
        host.sounds.clear();
        event();
        return host.sounds;
    }
};

TEST_F(Sounds, EachEventAsksForItsSound) {
    open();
    ASSERT_TRUE(f.chkSound.value);
    using V = std::vector<Sound>;
    EXPECT_EQ(heard([&] { battle.receiveChat(QStringLiteral("hola")); }), V{Sound::ChatLine});
    EXPECT_EQ(heard([&] { battle.AplicarDanio(10); }), V{Sound::HitTaken});
    EXPECT_EQ(heard([&] { battle.AplicarDanio(0); }), V{});
    EXPECT_EQ(heard([&] { battle.receiveHealth(90); }), V{Sound::HitGiven});
    EXPECT_EQ(heard([&] { battle.receiveHealth(90); }), V{});  // no drop, no hit
    EXPECT_EQ(heard([&] { receiveAttack(0, 1); }), V{Sound::EnemyShot});

    // The extra power (F1) sounds once the enemy accepted it, as every slot 2 power does; a slot 1
    // power sounds at the click.
    EXPECT_EQ(heard([&] {
                  battle.KeyDown(vk::kF1, 0);
                  battle.Atacar2(state.lastQueuedNumber());
              }),
              V{Sound::ShotExtra});
    for (int group = 0; group < 3; ++group) {
        battle.ElegirPoderes(QString::number(group), QString::number(group));
        EXPECT_EQ(heard([&] { battle.Atacar(1, 3000, 3000); }), V{shotSound(PowerKind::Infinite, group)}) << group;
        EXPECT_EQ(heard([&] { battle.Atacar(4, 3000, 3000); }), V{}) << group;
        EXPECT_EQ(heard([&] { battle.Atacar2(state.lastQueuedNumber()); }), V{shotSound(PowerKind::Special, group)})
            << group;
    }

    // The last hit is the loss, then the countdown's last three seconds tick.
    EXPECT_EQ(heard([&] { battle.AplicarDanio(500); }), V{Sound::Loss});
    EXPECT_EQ(heard([&] { seconds(5); }), (V{Sound::Countdown, Sound::Countdown, Sound::Countdown}));
    EXPECT_EQ(heard([&] { battle.receiveHealth(0); }), V{Sound::Win});
}

TEST_F(Sounds, TheShotsAreDistinct) {
    std::set<Sound> shots;
    for (const PowerKind kind : {PowerKind::Infinite, PowerKind::Special, PowerKind::Extra})
        for (int group = 0; group < 3; ++group) shots.insert(shotSound(kind, group));
    EXPECT_EQ(shots.size(), 7u);
}

TEST_F(Sounds, TheBoxSwitchesTheSoundAndFollowsTheSetting) {
    open();
    battle.chkSoundMouseUp();
    EXPECT_FALSE(f.chkSound.value);
    EXPECT_EQ(heard([&] {
                  battle.receiveChat(QStringLiteral("hola"));
                  battle.AplicarDanio(10);
              }),
              std::vector<Sound>{});
    battle.chkSoundMouseUp();
    EXPECT_TRUE(f.chkSound.value);
    EXPECT_EQ(host.soundSwitches, (std::vector<bool>{false, true}));

    // A match opened with the setting off starts with the box unticked and silent.
    host.soundSetting = false;
    battle.close();
    open();
    EXPECT_FALSE(f.chkSound.value);
    EXPECT_EQ(heard([&] { battle.receiveChat(QStringLiteral("hola")); }), std::vector<Sound>{});
    // The box lies left of the music's caption, on the same line, and does not overlap it.
    EXPECT_EQ(f.chkSound.top, f.chkMusica.top);
    EXPECT_LT(f.chkSound.right(), f.lblMusic.left);
    EXPECT_LT(f.lblSound.left, f.chkSound.left);
}

// Spanish letters typed on a US layout (its international variant: AltGr + a gives "á") and on a
// Spanish one (the accent's dead key, then the vowel, composed by the platform; the "ñ" key)
// reach the other side through the wire's Windows-1252 and show there.
TEST(SpanishLetters, TypedOnAnyLayoutTheyReachThePeer) {
    struct Key { int qtKey; Qt::KeyboardModifiers mods; const char* text; };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers altGr = Qt::GroupSwitchModifier;
    struct Layout { const char* name; std::vector<Key> keys; };
    const Layout layouts[] = {
        {"us-intl", {{Qt::Key_Aacute, altGr, "á"}, {Qt::Key_Eacute, altGr, "é"}, {Qt::Key_Iacute, altGr, "í"},
                     {Qt::Key_Oacute, altGr, "ó"}, {Qt::Key_Uacute, altGr, "ú"}, {Qt::Key_Udiaeresis, altGr, "ü"},
                     {Qt::Key_Ntilde, altGr, "ñ"}, {Qt::Key_Aacute, altGr | shift, "Á"}, {Qt::Key_Eacute, altGr | shift, "É"},
                     {Qt::Key_Iacute, altGr | shift, "Í"}, {Qt::Key_Oacute, altGr | shift, "Ó"},
                     {Qt::Key_Uacute, altGr | shift, "Ú"}, {Qt::Key_Udiaeresis, altGr | shift, "Ü"},
                     {Qt::Key_Ntilde, altGr | shift, "Ñ"}}},
        {"es", {{Qt::Key_Dead_Acute, none, ""}, {Qt::Key_Aacute, none, "á"}, {Qt::Key_Dead_Acute, none, ""},
                {Qt::Key_Eacute, none, "é"}, {Qt::Key_Iacute, none, "í"}, {Qt::Key_Oacute, none, "ó"},
                {Qt::Key_Uacute, none, "ú"}, {Qt::Key_Dead_Diaeresis, shift, ""}, {Qt::Key_Udiaeresis, none, "ü"},
                {Qt::Key_Ntilde, none, "ñ"}, {Qt::Key_Aacute, shift, "Á"}, {Qt::Key_Eacute, shift, "É"},
                {Qt::Key_Iacute, shift, "Í"}, {Qt::Key_Oacute, shift, "Ó"}, {Qt::Key_Uacute, shift, "Ú"},
                {Qt::Key_Udiaeresis, shift, "Ü"}, {Qt::Key_Ntilde, shift, "Ñ"}}},
        // Events without text (synthetic ones) name the letter by its key alone.
        {"synthetic", {{Qt::Key_Aacute, none, ""}, {Qt::Key_Eacute, none, ""}, {Qt::Key_Iacute, none, ""},
                       {Qt::Key_Oacute, none, ""}, {Qt::Key_Uacute, none, ""}, {Qt::Key_Udiaeresis, none, ""},
                       {Qt::Key_Ntilde, none, ""}, {Qt::Key_Aacute, shift, ""}, {Qt::Key_Eacute, shift, ""},
                       {Qt::Key_Iacute, shift, ""}, {Qt::Key_Oacute, shift, ""}, {Qt::Key_Uacute, shift, ""},
                       {Qt::Key_Udiaeresis, shift, ""}, {Qt::Key_Ntilde, shift, ""}}},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        LinkedBattles h;
        h.openMatch({"100", "30", "1"});
        h.withA([&](Battle& b) {
            for (const Key& k : layout.keys) {
                const KeyInput in = keyInputOf(k.qtKey, k.mods, QString::fromUtf8(k.text));
                if (in.keyCode) b.KeyDown(in.keyCode, in.shift);
                else b.TypeText(in.text);
            }
            b.KeyDown(vk::kEnter, 0);
        });
        const QString expected = QStringLiteral("áéíóúüñÁÉÍÓÚÜÑ");
        EXPECT_EQ(h.fieldA().lblChatBox.caption, expected);
        EXPECT_EQ(h.fieldB().lblChatBox.caption, expected);
    }
}

// The other rules of the line hold for the letters too: 75 typed characters at most, and
// Backspace takes one letter back.
TEST(SpanishLetters, TheLineKeepsItsRules) {
    LinkedBattles h;
    h.openMatch({"100", "30", "1"});
    h.withA([](Battle& b) {
        for (int i = 0; i < 80; ++i) b.TypeText(QStringLiteral("ñ"));
    });
    EXPECT_EQ(h.fieldA().lblChat.caption, QStringLiteral(">> ") + QString(75, u'ñ'));
    h.withA([](Battle& b) { b.KeyDown(vk::kBackspace, 0); });
    EXPECT_EQ(h.fieldA().lblChat.caption.size(), 77);
    EXPECT_TRUE(chatAccepts(u'ü'));
    EXPECT_FALSE(chatAccepts(u'ç'));
    EXPECT_FALSE(chatAccepts(u'à'));
}

}  // namespace
}  // namespace zorvan::testing
