/*
 * Checks the match conditions chosen in three menu groups. Each group travels as a small code:
 * health 1 to 3, interval 1 to 4, extras 1 or 2. readCodes checks codes received as text,
 * toCondiciones turns them into the Condiciones strings, describeConditions phrases them in
 * Spanish for the invited player, and codesTag and readCodesTag keep them as "h|i|e".
 * MatchPreferences keeps exactly one checked entry per group and calls its onChanged callback only
 * when a choice really changes.
 */
#include "net/MatchConditions.h"

#include <gtest/gtest.h>

using namespace zorvan::net;
using G = ConditionGroup;

namespace {
QString u(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

TEST(MatchConditions, ReceivedCodesDecodeOrAreRefused) {
    // Health code n gives "n00", interval codes 1, 2, 3 and 4 give "30", "20", "10" and "60", and
    // extras 1 gives "1" while 2 gives "0". Any code out of range, zero, padded, empty or
    // non-integer is refused.
    struct Case { const char* h; const char* i; const char* e; std::optional<Condiciones> result; };
    const Case cases[] = {
        {"1", "1", "1", Condiciones{"100", "30", "1"}},
        {"2", "4", "2", Condiciones{"200", "60", "0"}},
        {"3", "3", "1", Condiciones{"300", "10", "1"}},
        {"2", "2", "2", Condiciones{"200", "20", "0"}},
        {"4", "1", "1", {}},  // health code 4
        {"1", "5", "1", {}},  // interval code 5
        {"1", "1", "3", {}},  // extras code 3
        {"1", "4", "3", {}},
        {"0", "1", "1", {}},
        {"1", "1", "0", {}},
        {"01", "1", "1", {}},
        {"1", " 1", "1", {}},
        {"", "1", "1", {}},
        {"1.0", "1", "1", {}},
        {"a", "1", "1", {}},
    };
    for (const Case& c : cases) {
        const auto codes = readCodes(u(c.h), u(c.i), u(c.e));
        // ASSERT stops the row before *c.result is dereferenced when only one side has a value.
        ASSERT_EQ(codes.has_value(), c.result.has_value()) << c.h << "|" << c.i << "|" << c.e;
        if (codes) {
            EXPECT_EQ(toCondiciones(*codes), *c.result);
        }
    }
}

TEST(MatchConditions, InvitedPlayerSeesTheConditionsInWords) {
    struct Case { MatchCodes codes; const char* words; };
    const Case cases[] = {
        {{1, 1, 1}, "Vida: 100 | Cambio: 30segs (Poderes extra activados)"},
        {{2, 4, 2}, "Vida: 200 | Cambio: 1min (Poderes extra desactivados)"},
        {{3, 3, 1}, "Vida: 300 | Cambio: 10segs (Poderes extra activados)"},
        {{1, 2, 2}, "Vida: 100 | Cambio: 20segs (Poderes extra desactivados)"},
    };
    for (const Case& c : cases) EXPECT_EQ(describeConditions(c.codes), u(c.words));
}

TEST(MatchConditions, TagKeepsTheCodesAsTheyCame) {
    EXPECT_EQ(codesTag({2, 4, 2}), u("2|4|2"));
    EXPECT_EQ(readCodesTag(u("2|4|2")), (MatchCodes{2, 4, 2}));
    // A tag needs exactly three valid codes; "2|4|3" fails on the extras code.
    for (const char* bad : {"", "2|4", "2|4|2|1", "2|4|3", "2|x|2"}) EXPECT_EQ(readCodesTag(u(bad)), std::nullopt) << bad;
}

TEST(MatchConditions, MenuChoicesTravelAsCodesAndGiveTheSameConditionsOnBothSides) {
    MatchPreferences inviter;
    EXPECT_EQ(inviter.codes(), (MatchCodes{1, 1, 1}));  // "100 HP", "cada 30 segundos", "Activados"
    inviter.choose(G::AttackInterval, 4);               // "cada 1 minuto"
    inviter.choose(G::MaxHealth, 2);                    // "200 HP"
    inviter.choose(G::ExtraPowers, 2);                  // "Desactivados"
    const MatchCodes sent = inviter.codes();
    EXPECT_EQ(sent, (MatchCodes{2, 4, 2}));

    // The codes go through text as they would on the wire, and the receiver must reach the same
    // Condiciones as the inviter.
    const auto received = readCodes(QString::number(sent.health), QString::number(sent.interval),
                                     QString::number(sent.extras));
    ASSERT_TRUE(received);
    EXPECT_EQ(toCondiciones(*received), (Condiciones{"200", "60", "0"}));
    EXPECT_EQ(inviter.condiciones(), toCondiciones(*received));
}

TEST(MatchConditions, OneCheckPerGroupAndChoosingTheCheckedEntryChangesNothing) {
    MatchPreferences prefs;
    int changes = 0;
    prefs.setOnChanged([&] { ++changes; });

    EXPECT_TRUE(prefs.choose(G::MaxHealth, 2));
    EXPECT_FALSE(prefs.choose(G::MaxHealth, 2));  // already checked
    // Codes outside a group return false and leave the callback uncalled, as repeating the checked
    // entry does.
    EXPECT_FALSE(prefs.choose(G::MaxHealth, 4));  // no such entry
    EXPECT_FALSE(prefs.choose(G::ExtraPowers, 0));
    EXPECT_EQ(changes, 1);

    // Even after the refused choices, each group still has exactly one checked entry.
    for (const G group : {G::MaxHealth, G::AttackInterval, G::ExtraPowers}) {
        int checked = 0;
        for (const ConditionOption& o : conditionOptions())
            if (o.group == group && prefs.isChecked(group, o.code)) ++checked;
        EXPECT_EQ(checked, 1);
    }
    EXPECT_TRUE(prefs.isChecked(G::MaxHealth, 2));
    EXPECT_FALSE(prefs.isChecked(G::MaxHealth, 1));
}

TEST(MatchConditions, TheBotStartsWithExtrasOff) {
    const MatchPreferences bot(MatchCodes{1, 1, 2});
    EXPECT_EQ(bot.condiciones(), (Condiciones{"100", "30", "0"}));
}

TEST(MatchConditions, MenusStayShutWhileAnInvitationIsUnderWay) {
    EXPECT_TRUE(MatchPreferences::opensDuringInvitation(false));
    EXPECT_FALSE(MatchPreferences::opensDuringInvitation(true));
    EXPECT_TRUE(MatchPreferences::opensForSinglePlayer(false));
    EXPECT_FALSE(MatchPreferences::opensForSinglePlayer(true));
}

TEST(MatchConditions, MenuCaptions) {
    EXPECT_EQ(groupCaption(G::MaxHealth), u("Vida máxima"));
    EXPECT_EQ(u(findOption(G::AttackInterval, 4)->caption), u("cada 1 minuto"));
    EXPECT_STREQ(findOption(G::ExtraPowers, 2)->menuName, "mnDesactivados");
    // Nine options: three for health, four for interval, two for extras.
    EXPECT_EQ(conditionOptions().size(), 9u);
}
