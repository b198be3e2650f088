#include "master/RedisHall.h"

#include "net/MasterMessages.h"

#include <hiredis/async.h>
#include <hiredis/hiredis.h>

#include <QRandomGenerator>
#include <QSocketNotifier>

#include <chrono>
#include <vector>

namespace zorvan::master {
namespace {

// A nick's lease: renewed every third of it, so two renewals may be lost before it runs out.
constexpr int kLeaseMs = 9000;
constexpr int kRenewMs = kLeaseMs / 3;
// Nicks renewed by one script call: thousands of players cost a few calls, not one each.
constexpr int kRenewBatch = 1000;
// Once a second this front server renews its own lease ("<prefix>server:<id>") and says
// "alive"; a front server whose lease ran out is gone (its players leave).
constexpr int kBeatMs = 1000;
constexpr int kServerLeaseMs = 5000;
// The lease is renewed from a thread of its own while the event loop keeps turning: under a
// heavy load the loop may fall seconds behind, which makes this front server slow, not gone.
// A loop that has not turned for this long is taken for hung, and the lease runs out.
constexpr qint64 kHungMs = 20000;

// Claims each nick of KEYS for this front server (ARGV[1]) for ARGV[2] ms, or renews the claim
// it already holds; returns the positions (from 1) of the nicks another front server holds.
constexpr char kClaimScript[] =
    "local taken = {} "
    "for i, key in ipairs(KEYS) do "
    "if not redis.call('SET', key, ARGV[1], 'NX', 'PX', ARGV[2]) then "
    "if redis.call('GET', key) == ARGV[1] then redis.call('PEXPIRE', key, ARGV[2]) "
    "else taken[#taken + 1] = i end end end "
    "return taken";
// Frees a nick only if this front server holds it.
constexpr char kReleaseScript[] =
    "if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end return 0";

QString errorOf(const redisAsyncContext* ac) {
    return ac && ac->errstr ? QString::fromLocal8Bit(ac->errstr) : QStringLiteral("closed");
}

}  // namespace

// One connection to Redis, with the event hooks hiredis asks of an event loop. (hiredis ships a
// Qt adapter, but its destructor writes into the context that hiredis has already freed once
// the connection closed, and every reconnection makes a new one; these hooks are its few lines.)
// hiredis frees the context itself when the connection ends; `cleanup` is its last call here.
struct RedisHall::Connection {
    RedisHall* owner = nullptr;
    bool listens = false;  // the subscriber connection (it can do nothing else)
    redisAsyncContext* ctx = nullptr;
    bool connected = false;
    QSocketNotifier* reader = nullptr;
    QSocketNotifier* writer = nullptr;

