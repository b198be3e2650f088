/*
 * Maps the three match-condition groups to a fixed table of menu entries, and converts between
 * their one-digit codes, the received texts, the "|"-joined tag, the Condiciones texts and the
 * translated descriptions. Every other function looks codes up through findOption, so a code is
 * valid exactly when kOptions has a row for it in its group. MatchPreferences holds one MatchCodes
 * and changes it only through choose, which calls the change callback after each real change.
 */
#include "net/MatchConditions.h"

#include <QCoreApplication>
#include <QStringList>

namespace zorvan::net {
namespace {

using G = ConditionGroup;

// Each row is group, code, menu name, caption, Condiciones text and words. Codes start at 1 in
// every group, so a received "0" never finds a row.
constexpr ConditionOption kOptions[] = {
    {G::MaxHealth, 1, "mn100", "100 HP", "100", "100"},
    {G::MaxHealth, 2, "mn200", "200 HP", "200", "200"},
    {G::MaxHealth, 3, "mn300", "300 HP", "300", "300"},
    {G::AttackInterval, 1, "mn30segs", QT_TRANSLATE_NOOP("Conditions", "cada 30 segundos"), "30",
     QT_TRANSLATE_NOOP("Conditions", "30segs")},
    {G::AttackInterval, 2, "mn20segs", QT_TRANSLATE_NOOP("Conditions", "cada 20 segundos"), "20",
     QT_TRANSLATE_NOOP("Conditions", "20segs")},
    {G::AttackInterval, 3, "mn10segs", QT_TRANSLATE_NOOP("Conditions", "cada 10 segundos"), "10",
     QT_TRANSLATE_NOOP("Conditions", "10segs")},
    {G::AttackInterval, 4, "mn1min", QT_TRANSLATE_NOOP("Conditions", "cada 1 minuto"), "60",
     QT_TRANSLATE_NOOP("Conditions", "1min")},
    {G::ExtraPowers, 1, "mnActivados", QT_TRANSLATE_NOOP("Conditions", "Activados"), "1",
     QT_TRANSLATE_NOOP("Conditions", " (Poderes extra activados)")},
    {G::ExtraPowers, 2, "mnDesactivados", QT_TRANSLATE_NOOP("Conditions", "Desactivados"), "0",
     QT_TRANSLATE_NOOP("Conditions", " (Poderes extra desactivados)")},
};

// A received code: exactly one digit naming an entry of the group.
std::optional<int> readCode(ConditionGroup group, const QString& text) {
    // Rejects "", "01" and any non-digit before the lookup. "4" for MaxHealth passes this line but
    // finds no row below.
    if (text.size() != 1 || text[0] < u'0' || text[0] > u'9') return std::nullopt;
    const int code = text[0].unicode() - u'0';
    if (!findOption(group, code)) return std::nullopt;
    return code;
}

const ConditionOption& optionOf(const MatchCodes& codes, ConditionGroup group) {
    // MatchCodes only ever holds valid codes; fall back to the group's first entry all the same.
    const ConditionOption* option = findOption(group, codes.code(group));
    return option ? *option : *findOption(group, 1);
}

}  // namespace

std::span<const ConditionOption> conditionOptions() { return kOptions; }

const ConditionOption* findOption(ConditionGroup group, int code) {
    for (const ConditionOption& option : kOptions)
        if (option.group == group && option.code == code) return &option;
    return nullptr;
}

QString optionCaption(const ConditionOption& option) {
    return QCoreApplication::translate("Conditions", option.caption);
}

QString groupCaption(ConditionGroup group) {
    switch (group) {
    case G::MaxHealth: return QCoreApplication::translate("Conditions", "Vida máxima");
    case G::AttackInterval: return QCoreApplication::translate("Conditions", "Cambio de ataques");
    case G::ExtraPowers: return QCoreApplication::translate("Conditions", "Poderes extra");
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

int MatchCodes::code(ConditionGroup group) const {
    switch (group) {
    case G::MaxHealth: return health;
    case G::AttackInterval: return interval;
    case G::ExtraPowers: return extras;
    }
    return 0;
}

std::optional<MatchCodes> readCodes(const QString& health, const QString& interval, const QString& extras) {
    const auto h = readCode(G::MaxHealth, health);
    const auto i = readCode(G::AttackInterval, interval);
    const auto e = readCode(G::ExtraPowers, extras);
    // All three fields are read before the check, and one bad field refuses the whole set.
    if (!h || !i || !e) return std::nullopt;
    return MatchCodes{*h, *i, *e};
}

QString codesTag(const MatchCodes& codes) {
    // The codes {2, 4, 2} give "2|4|2", and readCodesTag turns that back into the same codes.
    return QStringLiteral("%1|%2|%3").arg(codes.health).arg(codes.interval).arg(codes.extras);
}

std::optional<MatchCodes> readCodesTag(const QString& tag) {
    const QStringList f = tag.split(u'|');
    // Anything other than exactly three parts, such as "2|4", is refused before the codes are
    // checked.
    if (f.size() != 3) return std::nullopt;
    return readCodes(f[0], f[1], f[2]);
}

Condiciones toCondiciones(const MatchCodes& codes) {
    // The codes {2, 4, 2} give "200", "60", "0", because extras code 2 maps to the text "0".
    return {QString::fromUtf8(optionOf(codes, G::MaxHealth).condicion),
            QString::fromUtf8(optionOf(codes, G::AttackInterval).condicion),
            QString::fromUtf8(optionOf(codes, G::ExtraPowers).condicion)};
}

QString describeConditions(const MatchCodes& codes) {
    const auto words = [&](G group) { return QCoreApplication::translate("Conditions", optionOf(codes, group).words); };
    // The extras words begin with a blank, so %3 follows %2 with no separator of its own.
    return QCoreApplication::translate("Conditions", "Vida: %1 | Cambio: %2%3")
        .arg(words(G::MaxHealth), words(G::AttackInterval), words(G::ExtraPowers));
}

MatchPreferences::MatchPreferences(MatchCodes initial) {
    // codes_ starts at the defaults, and going through choose stores only valid codes, so an
    // invalid initial code leaves that group at 1. onChanged_ is still empty here, so construction
    // fires no callback.
    for (const G group : {G::MaxHealth, G::AttackInterval, G::ExtraPowers})
        if (findOption(group, initial.code(group))) choose(group, initial.code(group));
}

bool MatchPreferences::choose(ConditionGroup group, int code) {
    // Both refusals return before any store, so a click on the entry that is already checked never
    // calls onChanged_.
    if (!findOption(group, code) || codes_.code(group) == code) return false;
    switch (group) {
    case G::MaxHealth: codes_.health = code; break;
    case G::AttackInterval: codes_.interval = code; break;
    case G::ExtraPowers: codes_.extras = code; break;
    }
    if (onChanged_) onChanged_();
    return true;
}

bool MatchPreferences::opensDuringInvitation(bool invitationUnderWay) { return !invitationUnderWay; }

}  // namespace zorvan::net
