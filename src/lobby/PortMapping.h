#pragma once
#include <QObject>
#include <QString>

#include <memory>

namespace zorvan {

// Asks the local network's router to forward a TCP port from its internet side to this computer,
// with UPnP-IGD (Debian's miniupnpc) or else NAT-PMP (libnatpmp), learns the router's address on
// the internet side, and removes the forward again. A router may take seconds to answer, or never
// answer: every request runs on a thread of its own and reports through the owner's event loop,
// so the window never waits for one. Only the removal when the object goes waits, and for a
// bounded time.
class PortMapping : public QObject {
    Q_OBJECT
public:
    // How long the first request may take, from the discovery of the router to the forward.
    static constexpr int kBudgetMs = 2000;
    // How long the end of the program waits for the router to remove the forward.
    static constexpr int kRemovalWaitMs = 2000;
    // The forward is leased, so that a game that dies without removing it leaves nothing behind
    // for long; the owner renews it at half the lease the router granted.
    static constexpr int kLeaseSeconds = 3600;

    enum class Via { None, Upnp, NatPmp };
    struct Result {
        Via via = Via::None;      // how the port is forwarded; None: it is not
        QString externalAddress;  // the router's internet-side address as it tells it; empty: unknown
        int leaseSeconds = 0;     // how long the router keeps the forward unless renewed; 0: until removed
    };

    // port: the TCP port the game listens on, forwarded as the same port; bindAddress: the address
    // the game listens on, or empty for every interface (the router is then asked to forward to
    // the address this computer reaches it from).
    PortMapping(quint16 port, QString bindAddress, QObject* parent = nullptr);
    // Removes the forward (waiting at most kRemovalWaitMs for the router).
    ~PortMapping() override;

    // Looks for a router and asks it for the forward, starting no request after budgetMs; emits
    // finished() once, with result() filled in.
    void start(int budgetMs = kBudgetMs);
    // Asks the router again for the forward's lease (nothing when there is no forward).
    void renew();
    // Removes the forward now, waiting at most waitMs; true when the router answered in time (or
    // there was nothing to remove). Nothing more is asked of the router afterwards.
    bool remove(int waitMs = kRemovalWaitMs);

    bool finishedOnce() const { return finished_; }
    const Result& result() const { return result_; }

signals:
    void finished();

private:
    struct Worker;
    std::shared_ptr<Worker> worker_;
    Result result_;
    bool finished_ = false;
};

}  // namespace zorvan
