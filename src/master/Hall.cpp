#include "master/Hall.h"

#include "net/MasterMessages.h"
#include "shared/Cp1252.h"

#include <utility>
#include <variant>

namespace zorvan::master {
namespace {

namespace msg = zorvan::net::master;

constexpr char kMarker = char(0xF0);

QByteArray frameOf(const QString& text) {
    QByteArray bytes = cp1252::encode(text);
    bytes.append(kMarker);
    return bytes;
}

const QByteArray& identificateFrame() {
    static const QByteArray frame = frameOf(msg::buildIdentificate());
    return frame;
}

}  // namespace

QString nickKey(const QString& nick) { return nick.trimmed().toCaseFolded(); }

Hall::Hall(Limits limits, int version, Log log)
    : limits_(limits), version_(version), log_(std::move(log)), refusals_(log_, limits.refusalLinesPerSecond) {}

Hall::~Hall() {
    // Whatever the network layer did not release yet.
    for (Client* c : waiting_) delete c;
    for (auto& [seq, c] : bySeq_) delete c;
    for (Remote* r : remotes_) delete r;
    for (Client* c : ended_) delete c;
}

Hall::Client* Hall::open(const QHostAddress& address, qint64 now) {
    now_ = now;
    if (connections_ >= limits_.maxClients) {
        refused(address, QStringLiteral("server full"));
        return nullptr;
    }
    int& count = perAddress_[address];
    if (count >= limits_.maxPerAddress) {
        refused(address, QStringLiteral("too many connections from this address"));
        return nullptr;
    }
    ++count;
    ++connections_;
    auto* c = new Client;
    c->address = address;
    c->openedAt = now;
    c->waitingAt = waiting_.insert(waiting_.end(), c);
    send(c, identificateFrame());
    return c;
}

void Hall::receive(Client* c, const char* bytes, qsizetype size, qint64 now) {
    now_ = now;
    qsizetype start = 0;
    while (c->ending == Ending::None && start < size) {
        const void* hit = memchr(bytes + start, kMarker, size_t(size - start));
        if (!hit) break;
        const qsizetype at = static_cast<const char*>(hit) - bytes;
        if (c->pending.size() + (at - start) > limits_.maxFrame) {
            end(c, Ending::Now, QStringLiteral("frame too long"));
            return;
        }
        if (c->pending.isEmpty()) {
            handleFrame(c, QByteArray::fromRawData(bytes + start, at - start), now);
        } else {
            c->pending.append(bytes + start, at - start);
            const QByteArray frame = std::exchange(c->pending, QByteArray());
            handleFrame(c, frame, now);
        }
        start = at + 1;
    }
    if (c->ending != Ending::None || start >= size) return;
    if (c->pending.size() + (size - start) > limits_.maxFrame) {
        end(c, Ending::Now, QStringLiteral("frame too long"));
        return;
    }
    c->pending.append(bytes + start, size - start);
}

void Hall::handleFrame(Client* c, const QByteArray& frame, qint64 now) {
    if (frame.isEmpty()) return;  // two markers in a row: nothing was said
    if (c->ticket != 0) return;  // the log-in waits for its nick's claim
    if (c->seq == 0) {
        logIn(c, frame, now);
        return;
    }
    // Logged in: only invitation requests and pairings mean something; anything else is ignored.
    const msg::ClientMessage m = msg::parseClientPiece(cp1252::decode(frame));
    if (const auto* p = std::get_if<msg::Pedir>(&m)) pedir(c, p->nick, now);
    else if (const auto* p = std::get_if<msg::Puente>(&m)) puente(c, p->nick, now);
}

void Hall::logIn(Client* c, const QByteArray& frame, qint64 /*now*/) {
    const msg::ClientMessage m = msg::parseClientPiece(cp1252::decode(frame));
    const auto* login = std::get_if<msg::LogInMessage>(&m);
    if (!login) {
        end(c, Ending::Now, QStringLiteral("not a log-in"));
        return;
    }
    const msg::LogIn& f = login->fields;
    const msg::LogInCheck check = msg::checkLogIn(f, version_);
    if (check == msg::LogInCheck::WrongVersion) {
        send(c, frameOf(msg::buildVersion()));
        end(c, Ending::AfterFlush, QStringLiteral("another game version"));
        return;
    }
    // A nick of nothing but blanks would show as an empty line in every list; the refusal that
    // makes the lobby ask for another nick is the one for a nick in use.
    const QString key = nickKey(f.nick);
    if (key.isEmpty() || byNick_.contains(key) || remotes_.contains(key)) {
        send(c, frameOf(msg::buildYaHayUno()));
        end(c, Ending::AfterFlush,
            key.isEmpty() ? QStringLiteral("blank nick") : QStringLiteral("nick %1 already logged in").arg(f.nick));
        return;
    }
    if (check == msg::LogInCheck::Malformed) {
        end(c, Ending::Now, QStringLiteral("malformed log-in"));
        return;
    }

    // Others connect to the public address when they invite this player: it is the address the
    // connection comes from, never the one claimed, so nobody can point them at another host.
    msg::LogIn announced = f;
    announced.publicAddress = c->address.toString();
    c->nick = f.nick;
    c->announcement = msg::joinLogInFields(announced);
    if (announced.publicAddress != f.publicAddress) c->claimedAddress = f.publicAddress;
    if (!link_) {
        admit(c, key);
        return;
    }
    // Several front servers: the nick must be free on all of them.
    if (!link_->ready()) {
        end(c, Ending::Now, QStringLiteral("the shared hall (Redis) cannot be reached, no log-ins until it is back"));
        return;
    }
    c->ticket = nextTicket_++;
    claiming_.emplace(c->ticket, c);
    link_->claim(c->ticket, key);
}

void Hall::claimed(quint64 ticket, const QString& key, ClaimResult result) {
    const auto it = claiming_.find(ticket);
    if (it == claiming_.end()) {
        // The player went while the claim was under way.
        if (result == ClaimResult::Granted && link_) link_->release(key);
        return;
    }
    Client* c = it->second;
    claiming_.erase(it);
    c->ticket = 0;
    if (result == ClaimResult::Unreachable) {
        end(c, Ending::Now, QStringLiteral("the shared hall (Redis) cannot be reached, no log-ins until it is back"));
    } else if (result == ClaimResult::Taken || byNick_.contains(key)) {
        send(c, frameOf(msg::buildYaHayUno()));
        end(c, Ending::AfterFlush, QStringLiteral("nick %1 already logged in on another front server").arg(c->nick));
        if (result == ClaimResult::Granted && link_) link_->release(key);
    } else {
        // The claim is the truth: an entry still listed under that nick is from a front server
        // that went away unnoticed so far.
        removeRemote(key);
        admit(c, key);
    }
}

void Hall::admit(Client* c, const QString& key) {
    waiting_.erase(c->waitingAt);
    c->seq = nextSeq_++;
    c->entro = frameOf(msg::kEntro.toString() + msg::kSeparator + c->announcement);
    c->listCursor = roster_.empty() ? c->seq : roster_.begin()->first;
    send(c, frameOf(msg::buildOK()));
    if (relay_) send(c, frameOf(msg::buildHayPuente(relay_->port())));
    // Everyone already here hears of the newcomer; the one frame is shared by every outbox.
    for (auto& [seq, other] : bySeq_) send(other, c->entro);
    bySeq_.emplace(c->seq, c);
    roster_.emplace(c->seq, &c->entro);
    byNick_.insert(key, c);
    if (link_) link_->joined(key, c->announcement);
    const QString claimed = c->claimedAddress.isEmpty() ? QString() : QStringLiteral(", claimed %1").arg(c->claimedAddress);
    log_(QStringLiteral("login %1 from %2%3 (%4 players)").arg(c->nick, c->address.toString(), claimed).arg(players()));
}

void Hall::remoteJoined(const QString& origin, const QString& announcement) {
    const std::optional<msg::LogIn> fields = msg::readLogInFields(announcement);
    if (!fields) return;
    const QString key = nickKey(fields->nick);
    if (key.isEmpty() || byNick_.contains(key)) return;
    if (Remote* known = remotes_.value(key)) {
        if (known->origin == origin) {
            known->stale = false;
            return;
        }
        removeRemote(key);  // the nick moved to another front server
    }
    auto* r = new Remote{fields->nick, origin, nextSeq_++, frameOf(msg::buildEntro(*fields)), false};
    remotes_.insert(key, r);
    roster_.emplace(r->seq, &r->entro);
    for (auto& [seq, other] : bySeq_) send(other, r->entro);
}

void Hall::removeRemote(const QString& key) {
    Remote* r = remotes_.take(key);
    if (!r) return;
    roster_.erase(r->seq);
    const QByteArray salio = frameOf(msg::buildSalio(r->nick));
    for (auto& [seq, other] : bySeq_) send(other, salio);
    delete r;
}

void Hall::remoteLeft(const QString& origin, const QString& nick) {
    const QString key = nickKey(nick);
    const Remote* r = remotes_.value(key);
    if (r && r->origin == origin) removeRemote(key);
}

void Hall::remoteListing(const QString& origin) {
    for (Remote* r : remotes_)
        if (r->origin == origin) r->stale = true;
}

void Hall::remoteListed(const QString& origin) {
    QStringList gone;
    for (auto it = remotes_.cbegin(); it != remotes_.cend(); ++it)
        if (it.value()->origin == origin && it.value()->stale) gone.append(it.key());
    for (const QString& key : gone) removeRemote(key);
}

int Hall::remoteGone(const QString& origin) {
    remoteListing(origin);
    const int before = int(remotes_.size());
    remoteListed(origin);
    return before - int(remotes_.size());
}

void Hall::forwarded(const QString& toNick, const QString& fromNick) {
    if (Client* target = byNick_.value(nickKey(toNick))) send(target, frameOf(msg::buildTePiden(fromNick)));
}

void Hall::forwardedPairing(const QString& toNick, const QString& pairing) {
    Client* target = byNick_.value(nickKey(toNick));
    const std::optional<msg::Pairing> p = msg::readPairing(pairing);
    if (target && p) send(target, frameOf(msg::buildTeBuscan(*p)));
}

void Hall::forEachPlayer(const std::function<void(const QString&, const QString&, const QString&)>& f) const {
    for (const auto& [seq, c] : bySeq_) f(nickKey(c->nick), c->nick, c->announcement);
}

bool Hall::fillList(Client* c, qsizetype budget) {
    if (c->listCursor == 0 || c->ending != Ending::None) return false;
    // Players who left before their turn are simply no longer in the map; players who came
    // after the newcomer reach it by their own announcement, so the list stops at its own entry.
    auto it = roster_.lower_bound(c->listCursor);
    qsizetype used = 0;
    while (it != roster_.end() && it->first <= c->seq && used < budget) {
        c->outbox.append(*it->second);
        used += it->second->size();
        ++it;
    }
    c->listCursor = (it != roster_.end() && it->first <= c->seq) ? it->first : 0;
    return c->listCursor != 0;
}

bool Hall::withinRequestRate(Client* c, qint64 now) {
    if (now - c->pedirWindowStart >= 1000) {
        c->pedirWindowStart = now;
        c->pedirCount = 0;
    }
    return ++c->pedirCount <= limits_.pedirPerSecond;
}

void Hall::pedir(Client* c, const QString& nick, qint64 now) {
    if (!withinRequestRate(c, now)) return;
    const QString key = nickKey(nick);
    if (Client* target = byNick_.value(key)) {
        if (target != c) send(target, frameOf(msg::buildTePiden(c->nick)));
    } else if (const Remote* r = remotes_.value(key); r && link_) {
        link_->forward(r->origin, r->nick, c->nick);
    }
}

// The inviter asks to meet a player through the relay: both get the same one-time token, the
// inviter with "-PuenteListo-", the invited player with "-TeBuscan-". A pairing that cannot be
// made is answered with "-SinPuente-", so the inviter's lobby does not wait for nothing.
//
// A player of another front server is paired through this front server's relay: his front server
// passes the pairing on, which then names where this relay is reached (its public host; without
// one it cannot be named and the pairing is refused).
void Hall::puente(Client* c, const QString& nick, qint64 now) {
    if (!withinRequestRate(c, now)) return;
    const QString key = nickKey(nick);
    Client* target = byNick_.value(key);
    const Remote* remote = target ? nullptr : remotes_.value(key);
    if (remote && relay_ && relay_->host().isEmpty()) remote = nullptr;
    const QString invitee = target ? target->nick : remote && link_ ? remote->nick : QString();
    const QString token = relay_ && !invitee.isEmpty() && target != c ? relay_->issue(c->nick, invitee) : QString();
    if (token.isEmpty()) {
        send(c, frameOf(msg::buildSinPuente(nick)));
        return;
    }
    const QString host = relay_->host();
    send(c, frameOf(msg::buildPuenteListo({token, host, relay_->port(), invitee})));
    const msg::Pairing theirs{token, host, relay_->port(), c->nick};
    if (target) send(target, frameOf(msg::buildTeBuscan(theirs)));
    else link_->forwardPairing(remote->origin, remote->nick, msg::buildTeBuscan(theirs).mid(msg::kTeBuscan.size() + 1));
}

void Hall::send(Client* c, const QByteArray& frame) {
    if (c->ending != Ending::None) return;
    c->outbox.append(frame);
    queue(c);
}

void Hall::queue(Client* c) {
    if (c->queued) return;
    c->queued = true;
    queued_.push_back(c);
}

void Hall::leave(Client* c, const QString& reason) {
    // A connection that goes away before logging in was nobody: no line for it.
    end(c, Ending::Now, c->seq == 0 ? QString() : reason);
}

void Hall::end(Client* c, Ending how, const QString& reason) {
    if (c->ending != Ending::None) return;
    c->ending = how;
    c->pending = QByteArray();
    if (how == Ending::Now) c->outbox = QByteArray();
    if (c->seq == 0) {
        waiting_.erase(c->waitingAt);
        if (c->ticket != 0) claiming_.erase(c->ticket);
        if (!reason.isEmpty()) refused(c->address, reason);
    } else {
        const QString key = nickKey(c->nick);
        bySeq_.erase(c->seq);
        roster_.erase(c->seq);
        byNick_.remove(key);
        if (link_) link_->left(key, c->nick);
        const QByteArray salio = frameOf(msg::buildSalio(c->nick));
        for (auto& [seq, other] : bySeq_) send(other, salio);
        log_(QStringLiteral("left %1 from %2: %3 (%4 players)").arg(c->nick, c->address.toString(), reason).arg(players()));
    }
    ended_.push_back(c);
}

void Hall::refused(const QHostAddress& address, const QString& reason) {
    if (refusals_.admit(address, now_))
        log_(QStringLiteral("refused %1: %2 (%3 players)").arg(address.toString(), reason).arg(players()));
}

void Hall::sweep(qint64 now) {
    now_ = now;
    refusals_.tick(now);
    while (!waiting_.empty() && now - waiting_.front()->openedAt >= limits_.logInTimeoutMs)
        end(waiting_.front(), Ending::Now, QStringLiteral("no log-in in time"));
}

std::vector<Hall::Client*> Hall::takeQueued() {
    std::vector<Client*> out = std::exchange(queued_, {});
    for (Client* c : out) c->queued = false;
    return out;
}

std::vector<Hall::Client*> Hall::takeEnded() { return std::exchange(ended_, {}); }

void Hall::release(Client* c) {
    auto it = perAddress_.find(c->address);
    if (it != perAddress_.end() && --*it <= 0) perAddress_.erase(it);
    --connections_;
    delete c;
}

}  // namespace zorvan::master
