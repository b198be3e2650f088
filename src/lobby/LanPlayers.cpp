/*
 * Keeps the list of games heard on the local network and sends this game's announcement to them.
 * The constructor binds a shared UDP socket and joins the multicast group. readPending drains
 * every waiting datagram, mayRead limits each IPv4 source, and read parses datagrams into entries;
 * each change bumps version_ and emits changed. tmrSweep ages the entries every second and drops
 * silent ones. tmrAnnounce resends on its period, while announceNow holds an early change in
 * tmrSoon until kSendGapMs have passed since the last send.
 */
#include "lobby/LanPlayers.h"

#include "net/LanAnnouncement.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QElapsedTimer>
#include <QVariant>

#include <algorithm>
#include <memory>

namespace zorvan {

namespace lan = net::lan;

LanPlayers::LanPlayers(Clock& clock, int version, std::uint64_t ownId, Network network, Now now, QObject* parent)
    : QObject(parent), gameVersion_(version), ownId_(ownId), network_(std::move(network)), now_(std::move(now)),
      tmrAnnounce(clock, kAnnounceMs, [this] { send(); }),
      tmrSoon(clock, kSendGapMs,
              [this] {
                  // tmrSoon fires once: it disables itself, sends, and restarts the periodic timer
                  // so the next announcement comes a full kAnnounceMs later.
                  tmrSoon.setEnabled(false);
                  send();
                  tmrAnnounce.restart();
              }),
      tmrSweep(clock, 1000, [this] { tmrSweep_Timer(); }) {
    // With no clock given, a QElapsedTimer held by shared_ptr inside the lambda counts
    // milliseconds from construction and lives as long as now_.
    if (!now_) {
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        now_ = [started] { return started->elapsed(); };
    }
    // Several games on one computer share the port; each gets every datagram.
    listening_ = socket_.bind(network_.bindAddress, network_.port,
                              QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
    // Without the port (a port below 1024 without the right to it) the game is still heard.
    if (!listening_) socket_.bind(network_.bindAddress, 0);
    // The group's datagrams reach only this network.
    socket_.setSocketOption(QAbstractSocket::MulticastTtlOption, 1);
    socket_.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveBufferBytes);
    // The group is joined only on the shared port; on the fallback port the socket can still send.
    if (listening_) joinGroup();
    connect(&socket_, &QUdpSocket::readyRead, this, &LanPlayers::readPending);
}

void LanPlayers::setAnnouncement(const QString& nick, const QString& score, const QString& connectivity,
                                 quint16 port) {
    // An empty nick yields an empty announcement, which send() treats as nothing to send.
    const QByteArray next = nick.isEmpty() ? QByteArray()
                                           : lan::buildAnnouncement({gameVersion_, ownId_, nick, score, connectivity, port});
    // An unchanged announcement sends nothing early and leaves the periodic schedule as it was.
    if (next == announcement_) return;
    announcement_ = next;
    if (announcing_) announceNow();
}

void LanPlayers::setAnnouncing(bool on) {
    if (on == announcing_) return;
    announcing_ = on;
    // Both timers stop. Turning on sends at once or arms tmrSoon; turning off leaves nothing
    // scheduled.
    tmrAnnounce.setEnabled(false);
    tmrSoon.setEnabled(false);
    if (on) announceNow();
}

void LanPlayers::announceNow() {
    // The others read one datagram a second from an address: a change sooner than that waits.
    if (lastSent_ >= 0 && now_() - lastSent_ < kSendGapMs) {
        // Example: a send at 10000 ms and a change at 10400 ms gives a gap of 400 < 1250, so
        // tmrSoon is armed. A second change before it fires needs nothing more, since send() reads
        // announcement_ when it runs.
        if (!tmrSoon.enabled()) tmrSoon.setEnabled(true);
        return;
    }
    send();
    tmrAnnounce.restart();
}

void LanPlayers::send() {
    // Checked again here because a timer may fire after announcing was turned off or the nick
    // cleared.
    if (!announcing_ || announcement_.isEmpty()) return;
    lastSent_ = now_();
    // Explicit destinations replace both multicast and broadcast.
    if (!network_.destinations.isEmpty()) {
        for (const QHostAddress& to : network_.destinations) socket_.writeDatagram(announcement_, to, network_.port);
        return;
    }
    if (listening_) joinGroup();  // an interface may have come up since
    const QHostAddress group(QString::fromLatin1(lan::kGroup));
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        if (flags & QNetworkInterface::CanMulticast) {
            socket_.setMulticastInterface(i);
            socket_.writeDatagram(announcement_, group, network_.port);
        }
        // An interface may get both a multicast and a broadcast copy.
        if (!(flags & QNetworkInterface::CanBroadcast)) continue;
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.broadcast().isNull())
                socket_.writeDatagram(announcement_, e.broadcast(), network_.port);
        }
    }
}

