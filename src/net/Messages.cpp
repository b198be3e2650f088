/*
 * Turns received pieces into typed messages and builds outgoing ones, with every payload check
 * driven by the constant field tables and kCatalogue. parsePiece splits a piece at its first "#"
 * and hands the payload to a per-code reader. Each reader runs checkedFields, which slices the
 * payload into views and tests each field against its FieldRule, so only the fields a message
 * keeps get copied. readNumber, readWhole and formatNumber hold the numeric rule that sending and
 * receiving share. The build functions all go through withCode.
 */
#include "net/Messages.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace zorvan::net {
namespace {

using K = FieldKind;

constexpr FieldRule kChatFields[] = {{"line", K::Text}};
constexpr FieldRule kPositionFields[] = {{"x", K::Number}, {"y", K::Number}};
constexpr FieldRule kHealthFields[] = {{"health", K::Whole}};
// GrupoAtaque is bounded to 0..2, while Button and numID accept any whole value.
constexpr FieldRule kAttackFields[] = {
    {"x", K::Number}, {"y", K::Number}, {"GrupoAtaque", K::Whole, 0, 2}, {"Button", K::Whole},
    {"numID", K::Whole}};
// Used in place of kAttackFields when carriesPath holds. The 1..1 and 1..2 ranges recheck group
// and button after readAttack has chosen this shape.
constexpr FieldRule kBichitoFields[] = {
    {"x", K::Number}, {"y", K::Number}, {"GrupoAtaque", K::Whole, 1, 1}, {"Button", K::Whole, 1, 2},
    {"Movimiento", K::Text}, {"numID", K::Whole}};
constexpr FieldRule kAttackAckFields[] = {{"numID", K::Whole}};
constexpr FieldRule kInviteFields[] = {
    {"nick", K::Text}, {"version", K::Text}, {"health code", K::Text}, {"interval code", K::Text},
    {"extras code", K::Text}};
constexpr FieldRule kAcceptFields[] = {{"nick", K::Text}};

constexpr MessageRule kCatalogue[] = {
    {Code::Chat, "ChatMessage", false, kChatFields, true},
    {Code::Position, "PositionMessage", true, kPositionFields},
    {Code::Health, "HealthMessage", false, kHealthFields},
    {Code::Attack, "AttackMessage", true, kAttackFields},
    {Code::AttackAck, "AttackAckMessage", false, kAttackAckFields},
    {Code::Invite, "InviteMessage", true, kInviteFields},
    {Code::Accept, "AcceptMessage", false, kAcceptFields},
};

// Every Code value has a row in kCatalogue, so the lookup finds one for any code passed here.
const MessageRule& entryOf(Code code) { return *findRule(QChar(char16_t(code))); }

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Digits from `at`, at most kMaxDigits of them; the count read, or 0 when there are none or
// too many.
constexpr int kMaxDigits = 9;
// at moves past every digit even when 0 is returned, and ten digits return 0. The callers refuse
// on 0, so they never use that position.
int digitRun(QStringView text, qsizetype& at) {
    const qsizetype start = at;
    while (at < text.size() && isAsciiDigit(text[at])) ++at;
    const qsizetype n = at - start;
    return n >= 1 && n <= kMaxDigits ? int(n) : 0;
}

bool fieldPasses(const FieldRule& entry, QStringView text) {
    switch (entry.kind) {
    case K::Text:
        return true;
    case K::Number:
        return readNumber(text).has_value();
    case K::Whole: {
        const auto v = readWhole(text);
        if (!v) return false;
        // A bound equal to kOpen is skipped, so a rule without min and max accepts any whole
        // value.
        if (entry.min != FieldRule::kOpen && *v < entry.min) return false;
        if (entry.max != FieldRule::kOpen && *v > entry.max) return false;
        return true;
    }
    }
    return false;
}

// A payload's fields as views into it: every position on the link is read through here, so
// nothing is copied or allocated until a message keeps a text field.
struct Fields {
    // Six slots, because the Bichito attack, the longest row, has six fields.
    std::array<QStringView, 6> at;
    std::size_t count = 0;
    QStringView operator[](std::size_t i) const { return at[i]; }
};

// The payload's fields when they match the row: count and every field's check.
std::optional<Fields> checkedFields(const MessageRule& entry, std::span<const FieldRule> rules, QStringView payload) {
    Fields f;
    // A row longer than the array is refused before any slot is written.
    if (rules.size() > f.at.size()) return std::nullopt;
    if (!entry.split) {
        // An unsplit row keeps the whole payload as its single field, including any "|".
        f.at[f.count++] = payload;
    } else {
        qsizetype from = 0;
        for (;;) {
            // Checked before each slice. With two rules, "1|2|3" stops here at its third field
            // instead of filling a third slot.
            if (f.count == rules.size()) return std::nullopt;  // more fields than the row has
            const qsizetype bar = payload.indexOf(kFieldSeparator, from);
            // With no bar left, the rest is the last field. A trailing "|" yields an empty last
            // field, which a Number or Whole check then refuses.
            f.at[f.count++] = bar < 0 ? payload.sliced(from) : payload.sliced(from, bar - from);
            if (bar < 0) break;
            from = bar + 1;
        }
    }
    // Also catches too few fields, such as "5" for the two-field position row.
    if (f.count != rules.size()) return std::nullopt;
    for (std::size_t i = 0; i < f.count; ++i)
        if (!fieldPasses(rules[i], f[i])) return std::nullopt;
    return f;
}

QString withCode(Code code, const QString& payload) {
    QString text;
    // The two extra characters are the code and the "#".
    text.reserve(payload.size() + 2);
    text += QChar(char16_t(code));
    text += kSeparator;
    text += payload;
    return text;
}

}  // namespace