    void attach(redisAsyncContext* context) {
        ctx = context;
        ctx->data = this;
        ctx->ev.data = this;
        ctx->ev.addRead = [](void* d) { static_cast<Connection*>(d)->watch(QSocketNotifier::Read, true); };
        ctx->ev.delRead = [](void* d) { static_cast<Connection*>(d)->watch(QSocketNotifier::Read, false); };
        ctx->ev.addWrite = [](void* d) { static_cast<Connection*>(d)->watch(QSocketNotifier::Write, true); };
        ctx->ev.delWrite = [](void* d) { static_cast<Connection*>(d)->watch(QSocketNotifier::Write, false); };
        ctx->ev.cleanup = [](void* d) { static_cast<Connection*>(d)->dropNotifiers(); };
    }
    void watch(QSocketNotifier::Type type, bool on) {
        QSocketNotifier*& n = type == QSocketNotifier::Read ? reader : writer;
        if (!n) {
            if (!on) return;
            n = new QSocketNotifier(ctx->c.fd, type);
            redisAsyncContext* context = ctx;
            QObject::connect(n, &QSocketNotifier::activated, n, [context, type] {
                if (type == QSocketNotifier::Read) redisAsyncHandleRead(context);
                else redisAsyncHandleWrite(context);
            });
        }
        n->setEnabled(on);
    }
    // The context is going: its notifiers may be the ones whose signal is running.
    void dropNotifiers() {
        for (QSocketNotifier** n : {&reader, &writer}) {
            if (!*n) continue;
            (*n)->setEnabled(false);
            (*n)->deleteLater();
            *n = nullptr;
        }
    }
    void forget() {
        ctx = nullptr;
        connected = false;
    }
};

RedisHall::RedisHall(RedisSettings settings, Hall& hall, Hall::Log log, Changed changed, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      hall_(hall),
      log_(std::move(log)),
      changed_(std::move(changed)),
      id_(QString::number(QRandomGenerator::system()->generate64(), 16)),
      hallChannel_((settings_.prefix + QStringLiteral("hall")).toUtf8()),
      ownChannel_((settings_.prefix + QStringLiteral("to:") + id_).toUtf8()),
      commands_(std::make_unique<Connection>()),
      listener_(std::make_unique<Connection>()) {
    commands_->owner = listener_->owner = this;
    listener_->listens = true;
    serverKey_ = serverKey(id_);
    clock_.start();
    beat_.setInterval(kBeatMs);
    connect(&beat_, &QTimer::timeout, this, &RedisHall::heartbeat);
    renew_.setInterval(kRenewMs);
    connect(&renew_, &QTimer::timeout, this, &RedisHall::renewAll);
}

void RedisHall::renewAll() {
    if (!ready_) return;
    QList<QByteArray> args;
    QStringList nicks;
    auto renew = [&] {
        if (nicks.isEmpty()) return;
        args[2] = QByteArray::number(nicks.size());
        args.append(id_.toUtf8());
        args.append(QByteArray::number(kLeaseMs));
        command(args, [this, nicks](const void* r) {
            const auto* reply = static_cast<const redisReply*>(r);
            if (!reply || reply->type != REDIS_REPLY_ARRAY) return;
            for (size_t i = 0; i < reply->elements; ++i) {
                const long long at = reply->element[i]->integer;
                if (at >= 1 && at <= nicks.size())
                    log_(QStringLiteral("shared hall: nick %1 is now claimed by another front server").arg(nicks[at - 1]));
            }
        });
        args = {"EVAL", kClaimScript, {}};
        nicks.clear();
    };
    args = {"EVAL", kClaimScript, {}};
    hall_.forEachPlayer([&](const QString& key, const QString& nick, const QString&) {
        args.append(nickKey(key));
        nicks.append(nick);
        if (nicks.size() == kRenewBatch) renew();
    });
    renew();
}

// Renews this front server's lease once a second on a blocking connection of its own, for as
// long as the event loop still turns.
void RedisHall::keepLease() {
    const QByteArray host = settings_.host.toUtf8();
    const QByteArray lease = QByteArray::number(kServerLeaseMs);
    redisContext* ctx = nullptr;
    std::unique_lock lock(keeperMutex_);
    while (!keeperStop_) {
        lock.unlock();
        if (clock_.elapsed() - lastTurn_.load() < kHungMs) {
            if (!ctx) {
                ctx = redisConnectWithTimeout(host.constData(), settings_.port, timeval{1, 0});
                if (ctx && !ctx->err) redisSetTimeout(ctx, timeval{2, 0});
            }
            const char* argv[] = {"SET", serverKey_.constData(), "1", "PX", lease.constData()};
            const size_t lengths[] = {3, size_t(serverKey_.size()), 1, 2, size_t(lease.size())};
            auto* reply = ctx && !ctx->err ? static_cast<redisReply*>(redisCommandArgv(ctx, 5, argv, lengths)) : nullptr;
            if (reply) {
                freeReplyObject(reply);
            } else if (ctx) {  // connected anew next time
                redisFree(ctx);
                ctx = nullptr;
            }
        }
        lock.lock();
        keeperWake_.wait_for(lock, std::chrono::milliseconds(kBeatMs), [this] { return keeperStop_; });
    }
    if (ctx) redisFree(ctx);
}

RedisHall::~RedisHall() {
    if (keeper_.joinable()) {
        {
            std::lock_guard lock(keeperMutex_);
            keeperStop_ = true;
        }
        keeperWake_.notify_all();
        keeper_.join();
    }
    ready_ = false;
    for (Connection* c : {commands_.get(), listener_.get()}) {
        if (!c->ctx) continue;
        redisAsyncContext* ctx = std::exchange(c->ctx, nullptr);
        ctx->data = nullptr;  // no callback reaches this object any more
        redisAsyncFree(ctx);
    }
}

void RedisHall::start() {
    log_(QStringLiteral("shared hall: Redis at %1 port %2, prefix \"%3\", this front server is %4")
             .arg(settings_.host)
             .arg(settings_.port)
             .arg(settings_.prefix, id_));
    beat_.start();
    renew_.start();
    connectBoth();
    lastTurn_ = clock_.elapsed();
    keeper_ = std::thread([this] { keepLease(); });
}

void RedisHall::connectBoth() {
    for (Connection* c : {commands_.get(), listener_.get()}) {
        if (c->ctx) continue;
        redisAsyncContext* ctx = redisAsyncConnect(settings_.host.toUtf8().constData(), settings_.port);
        if (!ctx) return;
        if (ctx->err) {
            lose(errorOf(ctx));
            redisAsyncFree(ctx);
            continue;
        }
        c->attach(ctx);
        redisAsyncSetConnectCallback(ctx, [](const redisAsyncContext* ac, int status) {
            auto* conn = static_cast<Connection*>(ac->data);
            if (conn) conn->owner->onConnected(*conn, status == REDIS_OK, errorOf(ac));
        });
        redisAsyncSetDisconnectCallback(ctx, [](const redisAsyncContext* ac, int) {
            auto* conn = static_cast<Connection*>(ac->data);
            if (conn) conn->owner->onDisconnected(*conn, errorOf(ac));
        });
    }
}

void RedisHall::onConnected(Connection& c, bool ok, const QString& error) {
    if (!ok) {
        c.forget();  // hiredis frees the context after this callback
        lose(error);
        return;
    }
    c.connected = true;
    if (!c.listens) {
        if (subscribed_ == 2) becomeReady();
        return;
    }
    // Every message of both channels arrives through this one callback, for as long as the
    // connection lasts.
    const QByteArray channels[] = {hallChannel_, ownChannel_};
    for (const QByteArray& channel : channels) {
        const char* argv[] = {"SUBSCRIBE", channel.constData()};
        const size_t lengths[] = {9, size_t(channel.size())};
        redisAsyncCommandArgv(
            c.ctx,
            [](redisAsyncContext* ac, void* r, void*) {
                auto* conn = static_cast<Connection*>(ac->data);
                const auto* reply = static_cast<const redisReply*>(r);
                if (!conn || !reply || reply->type != REDIS_REPLY_ARRAY || reply->elements != 3) return;
                const QByteArray kind(reply->element[0]->str, qsizetype(reply->element[0]->len));
                RedisHall* self = conn->owner;
                if (kind == "message") {
                    self->onMessage(QByteArray(reply->element[1]->str, qsizetype(reply->element[1]->len)),
                                    QByteArray(reply->element[2]->str, qsizetype(reply->element[2]->len)));
                } else if (kind == "subscribe" && ++self->subscribed_ == 2 && self->commands_->connected) {
                    self->becomeReady();
                }
            },
            nullptr, 2, argv, lengths);
    }
}

void RedisHall::onDisconnected(Connection& c, const QString& error) {
    if (c.listens) subscribed_ = 0;
    c.forget();
    lose(error);
}

void RedisHall::lose(const QString& why) {
    const bool was = ready_;
    ready_ = false;
    if (lostLogged_) return;
    lostLogged_ = true;
    log_(QStringLiteral("shared hall %1: Redis at %2 port %3: %4; the players here stay, new log-ins are refused "
                        "until it is back")
             .arg(was ? QStringLiteral("lost") : QStringLiteral("unreachable"), settings_.host)
             .arg(settings_.port)
             .arg(why));
}

void RedisHall::becomeReady() {
    if (ready_) return;
    ready_ = true;
    lostLogged_ = false;
    log_(QStringLiteral("shared hall ready (%1 players here)").arg(hall_.players()));
    readyFor_.start();
    // This front server's lease first: whoever reads its list below finds it alive.
    command({"SET", serverKey_, "1", "PX", QByteArray::number(kServerLeaseMs)});
    sendList(hallChannel_);
    publish(hallChannel_, {QStringLiteral("sync"), id_});
    renewAll();
}

void RedisHall::sendList(const QByteArray& channel) {
    publish(channel, {QStringLiteral("listing"), id_});
    hall_.forEachPlayer([&](const QString&, const QString&, const QString& announcement) {
        publish(channel, {QStringLiteral("in"), id_, announcement});
    });
    publish(channel, {QStringLiteral("listed"), id_});
}

void RedisHall::heartbeat() {
    lastTurn_ = clock_.elapsed();
    if (!commands_->ctx || !listener_->ctx) connectBoth();
    if (!ready_) return;
    publish(hallChannel_, {QStringLiteral("alive"), id_});
    // Right after Redis came back the others need a beat to renew their leases there.
    if (known_.isEmpty() || readyFor_.elapsed() < kServerLeaseMs) return;
    // Whether the others are alive is asked of Redis, not judged by when their "alive" was read
    // here: under load this front server reads the channel seconds late, and would drop front
    // servers that are well.
    const QStringList origins(known_.begin(), known_.end());
    QList<QByteArray> args{"MGET"};
    for (const QString& origin : origins) args.append(serverKey(origin));
    command(args, [this, origins](const void* r) {
        const auto* reply = static_cast<const redisReply*>(r);
        if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements != size_t(origins.size())) return;
        bool changed = false;
        for (qsizetype i = 0; i < origins.size(); ++i) {
            if (reply->element[i]->type != REDIS_REPLY_NIL || !known_.remove(origins[i])) continue;
            const int gone = hall_.remoteGone(origins[i]);
            log_(QStringLiteral("shared hall: front server %1 is gone (its lease ran out), its %2 players left")
                     .arg(origins[i])
                     .arg(gone));
            changed = true;
        }
        if (changed) changed_();
    });
}

void RedisHall::onMessage(const QByteArray& channel, const QByteArray& payload) {
    const QStringList f = QString::fromUtf8(payload).split(u'\n');
    if (f.size() < 2 || f[1] == id_) return;
    const QString& kind = f[0];
    const QString& origin = f[1];
    // A front server heard of for the first time, or again after it was dropped (its lease ran
    // out while it was stalled): unless it is sending its list anyway, it is asked for it.
    if (!known_.contains(origin)) {
        known_.insert(origin);
        if (kind != u"listing") publish(channelOf(origin), {QStringLiteral("sync"), id_});
    }
    if (kind == u"in" && f.size() == 3) hall_.remoteJoined(origin, f[2]);
    else if (kind == u"out" && f.size() == 3) hall_.remoteLeft(origin, f[2]);
    else if (kind == u"listing") hall_.remoteListing(origin);
    else if (kind == u"listed") hall_.remoteListed(origin);
    else if (kind == u"sync") sendList(channelOf(origin));
    else if (kind == u"pedir" && f.size() == 4 && channel == ownChannel_) hall_.forwarded(f[2], f[3]);
    else if (kind == u"puente" && f.size() == 4 && channel == ownChannel_) hall_.forwardedPairing(f[2], f[3]);
    changed_();
}

void RedisHall::command(const QList<QByteArray>& args, Reply reply) {
    if (!commands_->connected) {
        if (reply) reply(nullptr);
        return;
    }
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const QByteArray& a : args) {
        argv.push_back(a.constData());
        lengths.push_back(size_t(a.size()));
    }
    auto* held = reply ? new Reply(std::move(reply)) : nullptr;
    const int status = redisAsyncCommandArgv(
        commands_->ctx,
        [](redisAsyncContext* ac, void* r, void* data) {
            auto* held = static_cast<Reply*>(data);
            if (!held) return;
            // Without an owner (the hall is being destroyed) the answer goes nowhere.
            if (ac->data) (*held)(r);
            delete held;
        },
        held, int(argv.size()), argv.data(), lengths.data());
    if (status != REDIS_OK && held) {
        (*held)(nullptr);
        delete held;
    }
}