void LanPlayers::joinGroup() {
    const QHostAddress group(QString::fromLatin1(lan::kGroup));
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        // joined_ keeps each interface from being joined twice; a failed join is not recorded and
        // is tried again on the next call.
        if (joined_.contains(i.index()) || !(flags & QNetworkInterface::IsUp) ||
            !(flags & QNetworkInterface::CanMulticast))
            continue;
        if (socket_.joinMulticastGroup(group, i)) joined_.insert(i.index());
    }
}

void LanPlayers::readPending() {
    // Everything waiting is read (a datagram left unread would keep the socket from signalling
    // the next); the receive buffer bounds how much that is.
    while (socket_.hasPendingDatagrams()) {
        // One byte more than an announcement may have: a longer datagram shows as too long.
        const QNetworkDatagram d = socket_.receiveDatagram(lan::kMaxDatagramBytes + 1);
        bool ipv4 = false;
        // Only IPv4 senders are read, and the entry keeps the address rebuilt from the IPv4
        // number.
        const quint32 from = d.senderAddress().toIPv4Address(&ipv4);
        if (ipv4 && mayRead(from)) read(d.data(), QHostAddress(from));
    }
}

bool LanPlayers::mayRead(quint32 from) {
    const qint64 now = now_();
    const auto seen = lastRead_.constFind(from);
    // Example: a datagram read at 5000 ms means one at 5600 ms is refused and one at 6000 ms is
    // read. A refusal does not move the stored time.
    if (seen != lastRead_.cend() && now - *seen < kReadGapMs) return false;
    if (seen == lastRead_.cend() && lastRead_.size() >= kMaxSources) {
        // The table is full and this source is new, so sources silent for a full gap are dropped
        // first.
        lastRead_.removeIf([now](const auto& e) { return now - e.value() >= kReadGapMs; });
        // Every remembered source spoke within the second: a flood; a new one waits.
        if (lastRead_.size() >= kMaxSources) return false;
    }
    lastRead_.insert(from, now);
    return true;
}

void LanPlayers::read(const QByteArray& datagram, const QHostAddress& from) {
    const lan::Reading r = lan::readAnnouncement(datagram, gameVersion_, ownId_);
    // Any refusal from the parser drops the datagram.
    if (r.refusal != lan::Refusal::None) return;
    const lan::Announcement& a = r.announcement;
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const LanPlayer& p) { return p.id == a.id; });
    if (it == entries_.end()) {
        // With the list full, new ids are ignored, while known ones still refresh.
        if (entries_.size() >= kMaxEntries) return;
        entries_.append({a.id, a.nick, a.score, a.connectivity, from, a.port, 0});
        // The sweep runs only while there are entries to age.
        if (!tmrSweep.enabled()) tmrSweep.setEnabled(true);
        touched();
        return;
    }
    // Hearing a game resets its silence, but changed() is emitted only if a shown field differs.
    it->silentSeconds = 0;
    if (it->nick == a.nick && it->score == a.score && it->connectivity == a.connectivity && it->address == from &&
        it->port == a.port)
        return;
    *it = {a.id, a.nick, a.score, a.connectivity, from, a.port, 0};
    touched();
}

void LanPlayers::tmrSweep_Timer() {
    for (LanPlayer& p : entries_) ++p.silentSeconds;
    // Example: a game not heard again reaches 16 silent seconds on the 16th sweep and goes, since
    // removal needs more than kForgetSeconds (15).
    const qsizetype removed = entries_.removeIf([](const LanPlayer& p) { return p.silentSeconds > kForgetSeconds; });
    // read() turns the sweep back on when a game is heard again.
    if (entries_.isEmpty()) tmrSweep.setEnabled(false);
    if (removed) touched();
}

void LanPlayers::touched() {
    ++version_;
    emit changed();
}

}  // namespace zorvan
