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
    if (c->seq == 0) {
        logIn(c, frame, now);
        return;
    }
    // Logged in: only invitation requests mean something; anything else is ignored.
    const msg::ClientMessage m = msg::parseClientPiece(cp1252::decode(frame));
    if (const auto* p = std::get_if<msg::Pedir>(&m)) pedir(c, p->nick, now);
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
    if (key.isEmpty() || byNick_.contains(key)) {
        send(c, frameOf(msg::buildYaHayUno()));
        end(c, Ending::AfterFlush,
            key.isEmpty() ? QStringLiteral("blank nick") : QStringLiteral("nick %1 already logged in").arg(f.nick));
        return;
    }
    if (check == msg::LogInCheck::Malformed) {
        end(c, Ending::Now, QStringLiteral("malformed log-in"));
        return;
    }

    waiting_.erase(c->waitingAt);
    c->nick = f.nick;
    c->seq = nextSeq_++;
    // Others connect to the public address when they invite this player: it is the address the
    // connection comes from, never the one claimed, so nobody can point them at another host.
    msg::LogIn announced = f;
    announced.publicAddress = c->address.toString();
    c->entro = frameOf(msg::buildEntro(announced));
    c->listCursor = bySeq_.empty() ? c->seq : bySeq_.begin()->first;
    send(c, frameOf(msg::buildOK()));
    // Everyone already here hears of the newcomer; the one frame is shared by every outbox.
    for (auto& [seq, other] : bySeq_) send(other, c->entro);
    bySeq_.emplace(c->seq, c);
    byNick_.insert(key, c);
    const QString claimed = announced.publicAddress == f.publicAddress
                                ? QString()
                                : QStringLiteral(", claimed %1").arg(f.publicAddress);
    log_(QStringLiteral("login %1 from %2%3 (%4 players)").arg(c->nick, c->address.toString(), claimed).arg(players()));
}

bool Hall::fillList(Client* c, qsizetype budget) {
    if (c->listCursor == 0 || c->ending != Ending::None) return false;
    // Players who left before their turn are simply no longer in the map; players who came
    // after the newcomer reach it by their own announcement, so the list stops at its own entry.
    auto it = bySeq_.lower_bound(c->listCursor);
    qsizetype used = 0;
    while (it != bySeq_.end() && it->first <= c->seq && used < budget) {
        c->outbox.append(it->second->entro);
        used += it->second->entro.size();
        ++it;
    }
    c->listCursor = (it != bySeq_.end() && it->first <= c->seq) ? it->first : 0;
    return c->listCursor != 0;
}

void Hall::pedir(Client* c, const QString& nick, qint64 now) {
    if (now - c->pedirWindowStart >= 1000) {
        c->pedirWindowStart = now;
        c->pedirCount = 0;
    }
    if (++c->pedirCount > limits_.pedirPerSecond) return;
    Client* target = byNick_.value(nickKey(nick));
    if (!target || target == c) return;
    send(target, frameOf(msg::buildTePiden(c->nick)));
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
        if (!reason.isEmpty()) refused(c->address, reason);
    } else {
        bySeq_.erase(c->seq);
        byNick_.remove(nickKey(c->nick));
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
