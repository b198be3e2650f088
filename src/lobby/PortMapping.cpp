#include "lobby/PortMapping.h"

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <natpmp.h>

#include <arpa/inet.h>
#include <sys/select.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace zorvan {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kDescription = "Zorvan";
constexpr const char* kProtocol = "TCP";
// The UPnP error of a router that keeps only forwards without a lease.
constexpr int kOnlyPermanentLeases = 725;
// The router looked for: an IGD of version 2 answers a search for version 1 too. miniupnpc waits
// whole seconds for answers (at least one), which leaves the rest of the budget for NAT-PMP.
constexpr const char* kRouterTypes[] = {"urn:schemas-upnp-org:device:InternetGatewayDevice:1", nullptr};
constexpr int kDiscoveryMs = 1000;
constexpr unsigned char kDiscoveryTtl = 2;  // what miniupnpc advises: the router is one hop away

int msUntil(Clock::time_point deadline) {
    return int(std::max<long long>(0, std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count()));
}

// What the worker thread keeps of the router between requests; touched by that thread only.
class Router {
public:
    Router(quint16 port, std::string bind) : port_(std::to_string(port)), portNumber_(port), bind_(std::move(bind)) {}
    ~Router() { forget(); }

    PortMapping::Result result() const {
        const int lease = via_ == PortMapping::Via::Upnp     ? upnpLease_
                          : via_ == PortMapping::Via::NatPmp ? int(natPmpLease_)
                                                             : 0;
        return {via_, external_, lease};
    }

    // NAT-PMP's first question goes out before the UPnP search, so that its answer waits in the
    // socket while the search runs: both fit in the budget.
    void map(Clock::time_point deadline) {
        const bool asked = openNatPmp() && sendpublicaddressrequest(&natpmp_) >= 0;
        if (mapUpnp(deadline)) return;
        if (asked) mapNatPmp(deadline);
    }

    void renew(Clock::time_point deadline) {
        if (via_ == PortMapping::Via::Upnp) addUpnp();
        else if (via_ == PortMapping::Via::NatPmp) askNatPmp(PortMapping::kLeaseSeconds, deadline);
    }

    bool remove(Clock::time_point deadline) {
        bool answered = true;
        if (via_ == PortMapping::Via::Upnp) {
            answered = UPNP_DeletePortMapping(urls_.controlURL, data_.first.servicetype, port_.c_str(), kProtocol,
                                              nullptr) == UPNPCOMMAND_SUCCESS;
        } else if (via_ == PortMapping::Via::NatPmp) {
            answered = askNatPmp(0, deadline);  // a lifetime of 0 removes the forward
        }
        via_ = PortMapping::Via::None;
        forget();
        return answered;
    }

private:
    bool mapUpnp(Clock::time_point deadline) {
        int error = 0;
        const int wait = std::min(kDiscoveryMs, msUntil(deadline) / 2);
        if (wait <= 0) return false;
        UPNPDev* devices = upnpDiscoverDevices(kRouterTypes, wait, bind_.empty() ? nullptr : bind_.c_str(), nullptr,
                                               UPNP_LOCAL_PORT_ANY, 0, kDiscoveryTtl, &error, 0);
        if (!devices) return false;
        char lanAddress[64] = {};
        const int found = UPNP_GetValidIGD(devices, &urls_, &data_, lanAddress, sizeof lanAddress);
        freeUPNPDevlist(devices);
        if (found == 0) return false;
        haveUrls_ = true;
        // 1: a router that says it is connected to the internet; anything else cannot forward.
        if (found != 1 || msUntil(deadline) == 0) return false;
        client_ = bind_.empty() ? std::string(lanAddress) : bind_;
        char external[40] = {};
        if (UPNP_GetExternalIPAddress(urls_.controlURL, data_.first.servicetype, external) == UPNPCOMMAND_SUCCESS)
            external_ = QString::fromLatin1(external);
        if (msUntil(deadline) == 0 || !addUpnp()) return false;
        via_ = PortMapping::Via::Upnp;
        return true;
    }

    // Asks for the forward with a lease, or for a permanent one from a router that only keeps those
    // (removed at the end like the other). Another computer's forward of the port is left alone.
    bool addUpnp() {
        const std::string lease = std::to_string(upnpLease_);
        int r = UPNP_AddPortMapping(urls_.controlURL, data_.first.servicetype, port_.c_str(), port_.c_str(),
                                    client_.c_str(), kDescription, kProtocol, nullptr, lease.c_str());
        if (r == kOnlyPermanentLeases) {
            upnpLease_ = 0;
            r = UPNP_AddPortMapping(urls_.controlURL, data_.first.servicetype, port_.c_str(), port_.c_str(),
                                    client_.c_str(), kDescription, kProtocol, nullptr, "0");
        }
        return r == UPNPCOMMAND_SUCCESS;
    }

    bool openNatPmp() {
        if (!natPmpOpen_) natPmpOpen_ = initnatpmp(&natpmp_, 0, 0) == 0;  // the default route's gateway
        return natPmpOpen_;
    }

