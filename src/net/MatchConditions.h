#pragma once
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <span>

namespace zorvan::net {

// The agreed match conditions as the battle reads them: (0) maximum health "100", "200" or "300";
// (1) seconds between power draws "30", "20", "10" or "60"; (2) extra powers "1" on, "0" off.
using Condiciones = std::array<QString, 3>;

// The three preference groups, in menu order.
enum class ConditionGroup { MaxHealth, AttackInterval, ExtraPowers };

// One entry of the preference menus and what its code stands for. The codes travel in the
// invitation as one decimal digit each; note the extras code is 1 on / 2 off while the
// Condiciones text is "1" / "0".
struct ConditionOption {
    ConditionGroup group;
    int code;
    const char* menuName;   // the entry's name: mn100, mn30segs, mnActivados, ...
    const char* caption;    // UTF-8 source, shown translated (optionCaption): "100 HP", "cada 1 minuto"
    const char* condicion;  // the Condiciones text
    const char* words;      // UTF-8 source, shown translated to an invited player: "1min", " (Poderes extra activados)"
};

// The nine entries, group by group in menu order.
std::span<const ConditionOption> conditionOptions();
// The entry of a group's code; nullptr when the group has no such code.
const ConditionOption* findOption(ConditionGroup group, int code);
// The entry's caption as shown, in the player's language.
QString optionCaption(const ConditionOption& option);
// The submenu's caption: "Vida máxima", "Cambio de ataques", "Poderes extra".
QString groupCaption(ConditionGroup group);

// The three codes of a choice. Only valid codes are ever stored in one.
struct MatchCodes {
    int health = 1;    // 1 = 100, 2 = 200, 3 = 300
    int interval = 1;  // 1 = 30 s, 2 = 20 s, 3 = 10 s, 4 = 60 s
    int extras = 1;    // 1 = on, 2 = off

    int code(ConditionGroup group) const;
    friend bool operator==(const MatchCodes&, const MatchCodes&) = default;
};

// Received codes (the invitation's fields): each must be exactly one digit naming an entry of its
// group, or the invitation is refused ("4" as health, "5" as interval, "3" as extras, "01", "").
std::optional<MatchCodes> readCodes(const QString& health, const QString& interval, const QString& extras);
// The three codes kept with a displayed invitation: health "|" interval "|" extras.
QString codesTag(const MatchCodes& codes);
std::optional<MatchCodes> readCodesTag(const QString& tag);

Condiciones toCondiciones(const MatchCodes& codes);
// The conditions in words for the invited player:
// "Vida: 200 | Cambio: 1min (Poderes extra desactivados)".
QString describeConditions(const MatchCodes& codes);

// The preference menus. The lobby shows the entries twice (the "Preferencias" pop-up and the
// submenu of the player list's menu); both copies bind to one model, so their checks are always
// the same. In each group exactly one entry is checked.
class MatchPreferences {
public:
    explicit MatchPreferences(MatchCodes initial = {});

    const MatchCodes& codes() const { return codes_; }
    bool isChecked(ConditionGroup group, int code) const { return codes_.code(group) == code; }
    Condiciones condiciones() const { return toCondiciones(codes_); }

    // A click on an entry of either copy: checks it and unchecks the rest of its group. Returns
    // false, changing nothing, when the entry is already checked or the group has no such code.
    bool choose(ConditionGroup group, int code);
    // Called after every change, so that both copies of the menus show it.
    void setOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

    // The pop-up of the invitations tab and the player list's menu stay shut while an invitation
    // is under way (the invite button reads "Conectando..." or "Esperando respuesta...").
    static bool opensDuringInvitation(bool invitationUnderWay);
    // The pop-up of the single-player tab stays shut while the lobby waits for the Bot.
    static bool opensForSinglePlayer(bool waitingForBot) { return !waitingForBot; }

private:
    MatchCodes codes_;
    std::function<void()> onChanged_;
};

}  // namespace zorvan::net