std::span<const FieldRule> bichitoAttackFields() { return kBichitoFields; }

std::span<const MessageRule> catalogue() { return kCatalogue; }

const MessageRule* findRule(QChar code) {
    for (const MessageRule& entry : kCatalogue)
        if (QChar(char16_t(entry.code)) == code) return &entry;
    return nullptr;
}

std::optional<double> readNumber(QStringView text) {
    qsizetype at = 0;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    // negative was taken from text[0] before this skip; a "+" is only skipped.
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) ++at;
    const qsizetype digitsFrom = at;
    if (!digitRun(text, at)) return std::nullopt;
    const bool fraction = at < text.size() && text[at] == u'.';
    if (fraction) {
        ++at;
        if (!digitRun(text, at)) return std::nullopt;
    }
    if (at != text.size()) return std::nullopt;
    if (!fraction) {
        // A whole number of at most nine digits, as positions are: exact in a double.
        std::int64_t whole = 0;
        // At most nine digits, so whole stays below 10^9 and converts to double exactly; "007"
        // reads as 7.
        for (qsizetype i = digitsFrom; i < at; ++i) whole = whole * 10 + (text[i].unicode() - u'0');
        return negative ? -double(whole) : double(whole);
    }
    // What passed is plain ASCII of at most 20 characters; from_chars reads it correctly
    // rounded without the locale machinery and the copies of QString::toDouble.
    std::array<char, 24> ascii{};
    qsizetype n = 0;
    // from_chars does not accept a leading "+", so it is left out, while a "-" is copied. At most
    // 20 characters reach the 24-char buffer.
    for (qsizetype i = text.startsWith(u'+') ? 1 : 0; i < text.size(); ++i) ascii[std::size_t(n++)] = char(text[i].unicode());
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + n, value);
    // end must reach n, so the whole text has to be consumed.
    if (error != std::errc() || end != ascii.data() + n || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> readWhole(QStringView text) {
    const auto value = readNumber(text);
    // Refuses "3.5", while "3.0" has a whole value and passes.
    if (!value || std::trunc(*value) != *value) return std::nullopt;
    return static_cast<int>(*value);  // at most 9 digits: inside int
}

QString formatNumber(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    // Below 1e15 the value fits int64 and prints without a point; -0.0 prints as "0".
    if (std::trunc(value) == value && std::fabs(value) < 1e15)
        return QString::number(static_cast<std::int64_t>(value));
    // 2.5 gives "2.500000" and becomes "2.5" after trimming. -0.0000001 gives "-0.000000", trims
    // to "-0", and is then replaced by "0".
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    if (text == u"-0") text = QStringLiteral("0");
    return text;
}

std::optional<PieceView> splitPieceView(QStringView piece) {
    const qsizetype hash = piece.indexOf(kSeparator);
    // Equals 1 only when the code is exactly one character. An empty piece gives -1 and is
    // refused.
    if (hash != 1) return std::nullopt;
    const MessageRule* entry = findRule(piece[0]);
    // An unknown code has no row, so it is held to the single-"#" rule and still returned;
    // parsePiece then ignores it.
    const bool rest = entry && entry->restOfPiece;
    if (!rest && piece.indexOf(kSeparator, hash + 1) >= 0) return std::nullopt;
    return PieceView{piece[0], piece.sliced(2)};
}

std::optional<Piece> splitPiece(QStringView piece) {
    const auto p = splitPieceView(piece);
    if (!p) return std::nullopt;
    return Piece{p->code, p->payload.toString()};
}

std::optional<ChatMessage> readChat(QStringView payload, int maxLength) {
    // The length is counted in UTF-16 units and tested first. The chat row's only field is Text,
    // so checkedFields adds no other condition.
    if (payload.size() > maxLength) return std::nullopt;
    if (!checkedFields(entryOf(Code::Chat), kChatFields, payload)) return std::nullopt;
    return ChatMessage{payload.toString()};
}

std::optional<PositionMessage> readPosition(QStringView payload) {
    const auto f = checkedFields(entryOf(Code::Position), kPositionFields, payload);
    if (!f) return std::nullopt;
    // Both fields already passed readNumber inside checkedFields, so these second reads have
    // values.
    return PositionMessage{*readNumber((*f)[0]), *readNumber((*f)[1])};
}

std::optional<HealthMessage> readHealth(QStringView payload) {
    const auto f = checkedFields(entryOf(Code::Health), kHealthFields, payload);
    if (!f) return std::nullopt;
    return HealthMessage{*readWhole((*f)[0])};
}

std::optional<AttackMessage> readAttack(QStringView payload) {
    const MessageRule& entry = entryOf(Code::Attack);
    // The shape depends on fields 3 and 4: read them first.
    std::array<QStringView, 4> peek;
    // Four bars must be found, because group and button are needed before knowing whether five or
    // six fields are due.
    qsizetype from = 0;
    for (QStringView& field : peek) {
        const qsizetype bar = payload.indexOf(kFieldSeparator, from);
        if (bar < 0) return std::nullopt;  // fewer than five fields
        field = payload.sliced(from, bar - from);
        from = bar + 1;
    }
    const auto group = readWhole(peek[2]);
    const auto button = readWhole(peek[3]);
    if (!group || !button) return std::nullopt;
    // With "10|20|1|2|abc|7", group 1 and button 2 pick the six-field rules, so movimiento becomes
    // "abc" and numID 7.
    const bool path = AttackMessage::carriesPath(*group, *button);
    const auto f = checkedFields(entry, path ? bichitoAttackFields() : std::span<const FieldRule>(kAttackFields), payload);
    if (!f) return std::nullopt;
    AttackMessage m;
    m.x = *readNumber((*f)[0]);
    m.y = *readNumber((*f)[1]);
    m.grupoAtaque = *group;
    m.button = *button;
    if (path) m.movimiento = (*f)[4].toString();
    // numID is the last field: index 4 or 5 depending on the shape.
    m.numId = *readWhole((*f)[f->count - 1]);
    return m;
}

std::optional<AttackAckMessage> readAttackAck(QStringView payload) {
    const auto f = checkedFields(entryOf(Code::AttackAck), kAttackAckFields, payload);
    if (!f) return std::nullopt;
    return AttackAckMessage{*readWhole((*f)[0])};
}

std::optional<InviteMessage> readInvite(QStringView payload) {
    const auto f = checkedFields(entryOf(Code::Invite), kInviteFields, payload);
    if (!f) return std::nullopt;
    return InviteMessage{(*f)[0].toString(), (*f)[1].toString(), (*f)[2].toString(), (*f)[3].toString(),
                         (*f)[4].toString()};
}

std::optional<AcceptMessage> readAccept(QStringView payload) {
    if (!checkedFields(entryOf(Code::Accept), kAcceptFields, payload)) return std::nullopt;
    return AcceptMessage{payload.toString()};
}

Message parsePiece(QStringView piece, int maxChatLength) {
    // Tested first, because " " holds no "#" and splitPieceView would refuse it.
    if (piece == kSpaceReply) return SpaceReply{};
    const auto p = splitPieceView(piece);
    if (!p) return Ignored{};
    // Turns a reader's empty optional into Ignored, so a failed check always ends as Ignored.
    const auto wrap = [](auto&& read) -> Message {
        if (read) return *std::move(read);
        return Ignored{};
    };
    switch (Code(p->code.unicode())) {
    case Code::Chat: return wrap(readChat(p->payload, maxChatLength));
    case Code::Position: return wrap(readPosition(p->payload));
    case Code::Health: return wrap(readHealth(p->payload));
    case Code::Attack: return wrap(readAttack(p->payload));
    case Code::AttackAck: return wrap(readAttackAck(p->payload));
    case Code::Invite: return wrap(readInvite(p->payload));
    case Code::Accept: return wrap(readAccept(p->payload));
    }
    // Reached for a one-character code that has no row in the catalogue.
    return Ignored{};
}

QString buildChat(const QString& line) { return withCode(Code::Chat, line); }

QString buildPosition(double x, double y) {
    return withCode(Code::Position, formatNumber(x) + kFieldSeparator + formatNumber(y));
}

QString buildHealth(int health) { return withCode(Code::Health, QString::number(health)); }

QString buildAttack(const AttackMessage& m) {
    QString payload = formatNumber(m.x) + kFieldSeparator + formatNumber(m.y) + kFieldSeparator +
                      QString::number(m.grupoAtaque) + kFieldSeparator + QString::number(m.button) +
                      kFieldSeparator;
    // The payload already ends with "|", so the path and its own "|" go in before numID, the order
    // readAttack expects.
    if (AttackMessage::carriesPath(m.grupoAtaque, m.button)) payload += m.movimiento + kFieldSeparator;
    payload += QString::number(m.numId);
    return withCode(Code::Attack, payload);
}

QString buildAttackAck(int numId) { return withCode(Code::AttackAck, QString::number(numId)); }

QString buildInvite(const QString& nick, int version, int healthCode, int intervalCode, int extrasCode) {
    // Each number is written with QString::number and sent as a text field, matching how
    // InviteMessage holds them on receipt.
    return buildInvite(InviteMessage{nick, QString::number(version), QString::number(healthCode),
                                     QString::number(intervalCode), QString::number(extrasCode)});
}

QString buildInvite(const InviteMessage& m) {
    return withCode(Code::Invite, QStringList{m.nick, m.version, m.healthCode, m.intervalCode,
                                              m.extrasCode}.join(kFieldSeparator));
}

QString buildAccept(const QString& nick) { return withCode(Code::Accept, nick); }

}  // namespace zorvan::net