void RedisHall::publish(const QByteArray& channel, const QStringList& fields) {
    command({"PUBLISH", channel, fields.join(u'\n').toUtf8()});
}

QByteArray RedisHall::nickKey(const QString& key) const { return (settings_.prefix + QStringLiteral("nick:") + key).toUtf8(); }

QByteArray RedisHall::serverKey(const QString& origin) const {
    return (settings_.prefix + QStringLiteral("server:") + origin).toUtf8();
}

QByteArray RedisHall::channelOf(const QString& origin) const {
    return (settings_.prefix + QStringLiteral("to:") + origin).toUtf8();
}

void RedisHall::claim(quint64 ticket, const QString& key) {
    command({"EVAL", kClaimScript, "1", nickKey(key), id_.toUtf8(), QByteArray::number(kLeaseMs)},
            [this, ticket, key](const void* r) {
                const auto* reply = static_cast<const redisReply*>(r);
                const ClaimResult result = !reply || reply->type != REDIS_REPLY_ARRAY ? ClaimResult::Unreachable
                                           : reply->elements == 0                     ? ClaimResult::Granted
                                                                                      : ClaimResult::Taken;
                hall_.claimed(ticket, key, result);
                changed_();
            });
}

void RedisHall::release(const QString& key) {
    command({"EVAL", kReleaseScript, "1", nickKey(key), id_.toUtf8()});
}

void RedisHall::joined(const QString&, const QString& announcement) {
    publish(hallChannel_, {QStringLiteral("in"), id_, announcement});
}

void RedisHall::left(const QString& key, const QString& nick) {
    publish(hallChannel_, {QStringLiteral("out"), id_, nick});
    release(key);
}

void RedisHall::forward(const QString& origin, const QString& toNick, const QString& fromNick) {
    publish(channelOf(origin), {QStringLiteral("pedir"), id_, toNick, fromNick});
}

void RedisHall::forwardPairing(const QString& origin, const QString& toNick, const QString& pairing) {
    publish(channelOf(origin), {QStringLiteral("puente"), id_, toNick, pairing});
}

}  // namespace zorvan::master