    bool mapNatPmp(Clock::time_point deadline) {
        natpmpresp_t answer{};
        if (!await(answer, deadline)) return false;
        char external[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &answer.pnu.publicaddress.addr, external, sizeof external))
            external_ = QString::fromLatin1(external);
        if (!askNatPmp(PortMapping::kLeaseSeconds, deadline)) return false;
        via_ = PortMapping::Via::NatPmp;
        return true;
    }

    // A forward of the game's port to the same port outside, for the lifetime given (0 removes it).
    // A router that offers another outside port is of no use: the others connect to the game's own
    // port, so that forward is given back.
    bool askNatPmp(uint32_t lifetime, Clock::time_point deadline) {
        if (!natPmpOpen_) return false;
        natpmpresp_t answer{};
        if (sendnewportmappingrequest(&natpmp_, NATPMP_PROTOCOL_TCP, portNumber_, portNumber_, lifetime) < 0 ||
            !await(answer, deadline))
            return false;
        if (lifetime == 0) return true;
        if (answer.pnu.newportmapping.mappedpublicport != portNumber_) {
            sendnewportmappingrequest(&natpmp_, NATPMP_PROTOCOL_TCP, portNumber_, answer.pnu.newportmapping.mappedpublicport,
                                      0);
            await(answer, deadline);
            return false;
        }
        natPmpLease_ = answer.pnu.newportmapping.lifetime;  // the router may grant less than asked
        return true;
    }

    // libnatpmp sends a request again on its own schedule (250 ms, then doubling) while no answer
    // came; the wait ends at the deadline.
    bool await(natpmpresp_t& answer, Clock::time_point deadline) {
        for (;;) {
            const int left = msUntil(deadline);
            if (left == 0) return false;
            timeval timeout{};
            if (getnatpmprequesttimeout(&natpmp_, &timeout) < 0) return false;
            const long long due = std::min<long long>(left, timeout.tv_sec * 1000LL + timeout.tv_usec / 1000);
            timeout.tv_sec = time_t(due / 1000);
            timeout.tv_usec = suseconds_t((due % 1000) * 1000);
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(natpmp_.s, &readable);
            select(natpmp_.s + 1, &readable, nullptr, nullptr, &timeout);
            const int r = readnatpmpresponseorretry(&natpmp_, &answer);
            if (r == 0) return answer.resultcode == 0;
            if (r != NATPMP_TRYAGAIN) return false;
        }
    }

    void forget() {
        if (haveUrls_) FreeUPNPUrls(&urls_);
        haveUrls_ = false;
        if (natPmpOpen_) closenatpmp(&natpmp_);
        natPmpOpen_ = false;
    }

    const std::string port_;
    const quint16 portNumber_;
    const std::string bind_;
    std::string client_;
    PortMapping::Via via_ = PortMapping::Via::None;
    QString external_;
    UPNPUrls urls_{};
    IGDdatas data_{};
    bool haveUrls_ = false;
    int upnpLease_ = PortMapping::kLeaseSeconds;
    natpmp_t natpmp_{};
    bool natPmpOpen_ = false;
    uint32_t natPmpLease_ = PortMapping::kLeaseSeconds;
};

}  // namespace

// The thread that talks to the router, and the queue of what it is asked. It is shared with the
// thread, which may outlive the object when a router does not answer the last removal in time.
struct PortMapping::Worker {
    enum class Job { Map, Renew, Remove };

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::pair<Job, int>> jobs;  // what to do, and the milliseconds it may take
    PortMapping* owner = nullptr;          // reported to; cleared when the object goes
    bool removed = false;                  // the removal ran: the thread has ended its work
    bool removalAnswered = false;
    std::thread thread;

    void run(quint16 port, std::string bind) {
        Router router(port, std::move(bind));
        for (;;) {
            std::pair<Job, int> job;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [this] { return !jobs.empty(); });
                job = jobs.front();
                jobs.pop_front();
            }
            const Clock::time_point deadline = Clock::now() + milliseconds(job.second);
            if (job.first == Job::Remove) {
                const bool answered = router.remove(deadline);
                std::lock_guard lock(mutex);
                removed = true;
                removalAnswered = answered;
                changed.notify_all();
                return;
            }
            if (job.first == Job::Map) router.map(deadline);
            else router.renew(deadline);
            report(router.result(), job.first == Job::Map);
        }
    }

    void report(const Result& result, bool first) {
        std::lock_guard lock(mutex);
        if (!owner) return;
        PortMapping* to = owner;
        QMetaObject::invokeMethod(
            to,
            [to, result, first] {
                to->result_ = result;
                if (!first) return;
                to->finished_ = true;
                emit to->finished();
            },
            Qt::QueuedConnection);
    }

    void post(Job job, int ms) {
        std::lock_guard lock(mutex);
        jobs.emplace_back(job, ms);
        changed.notify_all();
    }
};

PortMapping::PortMapping(quint16 port, QString bindAddress, QObject* parent)
    : QObject(parent), worker_(std::make_shared<Worker>()) {
    worker_->owner = this;
    worker_->thread = std::thread([w = worker_, port, bind = bindAddress.toStdString()] { w->run(port, bind); });
}

PortMapping::~PortMapping() { remove(); }

void PortMapping::start(int budgetMs) { worker_->post(Worker::Job::Map, budgetMs); }

void PortMapping::renew() { worker_->post(Worker::Job::Renew, kBudgetMs); }

bool PortMapping::remove(int waitMs) {
    if (!worker_->thread.joinable()) return true;
    worker_->post(Worker::Job::Remove, waitMs);
    std::unique_lock lock(worker_->mutex);
    worker_->owner = nullptr;
    // The removal waits behind a request under way, which ends within its own budget.
    const bool done = worker_->changed.wait_for(lock, milliseconds(waitMs + kBudgetMs),
                                                [this] { return worker_->removed; });
    const bool answered = done && worker_->removalAnswered;
    lock.unlock();
    // A router that hangs (miniupnpc's own socket timeouts are longer) keeps the thread; it ends
    // on its own and holds nothing of this object.
    if (done) worker_->thread.join();
    else worker_->thread.detach();
    result_ = {};
    return answered;
}

}  // namespace zorvan
